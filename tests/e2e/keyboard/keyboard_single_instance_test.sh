#!/usr/bin/env bash
# One keyboard per session: two starts at once leave one window of one process (the other
# start ends with code 0); a later start leaves the keyboard where it was dragged on the
# pointer's monitor, brings it back centred there from off every screen (Wine shows one
# monitor: the rule between two is host_core_test's), never takes the editor's focus and ends
# with code 0; after the keyboard was killed outright (kill -9), a new start opens it again.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1
ks_require_program

readonly KEYBOARD_CLASS=DORVANEX_WINDOW
keyboard_windows() { e2e_probe_value count class-windows "$KEYBOARD_CLASS"; }
running() { kill -0 "$1" 2>/dev/null; }
one_ended() { ! running "$first" || ! running "$second"; }
text_is() { [[ "$(ks_editor_text)" == "$1" ]]; }

ks_start_editor

# --- two starts at once (a double double-click) ----------------------------------------------
e2e_start first wine "$DORVANEX_APP_DIR/pelvorin.exe"
first=$E2E_LAST_PID
e2e_start second wine "$DORVANEX_APP_DIR/pelvorin.exe"
second=$E2E_LAST_PID
e2e_wait_for 60 "the keyboard window to show" _ks_keyboard_up || e2e_fail "no keyboard window after two starts"
e2e_wait_for 60 "one of the two starts to end" one_ended || e2e_fail "both starts are still running"
if running "$first"; then KS_PID=$first ended=$second; else KS_PID=$second ended=$first; fi
code=0
e2e_wait_exit "$ended" 10 || code=$?
e2e_assert_eq 0 "$code" "exit code of the start that found a keyboard running"
running "$KS_PID" || e2e_fail "the keyboard's own process ended too"
e2e_assert_eq 1 "$(keyboard_windows)" "keyboard windows after two starts"
ks_read_scale || e2e_fail "the probe cannot read the DPI"
ks_read_rect || e2e_fail "the probe cannot read the keyboard's rectangle"
e2e_wait_for 10 "the keyboard's rectangle to settle" _ks_rect_settled || e2e_fail "the keyboard keeps moving"
centred="$KS_X $KS_Y"
keyboard_hwnd=$(e2e_probe_value hwnd window "$KS_TITLE")
e2e_log "two starts: one window at $centred, the other start ended with 0"

# --- a later start leaves the keyboard where the user dragged it on the pointer's monitor ----
ks_focus_editor
read -r x y < <(ks_caption_point)
# Into the screen's top-left corner, 10 pixels from its edges.
ks_drag "$x" "$y" $((x + 10 - KS_X)) $((y + 10 - KS_Y)) || e2e_fail "xdotool failed to drag"
moved_away() { ks_read_rect && [[ "$KS_X $KS_Y" != "$centred" ]]; }
e2e_wait_for 5 "the keyboard to move away" moved_away || e2e_fail "the drag did not move the keyboard"
e2e_wait_for 10 "the dragged keyboard's rectangle to settle" _ks_rect_settled || e2e_fail "the keyboard keeps moving"
cornered="$KS_X $KS_Y"
ks_editor_focused || e2e_fail "the drag took the focus from the editor"
# A start with the pointer elsewhere on the same (the only) monitor, on neither window.
summon() {
  xdotool mousemove 1100 150 sleep 0.05
  e2e_start summons wine "$DORVANEX_APP_DIR/pelvorin.exe"
  code=0
  e2e_wait_exit "$E2E_LAST_PID" 60 || code=$?
  e2e_assert_eq 0 "$code" "exit code of a start while the keyboard runs"
}
summon
# The later start ends once it has posted the summons, which the keyboard takes within
# milliseconds: a move would show by now.
sleep 1
ks_read_rect || e2e_fail "the probe cannot read the keyboard's rectangle"
e2e_assert_eq "$cornered" "$KS_X $KS_Y" "the keyboard's place after a start on its own monitor (centred is $centred)"
e2e_assert_eq 1 "$(keyboard_windows)" "keyboard windows after the summons"
e2e_assert_eq "$keyboard_hwnd" "$(e2e_probe_value hwnd window "$KS_TITLE")" "the window after the summons (the same one)"
ks_editor_focused || e2e_fail "the summons took the focus from the editor"
e2e_log "summons on the keyboard's own monitor: it stays at $cornered"

# --- from off every screen (as a monitor unplugged leaves it) it comes back under the pointer --
e2e_probe move "$KS_TITLE" -3000 -3000 >/dev/null || e2e_fail "the probe cannot move the keyboard"
off_screen() { ks_read_rect && [[ "$KS_X $KS_Y" == "-3000 -3000" ]]; }
e2e_wait_for 5 "the keyboard off the screen" off_screen || e2e_fail "the keyboard stands at $KS_X $KS_Y"
summon
back_centred() { ks_read_rect && [[ "$KS_X $KS_Y" == "$centred" ]]; }
e2e_wait_for 10 "the keyboard centred again at $centred" back_centred ||
  e2e_fail "the keyboard stayed at $KS_X $KS_Y (moved off the screen), expected it centred at $centred"
e2e_assert_eq "490 185" "$(awk -v w="$KS_W" -v h="$KS_H" -v s="$KS_SCALE" 'BEGIN { printf "%d %d", w / s + 0.5, h / s + 0.5 }')" \
  "the keyboard's logical size after the summons"
e2e_assert_eq 1 "$(keyboard_windows)" "keyboard windows after the summons"
e2e_assert_eq "$keyboard_hwnd" "$(e2e_probe_value hwnd window "$KS_TITLE")" "the window after the summons (the same one)"
running "$KS_PID" || e2e_fail "the running keyboard ended"
ks_editor_focused || e2e_fail "the summons took the focus from the editor: $(e2e_probe focus "$KS_EDITOR_TITLE" | tr "\n" " ") foreground: $(e2e_probe_value title foreground)"
e2e_assert_eq 0 "$(e2e_probe_value foreground window "$KS_TITLE")" "the keyboard in the foreground after the summons"
ks_click_key 1
e2e_wait_for 10 "ɓ in the editor" text_is "ɓ" || e2e_fail "after the summons the key typed '$(ks_editor_text)'"
e2e_log "summons from off the screen: back at $centred, editor still focused, exit code 0"

# --- a killed keyboard does not block the next start ---------------------------------------------
kill -9 "$KS_PID"
wait "$KS_PID" 2>/dev/null
gone() { [[ "$(keyboard_windows)" == 0 ]]; }
e2e_wait_for 30 "the killed keyboard's window to go" gone || e2e_fail "the killed keyboard's window stayed"
ks_start_keyboard
e2e_assert_eq 1 "$(keyboard_windows)" "keyboard windows after a start that followed kill -9"
ks_focus_editor
ks_click_key 3
e2e_wait_for 10 "ɓɗ in the editor" text_is "ɓɗ" || e2e_fail "after kill -9 and a new start the key typed '$(ks_editor_text)'"
e2e_probe close "$KS_TITLE" >/dev/null || e2e_fail "cannot close the keyboard"
code=0
e2e_wait_exit "$KS_PID" 30 || code=$?
e2e_assert_eq 0 "$code" "exit code after closing the keyboard"
e2e_pass
