#!/usr/bin/env bash
# A letter is typed only into the window that had the focus when its key was clicked. With the
# focus in a window that ignores Ctrl+V, each letter waits for the one before to be pasted, so
# of fast clicks one letter is held back and the others are refused; the user then clicks into
# the editor and even presses a key there while the held-back letter waits: it may not reach the
# editor. Once nothing waits a key types its letter into the editor as before.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1
[[ -f "${DORVANEX_KEY_RECORDER:-}" ]] || e2e_fail "DORVANEX_KEY_RECORDER does not name key_recorder.exe"

readonly RECORDER_TITLE="Dorvanex key recorder"
recorder_log="$E2E_ARTIFACTS/recorder_keys.txt"
rm -f "$recorder_log"

ks_start_editor
ks_start_keyboard
# Beside the editor, clear of the keyboard.
e2e_start recorder wine "$DORVANEX_KEY_RECORDER" --log "$(e2e_windows_path "$recorder_log")" \
  --title "$RECORDER_TITLE" --x 750 --y 700 --width 300 --height 250
recorder_xid=$(e2e_wait_window "$RECORDER_TITLE" 30) || e2e_fail "the key recorder did not appear"

_foreground_is() { [[ "$(e2e_probe_value title foreground)" == "$1" ]]; }
read -r rx ry rw rh < <(e2e_window_geometry "$recorder_xid")
e2e_click $((rx + rw / 2)) $((ry + rh / 2))
e2e_wait_for 10 "the recorder to be the foreground window" _foreground_is "$RECORDER_TITLE" ||
  e2e_fail "the key recorder never became the foreground window"

# Ten quick clicks while the recorder has the focus.
keys=(0 3 5 8 10 13 15 18 20 22)
for index in "${keys[@]}"; do ks_click_key "$index"; done
_foreground_is "$RECORDER_TITLE" || e2e_fail "the recorder lost the foreground during the clicks"
ks_focus_editor
# A key pressed in the editor while a letter is still held back: at most one letter waits, so its
# letter is either refused at once, or comes after the held-back one and may reach the editor,
# its own window, if it comes soon enough after its click (the probe's reads of the clipboard
# below take each letter at once and so hurry it on).
ks_click_key 1

# Until nothing waits any more: the clipboard stands still for 1.5 s.
_clipboard_settled() {
  local before
  before=$(e2e_clipboard_text)
  sleep 1.5
  [[ "$(e2e_clipboard_text)" == "$before" ]]
}
e2e_wait_for 30 "the held-back letters to be done with" _clipboard_settled || e2e_fail "the clipboard kept changing"
after_queue=$(ks_editor_text)
[[ -z "$after_queue" || "$after_queue" == "${KS_LETTERS[1]}" ]] ||
  e2e_fail "the editor holds '$after_queue' after the queued letters: only ${KS_LETTERS[1]}, clicked there, may be in it"

pastes=$(grep -c '^down V$' "$recorder_log")
((pastes >= 1)) || e2e_fail "the recorder received no Ctrl+V: the first letter should have been typed into it"
((pastes < ${#keys[@]})) || e2e_fail "the recorder received all ${#keys[@]} Ctrl+V, some long after their clicks"

# The queue is empty: a key types into the editor again, exactly once.
ks_click_key 2
_editor_is() { [[ "$(ks_editor_text)" == "$1" ]]; }
e2e_wait_for 10 "the editor to hold ${after_queue}${KS_LETTERS[2]}" _editor_is "${after_queue}${KS_LETTERS[2]}" ||
  e2e_fail "the editor holds '$(ks_editor_text)', not '${after_queue}${KS_LETTERS[2]}'"
meanwhile=refused
[[ -n "$after_queue" ]] && meanwhile=typed
echo "figure: Ctrl+V typed into the window that ignores it: $pastes of ${#keys[@]}; the key clicked in the editor meanwhile: $meanwhile"
e2e_pass
