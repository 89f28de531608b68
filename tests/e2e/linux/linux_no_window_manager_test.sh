#!/usr/bin/env bash
# With no window manager the X input focus follows the pointer. The pointer moved from a window
# onto the keyboard, step by step or in one jump (a touch): the window it came from gets the focus
# while the pointer is on the keyboard, so a click types there (mousepad, or xterm running cat),
# and the focus follows the pointer again once it leaves. The pointer coming from the bare root: the title bar says so and nothing is
# typed. A window mapped over the keyboard, or raised above it, is put below it again.
#
#   linux_no_window_manager_test.sh mousepad|xterm-cat
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
source "$DORVANEX_E2E_DIR/linux/linux_terminal.sh" || exit 1

target=${1:?usage: linux_no_window_manager_test.sh mousepad|xterm-cat}
ls_start_display
out="$LS_RUN_DIR/typed.txt" ready="$LS_RUN_DIR/ready"
case "$target" in
  mousepad) ls_start_editor mousepad; target_xid=$LS_EDITOR_XID ;;
  xterm-cat) lt_start_terminal xterm "touch '$ready'; cat > '$out'"; lt_wait_ready "$ready"; target_xid=$LT_TERMINAL_XID ;;
  *) ls_fail "unknown target $target" ;;
esac
ls_start_keyboard

# The X server's own start: the focus follows the pointer (xdotool takes 1 for PointerRoot).
xdotool windowfocus 1 || ls_fail "cannot give the focus to the pointer"
# xdotool names no window for PointerRoot; it says so on standard error.
focus_follows_pointer() {
  local said
  said=$(xdotool getwindowfocus 2>&1)
  [[ "$said" == *"focused window of 1."* ]]
}
focus_is() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$(($1))" ]]; }
focus_follows_pointer || ls_fail "the focus does not follow the pointer"

# The target stands left of the keyboard and reaches under it, as windows on a desktop overlap.
xdotool windowmove --sync "$target_xid" 0 $((KS_Y - 40)) 2>/dev/null
xdotool windowsize --sync "$target_xid" $((KS_X + 60)) $((KS_H + 80)) 2>/dev/null
row=$((KS_Y + KS_H / 2))
# A person's move: from inside the target, across the keyboard's left edge, a step at a time.
move_in_from_left() {
  local x
  for x in $((KS_X - 30)) $((KS_X - 10)) $((KS_X - 1)) $((KS_X + 2)) $((KS_X + 8)); do
    xdotool mousemove --sync "$x" "$row"
  done
}
move_out_to_left() {
  local x
  for x in $((KS_X + 8)) $((KS_X + 2)) $((KS_X - 1)) $((KS_X - 10)) $((KS_X - 30)); do
    xdotool mousemove --sync "$x" "$row"
  done
}
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
click_letter() {
  local x y
  read -r x y < <(ks_key_point "$1")
  xdotool mousemove --sync "$x" "$y" click 1
  ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[$1]}" _ls_clipboard_is "${KS_LETTERS[$1]}" ||
    ls_fail "key $1 did not put ${KS_LETTERS[$1]} on the clipboard"
}

move_in_from_left
ls_wait_for 5 "the target to have the focus" focus_is "$target_xid" ||
  ls_fail "the window the pointer came from has not the focus ($(xdotool getwindowfocus 2>&1 | head -n1))"
letters=(0 5 13)
expected=""
for index in "${letters[@]}"; do
  click_letter "$index"
  expected+=${KS_LETTERS[$index]}
done
move_out_to_left
ls_wait_for 5 "the focus to follow the pointer again" focus_follows_pointer ||
  ls_fail "the focus stays on $(xdotool getwindowfocus 2>/dev/null) after the pointer left"
# A jump from deep inside the target straight onto a key, as a touch screen's tap makes.
xdotool mousemove --sync 40 "$row"
click_letter 20
expected+=${KS_LETTERS[20]}
focus_is "$target_xid" || ls_fail "the jump onto the key did not give the target the focus"
xdotool mousemove --sync 40 "$row"
ls_wait_for 5 "the focus to follow the pointer after the jump back" focus_follows_pointer ||
  ls_fail "the focus stays on $(xdotool getwindowfocus 2>/dev/null) after the pointer jumped back"

