#!/usr/bin/env bash
# Clicks in quick succession, none waiting for its letter: mousepad holds every letter once, in
# the order clicked (twice through the 24 keys), with no window manager or under openbox.
#
#   linux_fast_clicks_test.sh [openbox]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

ls_start_display "${1:-}"
ls_start_editor mousepad
ls_start_keyboard
points=()
for index in $(seq 0 23); do points+=("$(ks_key_point "$index")"); done
expected=""
for round in 1 2; do
  for index in $(seq 0 23); do
    read -r x y <<<"${points[$index]}"
    xdotool mousemove "$x" "$y" click 1 || ls_fail "xdotool could not click key $index"
    expected+=${KS_LETTERS[$index]}
  done
done
_ls_editor_holds() { text=$(ls_editor_text); [[ "$text" == "$expected" ]]; }
ls_wait_for 20 "mousepad to hold the 48 letters" _ls_editor_holds || ls_fail "mousepad holds '$text', not '$expected'"
ls_pass
