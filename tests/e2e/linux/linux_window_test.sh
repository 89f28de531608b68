#!/usr/bin/env bash
# The keyboard's window with no window manager or under openbox: it never takes the focus from
# the editor (at start, on a click, while dragged), "?" and the help panel's close button give
# 520 x 640 and 490 x 185, a drag by the title bar moves it with the pointer, and "X" ends the
# program with exit code 0. With a DPI argument (Xft.dpi) the keyboard opens scaled instead;
# with put-image its frames go by plain PutImage, as over a display without shared memory.
#
#   linux_window_test.sh [openbox] [DPI] [put-image]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

for arg in "$@"; do
  [[ "$arg" == put-image ]] && export DORVANEX_X11_NO_SHM=1
done
ls_start_display "$@"
ls_start_editor mousepad
ls_start_keyboard
focus_before=$(ls_focus)
active_before=$(ls_active_window)

# The window's own properties: never the input focus, a utility window, named, fixed size.
props=$(xprop -id "$LS_KEYBOARD_XID")
grep -q 'Client accepts input or input focus: False' <<<"$props" || ls_fail "WM_HINTS do not refuse the focus"
grep -q 'WM_TAKE_FOCUS' <<<"$props" && ls_fail "the window offers WM_TAKE_FOCUS"
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_UTILITY' <<<"$props" || ls_fail "not a utility window"
grep -q '_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_ABOVE' <<<"$props" || ls_fail "not always on top"
grep -q "_NET_WM_PID(CARDINAL) = $LS_KEYBOARD_PID" <<<"$props" || ls_fail "_NET_WM_PID is not the keyboard's"
grep -q 'WM_CLASS(STRING) = "pelvorin", "Dorvanex"' <<<"$props" || ls_fail "WM_CLASS is not pelvorin, Dorvanex"
grep -q '_NET_WM_ICON(CARDINAL)' <<<"$props" || ls_fail "no _NET_WM_ICON"

# The frames reach the screen: the title bar's grey, the keyboard's grey between the keys, a
# key's light face.
_ls_drawn() { ls_colour_near "$(ls_pixel 60 4)" 444444 && ls_colour_near "$(ls_pixel 5 100)" 757575; }
ls_wait_for 5 "the keyboard's pixels on the screen" _ls_drawn ||
  ls_fail "the screen shows $(ls_pixel 60 4) and $(ls_pixel 5 100) where the title bar and the keyboard stand"
read -r kx ky < <(ks_key_logical_point 0)
key_face=$(ls_pixel "$(awk -v x="$kx" 'BEGIN { print x + 15 }')" "$ky")
ls_colour_near "${key_face^^}" CCCCCC || ls_fail "the first key's face is $key_face, not CCCCCC"

scaled() { awk -v s="$KS_SCALE" -v w="$1" -v h="$2" 'BEGIN { printf "%dx%d\n", w * s, h * s }'; }
keyboard_size=$(scaled 490 185)
help_size=$(scaled 520 640)

read -r x y < <(ks_help_point)
ls_click "$x" "$y"
ls_wait_for 10 "the help size $help_size" _ls_keyboard_at_size "$help_size" || ls_fail "help gives $(ls_size)"
read -r x1 y1 x2 y2 < <(ks_help_close_box)
ls_click $(((x1 + x2) / 2)) $(((y1 + y2) / 2))
ls_wait_for 10 "the keyboard size $keyboard_size" _ls_keyboard_at_size "$keyboard_size" ||
  ls_fail "closing help gives $(ls_size)"
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus after help"

# Drag by the caption: the window follows the pointer, the editor keeps the focus.
_ls_centred
ls_read_rect
start_x=$KS_X start_y=$KS_Y
read -r cx cy < <(ks_caption_point)
ls_drag "$cx" "$cy" $((cx - 200)) $((cy + 150))
_ls_moved() { ls_read_rect && ((KS_X != start_x || KS_Y != start_y)); }
ls_wait_for 5 "the keyboard to move" _ls_moved || ls_fail "the drag did not move the keyboard"
sleep 0.3
ls_read_rect
dx=$((KS_X - start_x)) dy=$((KS_Y - start_y))
# The point pressed stays under the pointer (a frame's border may add a pixel or two).
((dx >= -203 && dx <= -197 && dy >= 147 && dy <= 153)) || ls_fail "the drag moved the keyboard by $dx,$dy, not -200,150"
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus after the drag"
ls_assert_eq "$active_before" "$(ls_active_window)" "_NET_ACTIVE_WINDOW after the drag"

read -r x y < <(ks_close_point)
ls_click "$x" "$y"
ls_assert_eq 0 "$(ls_wait_exit "$LS_KEYBOARD_PID" 10)" "the keyboard's exit code after X"
ls_log "keyboard at ${KS_W}x${KS_H} scale $KS_SCALE, focus $focus_before, active ${active_before:-none}"
ls_pass
