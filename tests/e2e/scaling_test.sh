#!/usr/bin/env bash
# The harness's 150 % option: a run started with DORVANEX_WINE_LOGPIXELS=144 sees 144 DPI in
# Wine, and a run without it stays at 96 (each run has its own prefix).
set -uo pipefail
export DORVANEX_WINE_LOGPIXELS=144
source "${DORVANEX_E2E_DIR:-$(dirname "$0")}/e2e_helpers.sh" || exit 1
e2e_assert_eq 144 "$(e2e_probe_value logpixels dpi)" "LogPixels of the scaled run"
e2e_assert_eq 96 "$(env -u DORVANEX_WINE_LOGPIXELS -u WINE_ENV_RUN_DIR bash -c \
  'source "$1/wine_env.sh" && wine "$DORVANEX_PROBE" dpi' _ "$(dirname "${BASH_SOURCE[0]}")" | sed -n 's/^logpixels=//p')" \
  "LogPixels of a run without the option"
e2e_pass
