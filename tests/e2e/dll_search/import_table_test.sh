#!/usr/bin/env bash
# The import-table check on the built files: pelvorin.exe and data/app.so name only KnownDLLs,
# the planted libraries' control program (which imports all four planted names) is caught with
# each of them named, and a file that is no binary is an error, not a pass.
#
#   import_table_test.sh OBJDUMP ALLOW_LIST PELVORIN_EXE APP_SO PLANTED_CONTROL_EXE
set -uo pipefail
objdump=$1 allow_list=$2 pelvorin=$3 app=$4 control=$5
check="$(dirname "${BASH_SOURCE[0]}")/import_table_check.sh"

# NAME | expected exit code | binaries | words the output must hold (comma-separated)
cases=(
  "the program and its interface library|0|$pelvorin $app|pelvorin.exe imports,app.so imports"
  "a program that imports the planted names|1|$control|imports dwmapi.dll,imports COMCTL32.dll,imports UxTheme.dll,imports OLEACC.dll"
  "a file that is no binary|2|$allow_list|cannot read"
)
passed=0 failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r what want binaries words <<<"$c"
  # shellcheck disable=SC2086 # the binaries are one word each
  output=$(bash "$check" "$objdump" "$allow_list" $binaries 2>&1)
  got=$?
  problems=()
  ((got == want)) || problems+=("exit $got, expected $want")
  IFS=',' read -r -a expected <<<"$words"
  for word in "${expected[@]}"; do
    grep -qiF -- "$word" <<<"$output" || problems+=("the output lacks '$word'")
  done
  if ((${#problems[@]} == 0)); then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAIL: $what: $(IFS=';'; echo "${problems[*]}")"
    failed=$((failed + 1))
  fi
  sed 's/^/    /' <<<"$output"
done
echo "$passed passed, $failed failed"
((failed == 0))
