#!/usr/bin/env bash
# A monitor too small for the keyboard is no place for it. With no window manager, and the
# screen's only RandR monitor set to 1 x 1 (`xrandr --setmonitor`), the keyboard still opens at
# 490 x 185, centred on the whole screen; a later start leaves it where it was moved on that
# screen, and brings it from off the screen to the screen's centre, not to (-244, -92); help
# opens at 520 x 640 and closes to 490 x 185; a 10 x 10 monitor set while it runs moves and
# shrinks nothing. With no window manager or under openbox (which keeps windows on its own
# monitors, so the screen alone would not do), a 1 x 1 monitor under the pointer beside a real
# one is passed over, at start and by a later start (which finds the keyboard on no monitor
# without a window manager, on the real one under openbox). A key types after each change.
#
#   linux_tiny_monitor_test.sh [openbox]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
command -v xrandr >/dev/null || ls_fail "xrandr is not installed (scripts/setup.sh installs it)"

ls_start_display "$@"

_ls_at() { ls_read_rect && [[ "$KS_X $KS_Y ${KS_W}x$KS_H" == "$1" ]]; }
later_start() {
  timeout 30 "$DORVANEX_APP_DIR/pelvorin" >"$LS_ARTIFACTS/later.out" 2>&1 ||
    ls_fail "a later start failed: $(cat "$LS_ARTIFACTS/later.out")"
}
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
type_key() {
  ls_read_rect
  ls_click_key "$1"
  ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[$1]} ($2)" _ls_clipboard_is "${KS_LETTERS[$1]}" ||
    ls_fail "key $1 put nothing on the clipboard $2"
}
# The keyboard at RECT, and still there a second later.
stays_at() {
  ls_wait_for 10 "the keyboard at $1" _ls_at "$1" || ls_fail "$2: the keyboard is at $KS_X $KS_Y ${KS_W}x$KS_H, not $1"
  sleep 1
  _ls_at "$1" || ls_fail "$2: the keyboard went to $KS_X $KS_Y ${KS_W}x$KS_H from $1"
}

if [[ "${1:-}" != openbox ]]; then
  xrandr --setmonitor tiny 1/1x1/1+0+0 screen || ls_fail "xrandr cannot set a 1 x 1 monitor"
  xrandr --listmonitors >"$LS_ARTIFACTS/monitors-1x1.txt"
  xdotool mousemove --sync 0 0
  # Centred on the whole 1280 x 1024 screen.
  centred="395 419 490x185"
  ls_start_keyboard
  stays_at "$centred" "a start with a 1 x 1 monitor"
  type_key 0 "with a 1 x 1 monitor"

  read -r x y < <(ks_help_point)
  ls_click "$x" "$y"
  ls_wait_for 10 "the help size 520x640" _ls_keyboard_at_size 520x640 ||
    ls_fail "help with a 1 x 1 monitor gives $(ls_size)"
  read -r x1 y1 x2 y2 < <(ks_help_close_box)
  ls_click $(((x1 + x2) / 2)) $(((y1 + y2) / 2))
  ls_wait_for 10 "the keyboard size 490x185" _ls_keyboard_at_size 490x185 || ls_fail "closing help gives $(ls_size)"

  xdotool windowmove "$LS_KEYBOARD_XID" 100 100 2>/dev/null
  ls_wait_for 5 "the keyboard moved" _ls_at "100 100 490x185" || ls_fail "the keyboard did not move to 100 100"
  xdotool mousemove --sync 0 0
  later_start
  stays_at "100 100 490x185" "a later start on the keyboard's own screen"
  # Off the screen (where an unplugged monitor leaves a window), a later start brings it back.
  xdotool windowmove "$LS_KEYBOARD_XID" 1500 1200 2>/dev/null
  ls_wait_for 5 "the keyboard moved" _ls_at "1500 1200 490x185" || ls_fail "the keyboard did not move off the screen"
  later_start
  stays_at "$centred" "a later start with a 1 x 1 monitor"

  # Back to the real monitor, then a 10 x 10 one set while the keyboard runs.
  xrandr --delmonitor tiny || ls_fail "xrandr cannot delete the 1 x 1 monitor"
  xrandr --setmonitor tiny 10/3x10/3+0+0 screen || ls_fail "xrandr cannot set a 10 x 10 monitor"
  xrandr --listmonitors >"$LS_ARTIFACTS/monitors-10x10.txt"
  stays_at "$centred" "a 10 x 10 monitor set while it runs"
  type_key 9 "with a 10 x 10 monitor"

  xrandr --delmonitor tiny || ls_fail "xrandr cannot delete the 10 x 10 monitor"
fi

# A 1 x 1 monitor where the pointer is, beside a real one: the real one serves (centred on the
# 640-wide left monitor), at start and when a later start summons the keyboard.
xrandr --setmonitor left 640/169x1024/271+0+0 screen && xrandr --setmonitor tiny 1/1x1/1+900+500 none ||
  ls_fail "xrandr cannot set a real and a tiny monitor"
xrandr --listmonitors >"$LS_ARTIFACTS/monitors-left-and-1x1.txt"
sleep 0.5
xdotool mousemove --sync 900 500
if [[ -z "$LS_KEYBOARD_PID" ]]; then
  ls_start_keyboard
  stays_at "75 419 490x185" "a start with the pointer on a 1 x 1 monitor beside a real one"
fi
# Without a window manager the keyboard can stand beside the real monitor, on none: a later start
# must find it one. openbox keeps it on the real monitor, where a later start must leave it.
if [[ "${1:-}" != openbox ]]; then
  xdotool windowmove "$LS_KEYBOARD_XID" 700 600 2>/dev/null
  ls_wait_for 5 "the keyboard moved" _ls_at "700 600 490x185" || ls_fail "the keyboard did not move to 700 600"
fi
xdotool mousemove --sync 900 500
later_start
stays_at "75 419 490x185" "a later start with the pointer on a 1 x 1 monitor beside a real one"
type_key 2 "beside a 1 x 1 monitor"
import -window root "$LS_ARTIFACTS/beside-1x1.png" 2>/dev/null
ls_pass
