#!/usr/bin/env bash
# The keyboard types its letters on sway: each click types the letter itself, through the
# session's virtual keyboard, into the client that has the keyboard focus, whose focus no click
# moves. All 24 letters one by one, then 10 clicks in one second, read back as a person would:
# the file that `cat` wrote in foot or in xterm on Xwayland (after Enter and Ctrl+D), or the file
# native mousepad saved (Ctrl+S). With "layout-change" the person types a letter in the French
# layout after the 24, which gives the seat another keymap: the keyboard's letters, rebuilt on it,
# still arrive. With "no-seat-keyboard" the seat has only a pointer when the keyboard starts, which
# then builds its keymap on xkbcommon's "us". "X" then ends the keyboard with exit code 0, and the seat's input devices are those it
# had before the keyboard started: its virtual keyboard went with it.
#
#   wayland_typing_test.sh foot|mousepad|xterm [layout-change|no-seat-keyboard]
source "$DORVANEX_E2E_DIR/linux/wayland/wayland_session.sh" "$@" || exit 1

target=${1:?usage: wayland_typing_test.sh foot|mousepad|xterm}
out="$WS_DIR/typed.txt"
ready="$WS_DIR/ready"
_ws_ready() { [[ -e "$ready" ]]; }
if [[ "$target" == xterm ]]; then ws_start_compositor xwayland; else ws_start_compositor; fi
if [[ "${2:-}" == no-seat-keyboard ]]; then ws_start_devices --no-keyboard; else ws_start_devices; fi
ws_swaymsg "seat seat0 cursor set 5 5" >/dev/null
case "$target" in
  foot)
    ws_start foot foot --app-id dorvanex-target sh -c "touch '$ready'; exec cat > '$out'"
    app=dorvanex-target
    ws_wait_for 15 "cat in foot" _ws_ready || ws_fail "foot did not start cat (see foot.log)"
    ;;
  xterm)
    # sway's Xwayland takes the first display of the test's own /tmp once an X client needs it.
    WS_DISPLAY=:0
    ws_start xterm xterm -class DorvanexTarget -e sh -c "touch '$ready'; exec cat > '$out'"
    WS_DISPLAY=""
    app=DorvanexTarget
    ws_wait_for 30 "cat in xterm" _ws_ready || ws_fail "xterm did not start cat (see xterm.log)"
    ;;
  mousepad)
    ws_as_user touch "$out"
    ws_start mousepad env GDK_BACKEND=wayland mousepad "$out"
    app=mousepad
    ;;
  *) ws_fail "unknown target $target" ;;
esac
_ws_target_focused() { [[ "$(ws_focused)" == "$app" ]]; }
ws_wait_for 30 "$target focused" _ws_target_focused ||
  ws_fail "$target did not get the focus (focused: '$(ws_focused)'; see $target.log)"

_ws_keyboards() { ws_swaymsg -t get_inputs | grep -c '"type": "keyboard"'; }
keyboards_before=$(_ws_keyboards)
ws_log "the seat has $keyboards_before keyboards before the keyboard starts"
ws_start_keyboard
ws_log "and $(_ws_keyboards) while it runs"
ws_log "keyboard at $KS_X,$KS_Y"

expected=""
click_key() {
  local x y
  read -r x y < <(ks_key_point "$1")
  ws_click "$x" "$y" || ws_fail "cannot click key $1"
  expected+=${KS_LETTERS[$1]}
}
for index in $(seq 0 23); do
  click_key "$index"
  ws_assert_eq "$app" "$(ws_focused)" "the focused window after the click on ${KS_LETTERS[$index]}"
done
if [[ "${2:-}" == layout-change ]]; then
  # "q" in the French layout is the key that "a" is in the us layout.
  ws_as_user "$DORVANEX_WAYLAND_SEAT_TOOL" keys --layout fr q || ws_fail "cannot type in the French layout"
  expected+=q
fi
for index in 7 22 0 15 3 18 11 9 20 4; do
  click_key "$index"
  sleep 0.1
done
ws_assert_eq "$app" "$(ws_focused)" "the focused window after the fast clicks"
sleep 0.3

case "$target" in
  foot | xterm) ws_as_user "$DORVANEX_WAYLAND_SEAT_TOOL" keys Return ctrl+d || ws_fail "cannot end cat" ;;
  mousepad) ws_as_user "$DORVANEX_WAYLAND_SEAT_TOOL" keys ctrl+s || ws_fail "cannot save in mousepad" ;;
esac
_ws_holds() { text=$(cat "$out" 2>/dev/null); [[ "$text" == "$expected" ]]; }
ws_wait_for 10 "$target to hold the letters" _ws_holds || ws_fail "$target holds '$text', not '$expected'"
ws_log "$target received: $text"

read -r x y < <(ks_close_point)
ws_click "$x" "$y"
ws_exit_code "$WS_KEYBOARD_PID" 10
ws_assert_eq 0 "$WS_EXIT_CODE" "the keyboard's exit code after X"
_ws_keyboards_back() { [[ "$(_ws_keyboards)" == "$keyboards_before" ]]; }
ws_wait_for 5 "the seat's keyboards as before" _ws_keyboards_back ||
  ws_fail "the seat has $(_ws_keyboards) keyboards after the exit, $keyboards_before before the start"
ws_pass
