#!/usr/bin/env bash
# One keyboard per user and display, on two monitors (RandR monitors set with xrandr): a later
# start leaves the running keyboard where it was dragged while the pointer is on its monitor,
# brings it to the monitor under the pointer, centred there, from the other one, leaves the
# editor's focus alone and exits with 0; two starts at once leave one keyboard; after a kill -9
# of the keyboard (nothing left to clean up) a new start opens one again, and a start after it
# hands over to the new one; a start stopped before it showed anything holds back no other.
#
#   linux_single_instance_test.sh [openbox]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
command -v xrandr >/dev/null || ls_fail "xrandr is not installed (scripts/setup.sh installs it)"

ls_start_display "$@"
# Two monitors side by side, listed before the whole screen's own: 640 x 1024 each.
xrandr --setmonitor left 640/169x1024/271+0+0 none && xrandr --setmonitor right 640/169x1024/271+640+0 none ||
  ls_fail "xrandr cannot set the monitors"
ls_start_editor mousepad
focus_before=$(ls_focus)
active_before=$(ls_active_window)

# The keyboard's place centred on a 640-wide monitor starting at X (490 x 185 at 96 dpi).
on_left="75 419"
on_right="715 419"
_ls_at() { ls_read_rect && [[ "$KS_X $KS_Y" == "$1" ]]; }
keyboards() { xdotool search --onlyvisible --name '^Dorvanex$' 2>/dev/null | wc -l; }

window_pid() { xprop -id "$1" _NET_WM_PID 2>/dev/null | sed -n 's/.* = \([0-9]*\)$/\1/p'; }

# A later start in the foreground; sets LATER_CODE and LATER_OUT.
later_start() {
  LATER_OUT=$(timeout 30 "$DORVANEX_APP_DIR/pelvorin" 2>"$LS_ARTIFACTS/later.err")
  LATER_CODE=$?
}

xdotool mousemove --sync 200 700
ls_start_keyboard
first_pid=$LS_KEYBOARD_PID first_xid=$LS_KEYBOARD_XID
ls_wait_for 5 "the keyboard on the left monitor" _ls_at "$on_left" || ls_fail "the keyboard opened at $KS_X,$KS_Y"

# Dragged into the left monitor's bottom-left corner, the keyboard stays there when a later start
# comes with the pointer elsewhere on that monitor: the start ends only once the keyboard has
# answered, after any move.
read -r cx cy < <(ks_caption_point)
ls_drag "$cx" "$cy" $((cx + 10 - KS_X)) $((cy + 1024 - 10 - 185 - KS_Y))
# A frame's border may shift the drop by a pixel or two: the place is read once it is still.
_ls_cornered() {
  ls_read_rect && ((KS_X <= 20 && KS_Y >= 819)) && local before="$KS_X $KS_Y" && sleep 0.2 && ls_read_rect &&
    [[ "$before" == "$KS_X $KS_Y" ]]
}
ls_wait_for 5 "the keyboard in the left monitor's corner" _ls_cornered ||
  ls_fail "the dragged keyboard stands at $KS_X,$KS_Y, not near 10,829"
in_corner="$KS_X $KS_Y"
ls_log "dragged to $in_corner"
xdotool mousemove --sync 500 200
later_start
ls_assert_eq 0 "$LATER_CODE" "the exit code of a start with the pointer on the keyboard's monitor"
grep -q "already open" <<<"$LATER_OUT" || ls_fail "the later start said '$LATER_OUT'"
ls_read_rect
ls_assert_eq "$in_corner" "$KS_X $KS_Y" "the keyboard's place after a start on its own monitor (centred is $on_left)"
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus after a start on the keyboard's monitor"

# The pointer on the right monitor: the later start sends the keyboard there, centred, and ends.
xdotool mousemove --sync 1000 300
later_start
ls_assert_eq 0 "$LATER_CODE" "the later start's exit code"
grep -q "already open" <<<"$LATER_OUT" || ls_fail "the later start said '$LATER_OUT'"
ls_wait_for 5 "the keyboard on the right monitor" _ls_at "$on_right" ||
  ls_fail "the summoned keyboard stands at $KS_X,$KS_Y, not $on_right"
