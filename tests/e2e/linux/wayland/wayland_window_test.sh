#!/usr/bin/env bash
# The keyboard on sway as a Wayland program: it shows 490 x 185 centred on the output, with the
# same pixels as the X11 program at scale 1 (the X11 program's keyboard captured on a private
# Xvfb of the same size); a click on a key leaves the keyboard focus with the terminal the user
# types into, "?" and the help panel's close give 520 x 640 and 490 x 185, a drag by the title bar
# moves it with the pointer; "X" ends it with exit code 0.
source "$DORVANEX_E2E_DIR/linux/wayland/wayland_session.sh" "$@" || exit 1

# The X11 program's keyboard as a person sees it, the pointer away from it.
mkdir -m 1777 /tmp/.X11-unix
ws_start xvfb Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WS_DIR/xdisplay"
_ws_xvfb_up() { [[ -s "$WS_DIR/xdisplay" ]]; }
ws_wait_for 15 "Xvfb" _ws_xvfb_up || ws_fail "Xvfb did not start"
WS_DISPLAY=":$(head -n1 "$WS_DIR/xdisplay")"
ws_as_user xdotool mousemove 0 0
ws_start x11-keyboard "$DORVANEX_APP_DIR/pelvorin" --x11
x11_pid=$WS_LAST_PID
_ws_x11_keyboard_drawn() {
  local info
  info=$(ws_as_user xwininfo -name Dorvanex 2>/dev/null) || return 1
  X11_X=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  X11_Y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  grep -q 'Map State: IsViewable' <<<"$info" || return 1
  ws_as_user import -window root -crop "490x185+$X11_X+$X11_Y" +repage "$WS_DIR/x11.png" 2>/dev/null &&
    ws_colour_near "$(ws_pixel "$WS_DIR/x11.png" 60 4)" 444444
}
ws_wait_for 15 "the X11 program's keyboard" _ws_x11_keyboard_drawn || ws_fail "no X11 keyboard to compare with"
# The first frame is on screen; a later one (the window's set-up) may follow at once.
sleep 0.5
ws_as_user import -window root -crop "490x185+$X11_X+$X11_Y" +repage "$WS_DIR/x11.png"
cp "$WS_DIR/x11.png" "$WS_ARTIFACTS/x11-keyboard.png"
kill "$x11_pid"
WS_DISPLAY=""

ws_start_compositor
ws_start_devices
# The pointer away from where the keyboard comes, so that no key shows hovered.
ws_swaymsg "seat seat0 cursor set 5 5" >/dev/null
ws_start foot foot --app-id dorvanex-target sh -c 'cat >/dev/null'
_ws_target_focused() { [[ "$(ws_focused)" == dorvanex-target ]]; }
ws_wait_for 15 "foot focused" _ws_target_focused || ws_fail "foot did not get the focus (see foot.log)"

ws_start_keyboard
ws_log "keyboard at $KS_X,$KS_Y"
sleep 0.5
ws_screenshot "$WS_ARTIFACTS/screen.png"
convert "$WS_ARTIFACTS/screen.png" -crop "490x185+$KS_X+$KS_Y" +repage "$WS_ARTIFACTS/wayland-keyboard.png"
differing=$(compare -metric AE "$WS_ARTIFACTS/x11-keyboard.png" "$WS_ARTIFACTS/wayland-keyboard.png" \
  "$WS_ARTIFACTS/difference.png" 2>&1)
ws_assert_eq 0 "$differing" "pixels that differ from the X11 program's keyboard"

# A key's click: the focus stays with the terminal.
read -r x y < <(ks_key_point 0)
ws_click "$x" "$y"
sleep 0.3
ws_assert_eq dorvanex-target "$(ws_focused)" "the focused window after a click on a key"

# "?" gives the help panel, 520 x 640 moved up into the output; its close button the keyboard again,
# where it stood.
read -r x y < <(ks_help_point)
ws_click "$x" "$y"
ws_wait_for 10 "the help panel at 395,160 520 wide" ws_title_bar_at 395 160 520 || ws_fail "no help panel"
KS_Y=160 KS_W=520 KS_H=640
read -r x1 y1 x2 y2 < <(ks_help_close_box)
ws_click $(((x1 + x2) / 2)) $(((y1 + y2) / 2))
ws_wait_for 10 "the keyboard back at $KS_X,307" ws_title_bar_at "$KS_X" 307 490 || ws_fail "the help did not close"
KS_Y=307 KS_W=490 KS_H=185
ws_assert_eq dorvanex-target "$(ws_focused)" "the focused window after the help"

# A drag by the caption moves it with the pointer; the focus stays.
read -r x y < <(ks_caption_point)
ws_drag "$x" "$y" $((x - 200)) $((y + 150))
ws_wait_for 10 "the keyboard dragged to 195,457" ws_title_bar_at 195 457 490 || ws_fail "the drag did not move it by -200,150"
KS_X=195 KS_Y=457
ws_assert_eq dorvanex-target "$(ws_focused)" "the focused window after the drag"

read -r x y < <(ks_close_point)
ws_click "$x" "$y"
ws_exit_code "$WS_KEYBOARD_PID" 10
ws_assert_eq 0 "$WS_EXIT_CODE" "the keyboard's exit code after X"
ws_pass
