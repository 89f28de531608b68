#!/usr/bin/env bash
# At 150 % scaling (144 DPI) the keyboard measures 735 x 277 physical pixels, caption-less and
# centred, and its keys, at 1.5 times their places, type into the editor.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1
e2e_assert_eq 144 "$(e2e_probe_value logpixels dpi)" "the run's DPI"

ks_start_editor
ks_start_keyboard
ks_focus_editor
e2e_assert_eq "735 277" "$KS_W $KS_H" "window size at 150 %"
e2e_assert_eq "735 277" "$(e2e_probe_value client window "$KS_TITLE")" "client size at 150 %"
read -r screen_w screen_h < <(e2e_probe_value screen dpi)
awk -v x="$KS_X" -v y="$KS_Y" -v sw="$screen_w" -v sh="$screen_h" \
  'BEGIN { dx = x - (sw - 735) / 2; dy = y - (sh - 277) / 2; exit !(dx * dx <= 4 && dy * dy <= 4) }' ||
  e2e_fail "window at $KS_X,$KS_Y is not centred on the ${screen_w}x$screen_h screen"
ks_crop_window keyboard-150

for i in 0 7 16 23; do ks_click_key "$i"; done
text_is() { [[ "$(ks_editor_text)" == "$1" ]]; }
e2e_wait_for 10 "four letters in the editor" text_is "ƁñËŧ" ||
  e2e_fail "at 150 % the keys typed '$(ks_editor_text)', expected 'ƁñËŧ'"
e2e_pass
