#!/usr/bin/env bash
# Lists the libraries that Windows binaries name in their import tables (objdump -p) and fails
# when one is not on the allow-list.
#
#   import_table_check.sh OBJDUMP ALLOW_LIST BINARY...
#
# Prints each binary's imports, then "BINARY: imports NAME, which is not a KnownDLL" for each
# offender, and exits 1 if there was one. Exit 2: a binary or tool cannot be read.
set -uo pipefail
objdump=${1:?usage: import_table_check.sh OBJDUMP ALLOW_LIST BINARY...}
allow_list=${2:?usage: import_table_check.sh OBJDUMP ALLOW_LIST BINARY...}
shift 2
(($# > 0)) || { echo "import_table_check: no binary given" >&2; exit 2; }
[[ -r "$allow_list" ]] || { echo "import_table_check: cannot read $allow_list" >&2; exit 2; }

declare -A allowed=()
while read -r name; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  allowed[${name,,}]=1
done <"$allow_list"

status=0
for binary in "$@"; do
  if ! dump=$("$objdump" -p "$binary" 2>&1); then
    echo "import_table_check: $objdump cannot read $binary: $dump" >&2
    exit 2
  fi
  names=$(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$dump" | tr -d '\r' | sort -uf)
  [[ -n "$names" ]] || { echo "import_table_check: $binary has no import table (is it a Windows binary?)" >&2; exit 2; }
  echo "$(basename "$binary") imports: $(tr '\n' ' ' <<<"$names")"
  while read -r name; do
    if [[ -z "${allowed[${name,,}]:-}" ]]; then
      echo "$binary: imports $name, which is not a KnownDLL"
      status=1
    fi
  done <<<"$names"
done
exit $status
