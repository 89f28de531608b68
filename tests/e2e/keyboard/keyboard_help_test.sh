#!/usr/bin/env bash
# The help panel on a screen too short for it to grow downwards from the centred keyboard
# (the display size and scaling come from the test's registration): "?" switches the window to
# the help geometry wholly inside the work area, moved up and/or left only as far as needed and
# no taller than the work area; a second "?" changes nothing; "Fermer", clicked where it is
# drawn, brings back 490 x 185 with the keys where the keyboard stood. Once the help window has
# been dragged, closing keeps its top-left. The editor keeps the focus throughout.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1

if [[ -n "${DORVANEX_WINE_SCREEN:-}" ]]; then
  e2e_assert_eq "${DORVANEX_WINE_SCREEN/x/ }" "$(e2e_probe_value screen dpi)" "the display's size"
fi
# Left of the keyboard's centred place and of the help window that grows from it, so that a
# click into the editor lands on the editor.
ks_start_editor --x 10 --y 100 --width 240 --height 250
ks_start_keyboard
ks_focus_editor
read -r work_left work_top work_right work_bottom < <(e2e_probe_value workarea dpi)
[[ "$work_bottom" =~ ^[0-9]+$ ]] || e2e_fail "the probe reports no work area"
e2e_log "work area $work_left $work_top $work_right $work_bottom, scale $KS_SCALE"
start_x=$KS_X start_y=$KS_Y

# The help window's physical size: 520 x 640 logical at this scale, no larger than the work area.
read -r help_w help_h < <(awk -v s="$KS_SCALE" -v ww=$((work_right - work_left)) -v wh=$((work_bottom - work_top)) \
  'BEGIN { w = int(520 * s + 1e-9); h = int(640 * s + 1e-9); printf "%d %d\n", (w < ww ? w : ww), (h < wh ? h : wh) }')
read -r key_w key_h < <(awk -v s="$KS_SCALE" 'BEGIN { printf "%d %d\n", int(490 * s + 1e-9), int(185 * s + 1e-9) }')
# Where a window of W x H whose top-left was X,Y ends up: moved only as far as the work area needs.
fitted() {
  local x=$1 y=$2 w=$3 h=$4
  ((x > work_right - w)) && x=$((work_right - w))
  ((x < work_left)) && x=$work_left
  ((y > work_bottom - h)) && y=$((work_bottom - h))
  ((y < work_top)) && y=$work_top
  echo "$x $y"
}

rect_is() { ks_read_rect && [[ "$KS_X $KS_Y $KS_W $KS_H" == "$1" ]]; }
expect_rect() {
  e2e_wait_for 10 "the window to stand at $1" rect_is "$1" ||
    e2e_fail "$2: the window stands at $KS_X $KS_Y $KS_W $KS_H, not $1 (x y width height)"
}
inside_work_area() {
  ((KS_X >= work_left && KS_Y >= work_top && KS_X + KS_W <= work_right && KS_Y + KS_H <= work_bottom)) ||
    e2e_fail "$1: the window ($KS_X $KS_Y $KS_W $KS_H) is not inside the work area"
}

# A crop of the window that stays the same over two looks (animations have ended), with the
# pointer away from the window so that no hover colours it.
settled_crop() {
  local name=$1 previous="$E2E_ARTIFACTS/$1.previous.png"
  ks_pointer_away
  _same_twice() {
    ks_crop_window "$name" && [[ -f "$previous" ]] &&
      [[ "$(compare -metric AE "$E2E_ARTIFACTS/$name.png" "$previous" null: 2>&1)" == 0 ]] && return 0
    cp "$E2E_ARTIFACTS/$name.png" "$previous" 2>/dev/null
    sleep 0.2
    return 1
  }
  rm -f "$previous"
  e2e_wait_for 10 "the window's pixels to settle" _same_twice || e2e_fail "the window never stops changing"
  rm -f "$previous"
}

is_colour() { [[ "${1,,}" == "${2,,}" ]]; }
key_face_at_first_key() {
  local x y
  read -r x y < <(_ks_to_screen 20 52)
  is_colour "$(ks_pixel "$x" "$y")" "#CCCCCC"
}

# Clicks "Fermer" where the screen shows it: the button's red must be drawn at its left end,
# inside the screen, before the click goes to its centre.
click_fermer() {
  local x1 y1 x2 y2 colour
  read -r x1 y1 x2 y2 < <(ks_help_close_box)
  ((x1 >= work_left && y1 >= work_top && x2 <= work_right && y2 <= work_bottom)) ||
    e2e_fail "$1: the help panel's close button ($x1 $y1 $x2 $y2) is not inside the work area"
  ks_pointer_away
  colour=$(ks_pixel $((x1 + 4)) $(((y1 + y2) / 2)))
  is_colour "$colour" "#C0392B" || e2e_fail "$1: no close button drawn at $x1 $y1 $x2 $y2 (pixel $colour)"
  e2e_click $(((x1 + x2) / 2)) $(((y1 + y2) / 2))
}

open_help() {
  local x y
  read -r x y < <(ks_help_point)
  e2e_click "$x" "$y"
}

key_face_at_first_key || e2e_fail "no key face where the first key stands"
open_help
read -r help_x help_y < <(fitted "$start_x" "$start_y" "$help_w" "$help_h")
expect_rect "$help_x $help_y $help_w $help_h" "after ?"
inside_work_area "after ?"
key_face_at_first_key && e2e_fail "the keys are still shown with the help panel open"
settled_crop help-once
e2e_screenshot help-screen

# "?" again: the same state and geometry; nothing visible changes.
open_help
sleep 0.5 # the same picture must still be there once anything the click started has run
settled_crop help-twice
e2e_assert_eq "$help_x $help_y $help_w $help_h" "$KS_X $KS_Y $KS_W $KS_H" "the window after ? twice"
e2e_assert_eq 0 "$(compare -metric AE "$E2E_ARTIFACTS/help-once.png" "$E2E_ARTIFACTS/help-twice.png" null: 2>&1)" \
  "pixels that differ between ? once and twice"

click_fermer "after ?"
expect_rect "$start_x $start_y $key_w $key_h" "after Fermer"
e2e_wait_for 5 "the keys to be drawn again" key_face_at_first_key || e2e_fail "the keys did not come back"
ks_editor_focused || e2e_fail "the editor lost the focus to the help panel"

# Help again, then the help window dragged left by its caption: closing keeps its top-left.
open_help
expect_rect "$help_x $help_y $help_w $help_h" "after ? a second time"
settled_crop help
read -r x y < <(ks_caption_point)
shift_x=$(((help_x - work_left) < 200 ? -(help_x - work_left) : -200))
((shift_x < -20)) || e2e_fail "no room left of the help window to drag it"
ks_drag "$x" "$y" $((x + shift_x)) "$y" || e2e_fail "xdotool failed to drag the caption"
moved() { ks_read_rect && ((KS_X == help_x + shift_x)); }
e2e_wait_for 5 "the help window to follow the drag" moved || e2e_fail "the caption drag left the window at $KS_X $KS_Y"
dragged_x=$KS_X dragged_y=$KS_Y
click_fermer "after the drag"
read -r x y < <(fitted "$dragged_x" "$dragged_y" "$key_w" "$key_h")
expect_rect "$x $y $key_w $key_h" "after Fermer on the dragged help window"
settled_crop keyboard-after-help
key_face_at_first_key || e2e_fail "the keys did not come back after the drag"
ks_editor_focused || e2e_fail "the editor lost the focus"
e2e_pass
