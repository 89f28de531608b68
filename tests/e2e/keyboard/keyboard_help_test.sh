#!/usr/bin/env bash
# The help panel: "?" switches the window to 520 x 640 with the panel in place of the keys, a
# second "?" changes nothing, and the panel's close button brings back 490 x 185 with the keys;
# the editor keeps the focus. At 1280 x 1024 the centred keyboard's panel reaches below the
# screen (it grows downwards from the keyboard's place), so its close button is clicked in the
# part that is on the screen; then, with the keyboard dragged to the top, the whole panel is
# shot for the artefacts.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1

ks_start_editor
ks_start_keyboard
ks_focus_editor
read -r screen_w screen_h < <(e2e_probe_value screen dpi)
start_x=$KS_X start_y=$KS_Y

size_is() { ks_read_rect && [[ "$KS_W $KS_H" == "$1" ]]; }
expect_size() {
  e2e_wait_for 10 "the window to measure $1" size_is "$1" || e2e_fail "$2: the window measures $KS_W $KS_H, not $1"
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

key_face_at_first_key() {
  local x y
  read -r x y < <(_ks_to_screen 20 52)
  [[ "$(ks_pixel "$x" "$y")" == "#CCCCCC" || "$(ks_pixel "$x" "$y")" == "#cccccc" ]]
}

# Clicks the help panel's close button in its part on the screen.
click_help_close() {
  local x1 y1 x2 y2
  read -r x1 y1 x2 y2 < <(ks_help_close_box)
  ((y2 > screen_h - 1)) && y2=$((screen_h - 1))
  ((x2 > screen_w - 1)) && x2=$((screen_w - 1))
  ((y2 - y1 >= 4 && x2 - x1 >= 4)) || e2e_fail "the help panel's close button is off the screen ($x1 $y1 $x2 $y2)"
  e2e_click $(((x1 + x2) / 2)) $(((y1 + y2) / 2))
}

key_face_at_first_key || e2e_fail "no key face where the first key stands"
read -r x y < <(ks_help_point)
e2e_click "$x" "$y"
expect_size "520 640" "after ?"
e2e_assert_eq "$start_x $start_y" "$KS_X $KS_Y" "the window's origin after ?"
key_face_at_first_key && e2e_fail "the keys are still shown with the help panel open"
settled_crop help-once
e2e_screenshot help-screen

# "?" again: the same state and geometry; nothing visible changes.
read -r x y < <(ks_help_point)
e2e_click "$x" "$y"
sleep 0.5 # the same picture must still be there once anything the click started has run
settled_crop help-twice
e2e_assert_eq "520 640" "$KS_W $KS_H" "the window's size after ? twice"
e2e_assert_eq 0 "$(compare -metric AE "$E2E_ARTIFACTS/help-once.png" "$E2E_ARTIFACTS/help-twice.png" null: 2>&1)" \
  "pixels that differ between ? once and twice"

click_help_close
expect_size "490 185" "after the help panel's close button"
e2e_wait_for 5 "the keys to be drawn again" key_face_at_first_key || e2e_fail "the keys did not come back"
ks_editor_focused || e2e_fail "the editor lost the focus to the help panel"

# The whole panel, for the artefacts: the keyboard dragged to the top of the screen first.
read -r x y < <(ks_caption_point)
ks_drag "$x" "$y" "$x" $((y - KS_Y + 10)) || e2e_fail "xdotool failed to drag the caption"
e2e_wait_for 5 "the keyboard to reach the top" bash -c "[[ \"\$(wine \"\$DORVANEX_PROBE\" window '$KS_TITLE' | sed -n 's/^rect=[0-9-]* //p' | cut -d' ' -f1)\" -lt 20 ]]" ||
  e2e_fail "the caption drag did not move the keyboard to the top"
ks_read_rect
read -r x y < <(ks_help_point)
e2e_click "$x" "$y"
expect_size "520 640" "after ? at the top"
settled_crop help
click_help_close
expect_size "490 185" "after closing the help panel at the top"
settled_crop keyboard-after-help
ks_editor_focused || e2e_fail "the editor lost the focus"
e2e_pass
