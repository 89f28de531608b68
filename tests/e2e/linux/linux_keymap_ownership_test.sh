#!/usr/bin/env bash
# The keyboard knows its own keys on the display, under openbox:
#   crash      killed with SIGKILL, it leaves its letters bound; the next start takes them over
#              (no keymap change at all), types every letter into xterm, and once closed the
#              keymap is byte for byte what it was before the first start.
#   rebinding  another program rebinds the keycode of one of its letters while it runs, and
#              another one while a killed keyboard's keys wait for the next start: those letters
#              still arrive right, on other keys, and at the end the two keycodes keep what the
#              other program put there while the keyboard's own keys are all given back.
#
#   linux_keymap_ownership_test.sh crash|rebinding
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
source "$DORVANEX_E2E_DIR/linux/linux_terminal.sh" || exit 1
command -v xkbcomp >/dev/null || ls_fail "xkbcomp is not installed"
command -v xmodmap >/dev/null || ls_fail "xmodmap is not installed"
case=${1:?usage: linux_keymap_ownership_test.sh crash|rebinding}

ls_start_display openbox
setxkbmap -layout us || ls_fail "setxkbmap cannot set us"
keymap_dump() { xkbcomp -xkb "$DISPLAY" - 2>/dev/null; }
keymap_dump >"$LS_ARTIFACTS/keymap-before.xkb"
[[ -s "$LS_ARTIFACTS/keymap-before.xkb" ]] || ls_fail "xkbcomp printed no keymap"
record=_DORVANEX_LETTER_KEYS_$(id -u)
has_record() { xprop -root "$record" 2>/dev/null | grep -q ' = '; }
# The keycode that gives KEYSYM (xmodmap's name), empty when none does.
keycode_of() { xmodmap -pke | awk -v s="$1" '{ for (i = 4; i <= NF; i++) if ($i == s) { print $2; exit } }'; }
# How many keycodes give one of the 24 letters (each pair's lower case names its key).
letter_names=' (U0253|U0257|agrave|ntilde|eng|atilde|U01B4|eacute|ediaeresis|oacute|scircumflex|tslash) '
letters_bound() { xmodmap -pke | grep -c -E "$letter_names"; }

out="$LS_RUN_DIR/typed.txt" ready="$LS_RUN_DIR/ready"
lt_start_terminal xterm "touch '$ready'; cat > '$out'"
lt_wait_ready "$ready"
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
expected=""
click_letters() {
  local index
  for index in "$@"; do
    ls_click_key "$index"
    ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[$index]}" _ls_clipboard_is "${KS_LETTERS[$index]}" ||
      ls_fail "key $index did not put ${KS_LETTERS[$index]} on the clipboard"
    expected+=${KS_LETTERS[$index]}
  done
}
# Clicks on the xterm, which openbox gives the focus (the keyboard never takes it).
focus_terminal() {
  xdotool windowactivate --sync "$LT_TERMINAL_XID" 2>/dev/null
  ls_wait_for 10 "xterm to have the focus" _ls_editor_focused || ls_fail "xterm never got the focus back"
}

ls_start_keyboard
_all_bound() { [[ "$(letters_bound)" == 12 ]]; }
ls_wait_for 10 "the letters to be bound" _all_bound || ls_fail "$(letters_bound) keycodes give the letters, not 12"
focus_terminal
click_letters 0 5 14

if [[ "$case" == crash ]]; then
  kill -KILL "$LS_KEYBOARD_PID"
  ls_exit_code "$LS_KEYBOARD_PID" 10
  ls_assert_eq 12 "$(letters_bound)" "keycodes left with a pair of letters after SIGKILL"
  keymap_dump >"$LS_ARTIFACTS/keymap-after-kill.xkb"
  ls_start_keyboard
  # Taken over, not bound again: the keymap stays as the killed keyboard left it.
  sleep 0.5
  keymap_dump | cmp -s - "$LS_ARTIFACTS/keymap-after-kill.xkb" ||
    ls_fail "the next start changed the keymap instead of taking over its keys"
  focus_terminal
  click_letters $(seq 0 23)
else
  eacute=$(keycode_of eacute)
  [[ -n "$eacute" ]] || ls_fail "no keycode gives é"
  xmodmap -e "keycode $eacute = F13" || ls_fail "xmodmap cannot rebind keycode $eacute"
  # At once, before the keyboard has had time to look: é arrives, and on another key.
  click_letters 15 14
  moved=$(keycode_of eacute)
  [[ -n "$moved" && "$moved" != "$eacute" ]] || ls_fail "é is on keycode '$moved' after keycode $eacute was taken"
  # Killed; the keycode of à is taken before the next start, which must leave it so.
  kill -KILL "$LS_KEYBOARD_PID"
  ls_exit_code "$LS_KEYBOARD_PID" 10
  agrave=$(keycode_of agrave)
  [[ -n "$agrave" ]] || ls_fail "no keycode gives à after the kill"
  xmodmap -e "keycode $agrave = F14" || ls_fail "xmodmap cannot rebind keycode $agrave"
  ls_start_keyboard
  focus_terminal
  click_letters $(seq 0 23)
  moved=$(keycode_of agrave)
  [[ -n "$moved" && "$moved" != "$agrave" ]] || ls_fail "à is on keycode '$moved' after keycode $agrave was taken"
fi

lt_keys Return ctrl+d
_holds() { text=$(cat "$out" 2>/dev/null); [[ "$text" == "$expected" ]]; }
ls_wait_for 10 "xterm to write the letters" _holds || ls_fail "xterm wrote '$text', not '$expected'"

read -r x y < <(ks_close_point)
ls_click "$x" "$y"
ls_exit_code "$LS_KEYBOARD_PID" 10
ls_assert_eq 0 "$LS_EXIT_CODE" "the keyboard's exit code after its close button"
has_record && ls_fail "the record stays after the keyboard closed"
keymap_dump >"$LS_ARTIFACTS/keymap-after-close.xkb"
if [[ "$case" == crash ]]; then
  cmp -s "$LS_ARTIFACTS/keymap-before.xkb" "$LS_ARTIFACTS/keymap-after-close.xkb" || {
    diff "$LS_ARTIFACTS/keymap-before.xkb" "$LS_ARTIFACTS/keymap-after-close.xkb" | head -n 20 >&2
    ls_fail "the keymap after the crash and the next close differs from before the first start (see keymap-*.xkb)"
  }
else
  ls_assert_eq "$eacute" "$(keycode_of F13)" "the keycode that the other program rebound while the keyboard ran"
  ls_assert_eq "$agrave" "$(keycode_of F14)" "the keycode that the other program rebound after the kill"
  ls_assert_eq 0 "$(letters_bound)" "keycodes still giving a letter after the close"
fi
ls_pass
