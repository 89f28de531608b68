#!/usr/bin/env bash
# 1000 clicks in quick succession (20 a second), on keys drawn from a fixed seed, into the
# fixture editor: the editor must hold exactly those 1000 letters in that order, and a key
# typed afterwards must arrive plain (no Control left pressed by the paste simulation).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$here/keyboard.sh" || exit 1
kb_require_program

readonly CLICKS=${DORVANEX_FAST_CLICKS:-1000} GAP_MS=${DORVANEX_FAST_GAP_MS:-50}
RANDOM=20240611  # the same keys on every run

kb_start_session
expected="" sequence="" points=""
for ((n = 0; n < CLICKS; n++)); do
  index=$((RANDOM % 24))
  expected+=${KB_LETTERS[index]}
  sequence+="$index "
done
for ((i = 0; i < 24; i++)); do
  read -r r c < <(kb_index_cell "$i")
  read -r x y < <(kb_key_point "$r" "$c")
  points+="$x,$y "
done
# xdotool takes ~0.1 s per click; XTest straight from the driver sends a click every GAP_MS,
# quicker than anyone clicks (20 a second at the default).
python3 "$here/../../bench/click_latency.py" --keys "$points" --sequence "$sequence" --gap-ms "$GAP_MS" ||
  e2e_fail "the clicks could not be sent"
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
