#!/usr/bin/env bash
# Builds the Windows program and starts the keyboard under Wine on the current X display (it
# types only into programs run by Wine); with --linux, builds the native X11 program, which types
# into the desktop's programs, and starts that instead. Other arguments go to the keyboard.
#   scripts/run.sh [--linux] [ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
host=windows
if [[ "${1:-}" == --linux ]]; then
  host=linux
  shift
fi
if [[ -z "${DISPLAY:-}" ]]; then
  echo "run: no X display (DISPLAY is not set). Start one, e.g. 'Xvfb :5 & export DISPLAY=:5', or run from a desktop session." >&2
  exit 2
fi
if command -v xdpyinfo >/dev/null && ! xdpyinfo >/dev/null 2>&1; then
  echo "run: the X display '$DISPLAY' cannot be opened." >&2
  exit 2
fi
scripts/setup.sh
# Only what starts: the program, its interface library and data/ (the tests are built by
# scripts/test.sh).
run_targets=(pelvorin app engine_data)
if [[ "$host" == linux ]]; then
  scripts/build.sh linux "${run_targets[@]}"
  exec build/linux/app/pelvorin "$@"
fi
scripts/build.sh windows "${run_targets[@]}"
export WINEPREFIX="${WINEPREFIX:-$HOME/.local/share/dorvanex/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "run: preparing the Wine prefix $WINEPREFIX (once)"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
fi
echo "run: starting the Windows program under Wine: it types only into programs run by Wine;" \
  "scripts/run.sh --linux starts the keyboard for the desktop's own programs"
exec wine build/windows/app/pelvorin.exe "$@"
