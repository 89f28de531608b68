#!/usr/bin/env bash
# 1000 clicks as fast as the harness sends them (one e2e_click after the other), on keys drawn from a fixed seed, into the
# fixture editor: the editor must hold exactly those 1000 letters in that order, and a key
# typed afterwards must arrive plain (no Control left pressed by the paste simulation).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$here/keyboard.sh" || exit 1
kb_require_program

readonly CLICKS=${DORVANEX_FAST_CLICKS:-1000}
RANDOM=20240611  # the same keys on every run

kb_start_session
expected=""
for ((n = 0; n < CLICKS; n++)); do
  index=$((RANDOM % 24))
  expected+=${KB_LETTERS[index]}
  kb_click_key "$index" || e2e_fail "the harness could not click (click $n)"
done
e2e_log "sent $CLICKS clicks"
kb_expect_text "$expected" 120

# A stuck Control would turn "a" into select-all; a stuck Shift into "A". Without a window
# manager the X keyboard focus follows the pointer: park it over the editor, without a click
# that would move the caret.
read -r ex ey ew eh < <(e2e_window_geometry "$KB_EDITOR_XID")
xdotool mousemove --sync $((ex + ew / 2)) $((ey + eh / 2))
e2e_type a
kb_expect_text "${expected}a" 20
kb_close_keyboard
e2e_pass
