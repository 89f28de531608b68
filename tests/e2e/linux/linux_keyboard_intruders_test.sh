#!/usr/bin/env bash
# The display's one keyboard against clients that meddle with its selection as any client of the
# display may (keyboard_intruder):
# - a client that sits on the selection but is no keyboard holds no start back unseen: the start
#   waits for an answer, then says so in its error window with the Windows words and exits with
#   1; a start made while the client sits there shows the keyboard once the client ends.
#
#   linux_keyboard_intruders_test.sh no_wm|openbox
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
intruder=${DORVANEX_KEYBOARD_INTRUDER:?the build sets DORVANEX_KEYBOARD_INTRUDER}
wm=${1:-no_wm}
[[ "$wm" == no_wm ]] && wm=""

ERROR_TITLE='Dorvanex - erreur / error'
keyboards() { xdotool search --onlyvisible --name '^Dorvanex$' 2>/dev/null | wc -l; }
window_pid() { xprop -id "$1" _NET_WM_PID 2>/dev/null | sed -n 's/.* = \([0-9]*\)$/\1/p'; }

# A later start in the foreground; sets LATER_CODE and LATER_OUT.
later_start() {
  LATER_OUT=$(timeout 30 "$DORVANEX_APP_DIR/pelvorin" 2>"$LS_ARTIFACTS/later.err")
  LATER_CODE=$?
}

# A later start hands over to the keyboard that runs: exit 0, its line, still one keyboard.
check_hand_over() {
  later_start
  ls_assert_eq 0 "$LATER_CODE" "the exit code of a later start $1"
  grep -q "already open" <<<"$LATER_OUT" || ls_fail "a later start $1 said '$LATER_OUT'"
  ls_assert_eq 1 "$(keyboards)" "keyboard windows after a later start $1"
  ls_assert_eq "$LS_KEYBOARD_PID" "$(window_pid "$(xdotool search --onlyvisible --name '^Dorvanex$' | head -n1)")" \
    "the process of the keyboard a later start $1 handed over to"
}

ls_start_display $wm
ls_start_editor mousepad

# A client on the keyboard's selection that answers nothing.
ls_start squatter "$intruder" hold
squatter_pid=$LS_LAST_PID
ls_wait_for 10 "the intruder to hold the selection" grep -q '^holding' "$LS_ARTIFACTS/squatter.log" ||
  ls_fail "the intruder does not hold the selection: $(cat "$LS_ARTIFACTS/squatter.log")"
ls_start locked_out "$DORVANEX_APP_DIR/pelvorin"
locked_pid=$LS_LAST_PID
_error_shown() {
  kill -0 "$locked_pid" 2>/dev/null ||
    ls_fail "the start beside the intruder ended without an error window: $(cat "$LS_ARTIFACTS/locked_out.log")"
  ERROR_XID=$(_ls_find_window "^$ERROR_TITLE\$")
  [[ -n "$ERROR_XID" ]]
}
ls_wait_for 40 "the error window of the start beside the intruder" _error_shown ||
  ls_fail "no error window for the start beside the intruder"
[[ -z "$(_ls_find_window '^Dorvanex$')" ]] || ls_fail "the start beside the intruder showed a keyboard"
for words in "another copy holds the keyboard but shows no window" \
  "another copy of Dorvanex is already running but shows no keyboard" "End the pelvorin process that remains"; do
  grep -qF "$words" "$LS_ARTIFACTS/locked_out.log" ||
    ls_fail "the start beside the intruder does not say '$words': $(cat "$LS_ARTIFACTS/locked_out.log")"
done
! grep -q "already open" "$LS_ARTIFACTS/locked_out.log" || ls_fail "the start beside the intruder claimed a hand-over"
ls_read_rect "$ERROR_XID" || ls_fail "cannot read the error window"
xdotool mousemove --sync $((KS_X + KS_W - 16 - 20)) $((KS_Y + KS_H - 16 - 8)) click 1
ls_exit_code "$locked_pid" 10
ls_assert_eq 1 "$LS_EXIT_CODE" "the exit code of the start beside the intruder"

# A start made while the intruder sits there becomes the keyboard when it ends.
(sleep 1 && kill "$squatter_pid") &
ls_start_keyboard
ls_assert_eq "$LS_KEYBOARD_PID" "$(window_pid "$LS_KEYBOARD_XID")" \
  "the process of the keyboard shown after the intruder"
ls_assert_eq "owner $(printf '0x%x' "$LS_KEYBOARD_XID")" "$("$intruder" owner)" "the selection's owner after the intruder"
if _ls_wm_up; then xdotool windowactivate --sync "$LS_EDITOR_XID" 2>/dev/null; fi
xdotool windowfocus --sync "$LS_EDITOR_XID" || ls_fail "cannot focus the editor again"
check_hand_over "beside the keyboard"

ls_pass
