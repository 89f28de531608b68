#!/usr/bin/env bash
# The keyboard after start: shown only once drawn and only at its keyboard size, centred on
# the work area, caption-less (the client area is the whole window), not resizable, always on
# top, a no-activate tool window, its title bar and keys drawn; "X" takes the window away and
# ends the program with exit code 0.
# Prints the time from the process start to the visible window.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1

read -r work_x work_y work_w work_h < <(wine "$DORVANEX_KEYBOARD_WATCH" workarea | sed -n 's/^workarea=//p')
[[ -n "${work_h:-}" ]] || e2e_fail "keyboard_watch could not read the work area"

ks_start_keyboard --watch
watch_log="$E2E_ARTIFACTS/keyboard_watch.log"
window=$(e2e_probe window "$KS_TITLE") || e2e_fail "the probe cannot see the keyboard"
value() { sed -n "s/^$1=//p" <<<"$window"; }

e2e_assert_eq "490 185" "$KS_W $KS_H" "window size at 96 DPI"
e2e_assert_eq "490 185" "$(value client)" "client size (no native caption or frame)"
e2e_assert_eq 1 "$(value visible)" "visible"
e2e_assert_eq 0 "$(value sizingframe)" "sizing frame"
e2e_assert_eq 00 "$(value maximized)$(value minimized)" "maximised, minimised"
e2e_assert_eq 1 "$(value topmost)" "always on top"
e2e_assert_eq 1 "$(value noactivate)" "WS_EX_NOACTIVATE"
e2e_assert_eq 1 "$(value toolwindow)" "WS_EX_TOOLWINDOW"
e2e_assert_eq 0 "$(value z)" "place in the Z order"

# Centred on the work area; the centre of an odd extent may round either way.
within_one() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d <= 1 && d >= -1) }'; }
want_x=$(awk -v x="$work_x" -v w="$work_w" -v k="$KS_W" 'BEGIN { print x + (w - k) / 2 }')
want_y=$(awk -v y="$work_y" -v h="$work_h" -v k="$KS_H" 'BEGIN { print y + (h - k) / 2 }')
within_one "$KS_X" "$want_x" && within_one "$KS_Y" "$want_y" ||
  e2e_fail "window at $KS_X,$KS_Y, not centred on the work area $work_x $work_y $work_w $work_h ($want_x,$want_y)"

# Drawn by the interface up to the window's edges: no native caption or border is painted.
ks_crop_window keyboard
expect_pixel() {
  local lx=$1 ly=$2 want=$3 what=$4 x y got
  read -r x y < <(_ks_to_screen "$lx" "$ly")
  got=$(ks_pixel "$x" "$y")
  [[ "${got,,}" == "${want,,}" ]] || e2e_fail "$what at logical $lx,$ly: expected $want, got ${got:-nothing}"
}
expect_pixel 2 2 "#444444" "title bar in the top-left corner"
expect_pixel 487 29 "#444444" "title bar in the top-right corner"
expect_pixel 2 182 "#757575" "window background in the bottom-left corner"
expect_pixel 20 52 "#cccccc" "face of the first key"
expect_pixel 440 11 "#34495e" "the idle help button"
expect_pixel 476 11 "#c0392b" "the idle close button"

# A hovered key is repainted alone and reaches the screen: it brightens, its neighbour stays.
pixel_is() { local got; got=$(ks_pixel "$1" "$2"); [[ "${got,,}" == "${3,,}" ]]; }
read -r hx hy < <(_ks_to_screen 20 52)
xdotool mousemove --sync "$hx" "$hy" || e2e_fail "xdotool could not move the pointer onto the first key"
e2e_wait_for 10 "the hovered key to brighten" pixel_is "$hx" "$hy" "#e0e0e0" ||
  e2e_fail "the hovered first key does not show #e0e0e0 (got $(ks_pixel "$hx" "$hy"))"
expect_pixel 80 52 "#cccccc" "face of the second key while the first is hovered"
expect_pixel 2 2 "#444444" "title bar while a key is hovered"
ks_crop_window keyboard-hovered
ks_pointer_away
e2e_wait_for 10 "the key to return to idle" pixel_is "$hx" "$hy" "#cccccc" ||
  e2e_fail "the first key stays $(ks_pixel "$hx" "$hy") after the pointer left"

# Every state the window went through while starting: never shown at another size.
e2e_wait_for 10 "the start-up watch to end" grep -q '^state' "$watch_log"
shown_ms=$(sed -n 's/^shown //p' "$watch_log" | head -n1)
[[ -n "$shown_ms" ]] || e2e_fail "keyboard_watch never saw the window visible"
while read -r _ ms exists visible rect; do
  if [[ "$visible" == visible=1 && "$rect" != "rect=$KS_X $KS_Y 490 185" ]]; then
    e2e_fail "at $ms ms the window was visible as '$rect', not at its place and size;" \
      "the keyboard's own output: $(grep -v '^state' "$watch_log" | tr '\n' '|')"
  fi
done < <(grep '^state' "$watch_log")

# "X" takes the window off the screen and out of the system; the program ends with 0.
read -r x y < <(ks_close_point)
e2e_click "$x" "$y"
# Gone for a person (nothing on the screen) and for the system (the probe's "not found", 2).
_ks_keyboard_gone() {
  local status=0
  e2e_find_window "$KS_TITLE" >/dev/null && return 1
  e2e_probe window "$KS_TITLE" >/dev/null 2>&1 || status=$?
  ((status == 2))
}
e2e_wait_for 30 "the keyboard window to go" _ks_keyboard_gone || e2e_fail "the keyboard window stayed after X"
code=0
e2e_wait_exit "$KS_PID" 30 || code=$?
e2e_assert_eq 0 "$code" "exit code after X"
e2e_assert_eq "exit 0" "$(tail -n1 "$watch_log")" "pelvorin's own exit code"

echo "figure: process start to visible window: ${shown_ms} ms"
e2e_pass
