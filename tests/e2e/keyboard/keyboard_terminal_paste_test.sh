#!/usr/bin/env bash
# The paste shortcut follows the focused window: the terminals that read Ctrl+V as a control
# character (mintty, PuTTY, KiTTY, told by their window classes) get Shift+Insert, any other
# window Ctrl+V. Fixture windows of those classes record the keys they receive; the fixture
# editor still gets its letter by Ctrl+V.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1
[[ -f "${DORVANEX_KEY_RECORDER:-}" ]] || e2e_fail "DORVANEX_KEY_RECORDER does not name key_recorder.exe"

ks_start_editor
ks_start_keyboard

_foreground_is() { [[ "$(e2e_probe_value title foreground)" == "$1" ]]; }
_log_lines() { [[ -f "$1" ]] && (($(wc -l <"$1") >= $2)); }

cases=(
  "mintty shift"
  "PuTTY shift"
  "KiTTY shift"
  "DorvanexKeyRecorder control"
)
shift_insert=$'down SHIFT\ndown INSERT\nup INSERT\nup SHIFT'
control_v=$'down CONTROL\ndown V\nup V\nup CONTROL'
slot=0
for c in "${cases[@]}"; do
  read -r class shortcut <<<"$c"
  title="Recorder $class"
  log="$E2E_ARTIFACTS/keys_$class.txt"
  rm -f "$log"
  # Side by side beside the editor, clear of the keyboard.
  x=$((720 + slot * 140))
  e2e_start "recorder_$class" wine "$DORVANEX_KEY_RECORDER" --log "$(e2e_windows_path "$log")" \
    --title "$title" --class "$class" --x "$x" --y 700 --width 130 --height 200
  e2e_wait_window "$title" 30 >/dev/null || e2e_fail "the $class recorder did not appear"
  e2e_click $((x + 65)) 800
  e2e_wait_for 10 "the $class recorder to be the foreground window" _foreground_is "$title" ||
    e2e_fail "the $class recorder never became the foreground window"
  ks_click_key $((slot * 5))
  e2e_wait_for 10 "the $class recorder to receive four keys" _log_lines "$log" 4 ||
    e2e_fail "the $class recorder received: $(tr '\n' ' ' <"$log")"
  sleep 0.5 # nothing more may follow
  if [[ "$shortcut" == shift ]]; then expected=$shift_insert; else expected=$control_v; fi
  e2e_assert_eq "$expected" "$(cat "$log")" "the keys the $class window received"
  slot=$((slot + 1))
done

ks_focus_editor
ks_click_key 7
_editor_is() { [[ "$(ks_editor_text)" == "$1" ]]; }
e2e_wait_for 10 "the editor to hold ${KS_LETTERS[7]}" _editor_is "${KS_LETTERS[7]}" ||
  e2e_fail "the editor holds '$(ks_editor_text)', not ${KS_LETTERS[7]}"
e2e_pass
