#!/usr/bin/env bash
# The display's one keyboard against clients that meddle with its selection as any client of the
# display may (keyboard_intruder):
# - a client that sits on the selection but is no keyboard holds no start back unseen: the start
#   waits for an answer, then says so in its error window with the Windows words and exits with
#   1; a start made while the client sits there shows the keyboard once the client ends;
# - a SelectionClear of another client's making, the selection set to nobody, or taken by a
#   client that answers nothing, closes no keyboard and leaves no room for a second one: the
#   keyboard keeps or takes back its selection, and a later start still hands over to it;
# - a flood of summons holds up no letter: one clicked after 100,000 of them reaches the editor
#   long before they could have been served one by one, and a later start still hands over.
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

keyboard_runs() {
  kill -0 "$LS_KEYBOARD_PID" 2>/dev/null ||
    ls_fail "the keyboard ended $1: $(cat "$LS_ARTIFACTS/keyboard.log")"
  ! grep -q "already open" "$LS_ARTIFACTS/keyboard.log" ||
    ls_fail "the keyboard reported a hand-over $1: $(cat "$LS_ARTIFACTS/keyboard.log")"
}

_keyboard_owns() { [[ "$("$intruder" owner)" == "owner $(printf '0x%x' "$LS_KEYBOARD_XID")" ]]; }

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
_keyboard_owns || ls_fail "the keyboard shown after the intruder does not own the selection: $("$intruder" owner)"
if _ls_wm_up; then xdotool windowactivate --sync "$LS_EDITOR_XID" 2>/dev/null; fi
xdotool windowfocus --sync "$LS_EDITOR_XID" || ls_fail "cannot focus the editor again"
check_hand_over "beside the keyboard"

# A SelectionClear that no change of owner sent.
# The keyboard's answer to the later start follows its handling of the SelectionClear.
"$intruder" clear >"$LS_ARTIFACTS/clear.log" 2>&1 || ls_fail "the intruder cannot send its SelectionClear"
check_hand_over "after a forged SelectionClear"
keyboard_runs "at a forged SelectionClear"
_keyboard_owns || ls_fail "the keyboard gave up its selection at a forged SelectionClear"
# The selection set to nobody: the keyboard takes it again.
"$intruder" release >"$LS_ARTIFACTS/release.log" 2>&1 || ls_fail "the intruder cannot release the selection"
ls_wait_for 5 "the keyboard to take its selection again" _keyboard_owns ||
  ls_fail "the keyboard did not take its selection again: $("$intruder" owner)"
keyboard_runs "when another client set the selection to nobody"
check_hand_over "after the selection was set to nobody"
# Taken by a client that answers nothing: the keyboard summons it, hears nothing for the time a
# start waits, and takes the selection back.
ls_start taker "$intruder" hold
taker_pid=$LS_LAST_PID
ls_wait_for 10 "the intruder to take the selection" grep -q '^holding' "$LS_ARTIFACTS/taker.log" ||
  ls_fail "the intruder did not take the selection: $(cat "$LS_ARTIFACTS/taker.log")"
ls_wait_for 20 "the keyboard to take its selection back" _keyboard_owns ||
  ls_fail "the keyboard did not take its selection back: $("$intruder" owner)"
keyboard_runs "when a client that answers nothing took its selection"
grep -q "answered no summons" "$LS_ARTIFACTS/keyboard.log" ||
  ls_fail "the keyboard did not say why it took its selection back: $(cat "$LS_ARTIFACTS/keyboard.log")"
check_hand_over "after the keyboard took its selection back"
kill "$taker_pid"

# A flood of summons, then a click: served one by one (a move to the pointer each), 100,000 held
# the click back for 15 s (18 s under openbox).
ls_wait_for 10 "the editor to have the focus" _ls_editor_focused || ls_fail "the editor lost the focus"
ls_start flood "$intruder" flood 100000
flood_pid=$LS_LAST_PID
ls_exit_code "$flood_pid" 60
ls_assert_eq 0 "$LS_EXIT_CODE" "the exit code of the flood: $(cat "$LS_ARTIFACTS/flood.log")"
ls_read_rect || ls_fail "cannot read the keyboard's place"
ls_click_key 0
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
ls_wait_for 5 "the letter clicked after the flood" _ls_clipboard_is "${KS_LETTERS[0]}" ||
  ls_fail "the letter clicked after 100,000 summons did not come within 5 s"
_ls_editor_holds() { text=$(ls_editor_text); [[ "$text" == "${KS_LETTERS[0]}" ]]; }
ls_wait_for 10 "the editor to hold the letter" _ls_editor_holds || ls_fail "the editor holds '$text'"
keyboard_runs "after the flood"
check_hand_over "after the flood"
ls_pass
