#!/usr/bin/env bash
# Too few spare keycodes for the letters' set, under openbox, typing into xterm (which takes
# Ctrl+V for a command of its own): with three left, every click borrows one for its letter and
# all 24 letters arrive, and once the keyboard has closed the keymap is what it was; with none
# left, a letter that no key of the layout gives is not typed, and the title bar says so in place
# of its caption while the letter waits on the clipboard.
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
source "$DORVANEX_E2E_DIR/linux/linux_terminal.sh" || exit 1
for tool in xkbcomp xmodmap convert; do command -v "$tool" >/dev/null || ls_fail "$tool is not installed"; done

ls_start_display openbox
setxkbmap -layout us || ls_fail "setxkbmap cannot set us"
keymap_dump() { xkbcomp -xkb "$DISPLAY" - 2>/dev/null; }
# Binds F14 to every keycode without symbols but the KEEP highest, as another program might.
fill_spare_keycodes() {
  local keep=$1 args=() keycode
  for keycode in $(xmodmap -pke | awk 'NF == 3 { print $2 }' | sort -rn | tail -n +$((keep + 1))); do
    args+=(-e "keycode $keycode = F14")
  done
  ((${#args[@]} == 0)) || xmodmap "${args[@]}" || ls_fail "xmodmap cannot fill the spare keycodes"
}
fill_spare_keycodes 3
keymap_dump >"$LS_ARTIFACTS/keymap-three-spare.xkb"

out="$LS_RUN_DIR/typed.txt" ready="$LS_RUN_DIR/ready"
lt_start_terminal xterm "touch '$ready'; cat > '$out'"
lt_wait_ready "$ready"
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
focus_terminal() {
  xdotool windowactivate --sync "$LT_TERMINAL_XID" 2>/dev/null
  ls_wait_for 10 "xterm to have the focus" _ls_editor_focused || ls_fail "xterm never got the focus back"
}

ls_start_keyboard
focus_terminal
expected=""
for index in $(seq 0 23); do
  ls_click_key "$index"
  ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[$index]}" _ls_clipboard_is "${KS_LETTERS[$index]}" ||
    ls_fail "key $index did not put ${KS_LETTERS[$index]} on the clipboard"
  expected+=${KS_LETTERS[$index]}
done
_typed() { text=$(cat "$out" 2>/dev/null); [[ "$text" == "$expected" ]]; }
lt_keys Return
ls_wait_for 10 "xterm to write the letters" _typed || ls_fail "xterm wrote '$text', not '$expected'"
read -r x y < <(ks_close_point)
ls_click "$x" "$y"
ls_exit_code "$LS_KEYBOARD_PID" 10
ls_assert_eq 0 "$LS_EXIT_CODE" "the keyboard's exit code after its close button"
keymap_dump | cmp -s - "$LS_ARTIFACTS/keymap-three-spare.xkb" || ls_fail "the borrowed keycodes were not given back"

# None left: ɓ is on no key of the layout.
fill_spare_keycodes 0
NOTICE_COLOR="#F7DC6F" # TitleBar::noticeColor
# The caption's place: logical x 10..410 and y 4..28 of the 32-pixel bar.
notice_pixels() {
  local x1 y1 x2 y2
  read -r x1 y1 < <(_ks_to_screen 10 4)
  read -r x2 y2 < <(_ks_to_screen 410 28)
  import -window root -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" +repage "$LS_ARTIFACTS/caption.png" 2>/dev/null
  convert "$LS_ARTIFACTS/caption.png" -depth 8 txt:- 2>/dev/null | grep -ci "$NOTICE_COLOR"
}
_notice_shown() { (($(notice_pixels) > 50)); }
ls_start_keyboard
focus_terminal
(($(notice_pixels) == 0)) || ls_fail "the idle caption already shows the notice's colour"
ls_click_key 1
ls_wait_for 10 "the notice in the title bar" _notice_shown || ls_fail "no notice in place of the caption"
_ls_clipboard_is "${KS_LETTERS[1]}" || ls_fail "the clipboard does not hold ${KS_LETTERS[1]}"
lt_keys Return ctrl+d
# The first line and nothing after it: an empty second line ends the file.
_ended() { [[ "$(cat "$out" 2>/dev/null | wc -l)" == 2 ]]; }
ls_wait_for 10 "xterm to end the file" _ended || ls_fail "xterm wrote '$(cat "$out")' after the refused letter"
ls_assert_eq "$expected" "$(head -n 1 "$out")" "what xterm wrote"
ls_assert_eq "" "$(tail -n 1 "$out")" "what xterm wrote after the refused letter"
ls_pass
