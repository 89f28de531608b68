#!/usr/bin/env bash
# A letter is typed only into the window that had the focus when its key was clicked: ten
# quick clicks while a window that ignores Ctrl+V has the focus (xev, which only prints the
# keys it receives), then at once a click into mousepad, and once nothing waits any more a key
# pressed there: mousepad holds that one letter and none of the ten. Under openbox, where a
# click moves the focus.
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
command -v xev >/dev/null || ls_fail "xev is not installed (scripts/setup.sh installs x11-utils)"

ls_start_display openbox
ls_start_editor mousepad
ls_start_keyboard

# Beside mousepad (top-left), clear of the centred keyboard.
ls_start xev stdbuf -oL xev -geometry 300x250+850+20 -name "Dorvanex deaf window"
_xev_up() { XEV_XID=$(_ls_find_window '^Dorvanex deaf window$'); [[ -n "$XEV_XID" ]]; }
ls_wait_for 15 "xev's window" _xev_up || ls_fail "xev did not show its window"
read -r xx xy < <(xdotool getwindowgeometry "$XEV_XID" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }')
ls_click $((xx + 150)) $((xy + 125))
_xev_focused() { [[ "$(ls_focus)" == "$XEV_XID" ]]; }
ls_wait_for 10 "xev to have the focus" _xev_focused || ls_fail "xev never got the focus (it is $(ls_focus))"

keys=(0 3 5 8 10 13 15 18 20 22)
for index in "${keys[@]}"; do ls_click_key "$index"; done
_xev_focused || ls_fail "xev lost the focus during the clicks"
# What reached xev: a letter typed with its own key, or the v of a Ctrl+V (a press and a release).
_ls_pastes_in_xev() { grep -c '^KeyRelease event' "$LS_ARTIFACTS/xev.log"; }
# At once into mousepad, while the letter held back behind xev's unread one still waits: when
# it goes on, its paste must not reach mousepad.
ls_click 190 150
ls_wait_for 10 "mousepad to have the focus" _ls_editor_focused || ls_fail "mousepad never got the focus back"
# Until nothing waits any more: xev's log stands still for 1.5 s.
_ls_xev_settled() {
  local before
  before=$(_ls_pastes_in_xev)
  sleep 1.5
  [[ "$(_ls_pastes_in_xev)" == "$before" ]]
}
ls_wait_for 15 "the held-back letters to be done with" _ls_xev_settled || ls_fail "Ctrl+V kept reaching xev"
# Each letter is one key released in xev's log; a Ctrl+V is two (Control and v).
in_xev=$(_ls_pastes_in_xev)
((in_xev >= 1 && in_xev <= 2 * ${#keys[@]})) || ls_fail "xev received $in_xev keys for ${#keys[@]} clicks"
ls_log "xev received $in_xev keys for the ${#keys[@]} clicks"
# One key in mousepad: its own letter, and nothing of the ten.
ls_click_key 1
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[1]}" _ls_clipboard_is "${KS_LETTERS[1]}" ||
  ls_fail "key 1 did not put ${KS_LETTERS[1]} on the clipboard"
_ls_editor_holds() { text=$(ls_editor_text); [[ "$text" == "${KS_LETTERS[1]}" ]]; }
ls_wait_for 10 "mousepad to hold ${KS_LETTERS[1]}" _ls_editor_holds ||
  ls_fail "mousepad holds '$text', not '${KS_LETTERS[1]}'"
ls_pass
