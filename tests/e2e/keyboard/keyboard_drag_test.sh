#!/usr/bin/env bash
# Dragging the keyboard by its caption: the window moves by exactly the pointer's distance
# (the point pressed stays under the pointer), a press without motion moves nothing, the
# editor keeps the focus, and the keys work at the new place.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1

ks_start_editor
ks_start_keyboard
ks_focus_editor

moved_to() { ks_read_rect && [[ "$KS_X $KS_Y" == "$1" ]]; }

# DX DY, and whether xdotool takes small steps (a real hand) or one jump.
cases=("100 -200 steps" "-250 150 steps" "40 30 jump" "0 0 steps")
for c in "${cases[@]}"; do
  read -r dx dy how <<<"$c"
  ks_read_rect
  want="$((KS_X + dx)) $((KS_Y + dy))"
  read -r x y < <(ks_caption_point)
  if [[ "$how" == steps ]]; then
    ks_drag "$x" "$y" $((x + dx)) $((y + dy)) || e2e_fail "xdotool failed to drag"
  else
    ks_drag "$x" "$y" $((x + dx)) $((y + dy)) 1 || e2e_fail "xdotool failed to drag"
  fi
  e2e_wait_for 5 "the window at $want" moved_to "$want" ||
    e2e_fail "a drag by $dx,$dy ($how) left the window at $KS_X $KS_Y, expected $want"
  e2e_assert_eq "490 185" "$KS_W $KS_H" "the window's size after a drag by $dx,$dy"
  ks_editor_focused || e2e_fail "the editor lost the focus to a drag by $dx,$dy"
  [[ "$(e2e_probe_value foreground window "$KS_TITLE")" == 0 ]] || e2e_fail "a drag activated the keyboard"
done

# The keys follow the window.
ks_click_key 9
ks_click_key 14
text_is() { [[ "$(ks_editor_text)" == "$1" ]]; }
e2e_wait_for 10 "the two letters in the editor" text_is "ŋÉ" ||
  e2e_fail "after the drags the keys typed '$(ks_editor_text)', expected 'ŋÉ'"
e2e_pass
