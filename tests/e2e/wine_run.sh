#!/usr/bin/env bash
# Runs one Windows executable under Wine in a private display and prefix, and returns the
# program's exit code. The build uses it as the emulator of Windows test executables:
#
#   tests/e2e/wine_run.sh path/to/test.exe [args...]
set -uo pipefail

if (($# < 1)); then
  echo "usage: wine_run.sh PROGRAM.exe [args...]" >&2
  exit 64
fi
if [[ ! -f "$1" ]]; then
  echo "wine_run.sh: no such program: $1" >&2
  exit 66
fi

# shellcheck source=wine_env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh" || exit 1
# Standard error goes through a file, to tell a program that never started from one that failed.
# (Not a pipe: Wine's own background processes inherit it and would hold it open.)
wine "$@" 2>"$WINE_ENV_RUN_DIR/wine.stderr"
status=$?
cat "$WINE_ENV_RUN_DIR/wine.stderr" >&2
if ((status != 0)); then
  wine_env_report_start_failure "$WINE_ENV_RUN_DIR/wine.stderr"
fi
exit $status