# The pointer in the target again, the keys a person types go to it there.
case "$target" in
  mousepad) got=$(ls_editor_text) ;;
  xterm-cat)
    lt_keys Return ctrl+d
    ls_wait_for 10 "cat to write its file" bash -c '[[ "$(cat "$1")" == "$2" ]]' _ "$out" "$expected"
    got=$(cat "$out")
    ;;
esac
ls_assert_eq "$expected" "$got" "what $target holds after the clicks"

# From the bare root (right of the keyboard) onto a key: the notice, and nothing typed anywhere.
NOTICE_COLOR="#F7DC6F" # TitleBar::noticeColor
notice_pixels() {
  local x1 y1 x2 y2
  read -r x1 y1 < <(_ks_to_screen 10 4)
  read -r x2 y2 < <(_ks_to_screen 410 28)
  import -window root -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" +repage "$LS_ARTIFACTS/caption.png" 2>/dev/null
  convert "$LS_ARTIFACTS/caption.png" -depth 8 txt:- 2>/dev/null | grep -ci "$NOTICE_COLOR"
}
_notice_shown() { (($(notice_pixels) > 50)); }
(($(notice_pixels) == 0)) || ls_fail "the idle caption already shows the notice's colour"
# The pointer first on the bare root right of the keyboard, then straight onto the key.
right=$((KS_X + KS_W))
xdotool mousemove --sync $((right + 30)) "$row"
read -r x y < <(ks_key_point 7)
xdotool mousemove --sync "$x" "$y"
focus_follows_pointer || ls_fail "the pointer from the root gave the focus to $(xdotool getwindowfocus 2>/dev/null)"
xdotool click 1
ls_wait_for 10 "the notice in the title bar" _notice_shown || ls_fail "no notice in place of the caption"
import -window root "$LS_ARTIFACTS/no-window-notice.png" 2>/dev/null
_ls_clipboard_is "${KS_LETTERS[7]}" || ls_fail "the clipboard does not hold ${KS_LETTERS[7]}"
xdotool mousemove --sync $((right + 30)) "$row"
case "$target" in
  mousepad)
    xdotool mousemove --sync $((KS_X - 30)) "$row"
    got=$(ls_editor_text)
    ;;
  xterm-cat) got=$(cat "$out") ;;
esac
ls_assert_eq "$expected" "$got" "what $target holds after the click that came from the root"

# Stacking, read from the server's list of top-level windows, topmost first.
above_keyboard() {
  xwininfo -root -children 2>/dev/null | awk -v k="$(printf '0x%x' "$LS_KEYBOARD_XID")" -v w="$(printf '0x%x' "$1")" \
    '$1 == k { print "no"; exit } $1 == w { print "yes"; exit }'
}
keyboard_above() { [[ "$(above_keyboard "$1")" == no ]]; }
# A window mapped over the keyboard.
ls_start cover xterm -title dorvanex-cover -geometry "40x8+$((KS_X + 20))+$((KS_Y + 20))"
_cover_up() { cover_xid=$(xdotool search --onlyvisible --name '^dorvanex-cover$' 2>/dev/null | head -n1); [[ -n "$cover_xid" ]]; }
ls_wait_for 30 "the covering window" _cover_up || ls_fail "the covering xterm did not show"
ls_wait_for 5 "the keyboard above the new window" keyboard_above "$cover_xid" || ls_fail "a window mapped later covers the keyboard"
# The same window raised over it.
xdotool windowraise "$cover_xid" || ls_fail "cannot raise the covering xterm"
ls_wait_for 5 "the keyboard above the raised window" keyboard_above "$cover_xid" ||
  ls_fail "a window raised over the keyboard stays above it"
# And seen so: the title bar's grey (TitleBar::fill) where the xterm stands below it.
import -window root "$LS_ARTIFACTS/keyboard-above.png" 2>/dev/null
bar=$(ls_pixel 60 16)
ls_colour_near 444444 "$bar" || ls_fail "the title bar shows #$bar over the new window, not its grey"
ls_pass
