#!/usr/bin/env bash
# The keyboard types into Wine's own notepad, a program that is not ours: a click into its
# text, then a few keys; its edit control holds the letters and keeps the focus. Notepad
# covers the keyboard's place, which the keyboard, always on top, stays above. The last letter
# stays on the clipboard, marked for clipboard history and the cloud clipboard to leave alone,
# and a paste by hand still brings it.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1

notepad="Untitled - Notepad" # its title under Wine 8
e2e_start notepad wine notepad
notepad_xid=$(e2e_wait_window "$notepad" 30) || e2e_fail "notepad did not appear"
ks_start_keyboard

# A point in notepad's text that the keyboard does not cover.
read -r nx ny nw nh < <(e2e_window_geometry "$notepad_xid")
((ny + 100 < KS_Y)) || e2e_fail "notepad ($nx $ny $nw $nh) leaves no room above the keyboard"
e2e_click $((nx + 100)) $((ny + 100))
focused() { [[ "$(e2e_probe_value focused focus "$notepad")" == 1 ]]; }
e2e_wait_for 10 "notepad's edit control to have the focus" focused || e2e_fail "notepad never got the focus"
e2e_assert_eq 0 "$(e2e_probe_value z window "$KS_TITLE")" "the keyboard's place in the Z order over notepad"

keys=(1 8 13 20 23)
expected=""
for k in "${keys[@]}"; do
  ks_click_key "$k"
  expected+=${KS_LETTERS[k]}
  text_is() { [[ "$(e2e_edit_text "$notepad")" == "$expected" ]]; }
  e2e_wait_for 10 "'$expected' in notepad" text_is ||
    e2e_fail "notepad holds '$(e2e_edit_text "$notepad")', expected '$expected'"
done
focused || e2e_fail "notepad lost the focus to the keyboard"
e2e_assert_eq "ŧ" "$(e2e_clipboard_text)" "the clipboard after the keys"

# Read by another process, as clipboard history would: the text and the three markers, each
# one DWORD of 0.
e2e_clipboard_format CF_UNICODETEXT >/dev/null || e2e_fail "no CF_UNICODETEXT on the clipboard: $(e2e_probe clipboard-formats)"
for marker in ExcludeClipboardContentFromMonitorProcessing CanIncludeInClipboardHistory CanUploadToCloudClipboard; do
  e2e_assert_eq "4 0" "$(e2e_clipboard_format "$marker")" "the clipboard's $marker (bytes and value)"
done

# The marked letter is still what a Ctrl+V by hand pastes. Without a window manager X sends
# keys to the window under the pointer: back over notepad's text first.
xdotool mousemove --sync $((nx + 100)) $((ny + 100)) || e2e_fail "xdotool cannot move the pointer"
e2e_key ctrl+v
expected+="ŧ"
e2e_wait_for 10 "'$expected' in notepad after Ctrl+V" text_is ||
  e2e_fail "after Ctrl+V notepad holds '$(e2e_edit_text "$notepad")', expected '$expected'"
e2e_pass