ls_assert_eq 1 "$(keyboards)" "keyboard windows after the later start"
ls_assert_eq "$first_xid" "$(xdotool search --onlyvisible --name '^Dorvanex$' | head -n1)" "the keyboard's window"
ls_assert_eq "$first_pid" "$(window_pid "$first_xid")" "the keyboard's process"
kill -0 "$first_pid" 2>/dev/null || ls_fail "the first keyboard ended"
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus after the summons"
ls_assert_eq "$active_before" "$(ls_active_window)" "_NET_ACTIVE_WINDOW after the summons"
# Back to the left: the rule is the pointer's monitor each time, not a toggle.
xdotool mousemove --sync 300 900
later_start
ls_assert_eq 0 "$LATER_CODE" "the exit code of a start with the pointer on the left"
ls_wait_for 5 "the keyboard back on the left monitor" _ls_at "$on_left" || ls_fail "it stands at $KS_X,$KS_Y"

# Killed outright, the keyboard leaves nothing behind: a new start shows a keyboard.
kill -9 "$first_pid"
ls_exit_code "$first_pid" 10
ls_assert_eq 137 "$LS_EXIT_CODE" "the exit code of the killed keyboard"
ls_start_keyboard
second_pid=$LS_KEYBOARD_PID
ls_assert_eq "$second_pid" "$(window_pid "$LS_KEYBOARD_XID")" "the shown keyboard's process"
xdotool mousemove --sync 1000 300
later_start
ls_assert_eq 0 "$LATER_CODE" "the exit code of a start beside the new keyboard"
ls_wait_for 5 "the new keyboard on the right monitor" _ls_at "$on_right" || ls_fail "it stands at $KS_X,$KS_Y"
ls_assert_eq 1 "$(keyboards)" "keyboard windows beside the new keyboard"

# Two starts at the same moment: one keyboard stays, the other start ends with 0.
kill "$second_pid"
ls_exit_code "$second_pid" 10
ls_assert_eq 0 "$LS_EXIT_CODE" "the exit code of the keyboard ended by SIGTERM"
ls_start together_a "$DORVANEX_APP_DIR/pelvorin"
pid_a=$LS_LAST_PID
ls_start together_b "$DORVANEX_APP_DIR/pelvorin"
pid_b=$LS_LAST_PID
_one_left() { ! kill -0 "$pid_a" 2>/dev/null || ! kill -0 "$pid_b" 2>/dev/null; }
ls_wait_for 30 "one of two starts at once to end" _one_left || ls_fail "both starts at once run on"
if kill -0 "$pid_a" 2>/dev/null; then ended=$pid_b running=$pid_a; else ended=$pid_a running=$pid_b; fi
ls_exit_code "$ended" 10
ls_assert_eq 0 "$LS_EXIT_CODE" "the exit code of the start that gave way"
_one_keyboard() { [[ "$(keyboards)" == 1 ]]; }
ls_wait_for 10 "the remaining keyboard's window" _one_keyboard ||
  ls_fail "$(keyboards) keyboard windows after two starts at once"
sleep 0.5
ls_assert_eq 1 "$(keyboards)" "keyboard windows a moment after two starts at once"
kill -0 "$running" 2>/dev/null || ls_fail "no keyboard runs after two starts at once"
ls_assert_eq "$running" "$(window_pid "$(xdotool search --onlyvisible --name '^Dorvanex$' | head -n1)")" \
  "the process of the keyboard left after two starts at once"
kill "$running"
ls_exit_code "$running" 10

# A start stopped at once (before its window could show) holds nothing: a later start shows its
# own keyboard, and the first, let go, hands over to that one.
ls_start stopped "$DORVANEX_APP_DIR/pelvorin"
stopped_pid=$LS_LAST_PID
kill -STOP "$stopped_pid"
ls_start_keyboard
shown_pid=$LS_KEYBOARD_PID
kill -CONT "$stopped_pid"
ls_exit_code "$stopped_pid" 20
ls_assert_eq 0 "$LS_EXIT_CODE" "the exit code of the start let go after another keyboard showed"
grep -q "already open" "$LS_ARTIFACTS/stopped.log" ||
  ls_fail "the start let go said: $(cat "$LS_ARTIFACTS/stopped.log")"
ls_assert_eq 1 "$(keyboards)" "keyboard windows after the start let go"
ls_assert_eq "$shown_pid" "$(window_pid "$(xdotool search --onlyvisible --name '^Dorvanex$' | head -n1)")" \
  "the process of the keyboard left after the start let go"
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus at the end"
ls_pass
