#!/usr/bin/env bash
# Checks that every tracked C/C++ source is laid out as .clang-format says: prints the files
# that are not and exits 1 (2 when clang-format itself fails). With --fix, formats them in place.
# The settings are written for clang-format 14, Debian 12's; another version may lay out a few
# lines differently, so CLANG_FORMAT names the program to use (default clang-format-14).
# Usage: scripts/format_check.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: format_check.sh [--fix]" >&2; exit 2 ;;
esac

if [[ -z "${CLANG_FORMAT:-}" ]]; then
  CLANG_FORMAT=clang-format-14
  command -v "$CLANG_FORMAT" >/dev/null || CLANG_FORMAT=clang-format
fi
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "format: $CLANG_FORMAT not found (scripts/setup.sh installs clang-format)" >&2
  exit 2
fi
export CLANG_FORMAT

# The seed inputs of the fuzzers are data, whatever their names.
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c' '*.cc' ':(exclude)*fuzz_corpus/*')
existing=()
for f in "${files[@]}"; do [[ -f "$f" ]] && existing+=("$f"); done
jobs="${FORMAT_JOBS:-6}"

if ((fix)); then
  printf '%s\0' "${existing[@]}" | xargs -0 -P "$jobs" -n 25 "$CLANG_FORMAT" --style=file -i
  echo "format: formatted ${#existing[@]} files in place"
  exit 0
fi

# One line per file that is not formatted; a line starting with '!' when clang-format could not
# read the file or the settings, so that a broken .clang-format is not taken for a bad layout.
checkOne() {
  local out
  out=$("$CLANG_FORMAT" --style=file --dry-run --Werror "$1" 2>&1 >/dev/null) && return 0
  if [[ "$out" == *"[-Wclang-format-violations]"* ]]; then
    echo "$1"
  else
    echo "!$1: ${out%%$'\n'*}"
  fi
}
export -f checkOne
mapfile -t results < <(printf '%s\0' "${existing[@]}" | xargs -0 -P "$jobs" -n 1 bash -c 'checkOne "$1"' _ | sort)

failures=()
unformatted=()
for line in "${results[@]}"; do
  if [[ "$line" == '!'* ]]; then
    failures+=("${line#!}")
  else
    unformatted+=("$line")
  fi
done
if ((${#failures[@]})); then
  # A broken .clang-format fails every file the same way: the first few say it.
  printf 'format: clang-format failed on %s\n' "${failures[@]:0:3}" >&2
  echo "format: clang-format failed on ${#failures[@]} of ${#existing[@]} files" >&2
  exit 2
fi
if ((${#unformatted[@]})); then
  printf 'format: not formatted: %s\n' "${unformatted[@]}"
  echo "format: ${#unformatted[@]} of ${#existing[@]} files are not formatted;" \
    "scripts/format_check.sh --fix formats them in place"
  exit 1
fi
echo "format: all ${#existing[@]} files are formatted"
