#!/usr/bin/env bash
# The 24 keys type the 24 letters into a real editor from Debian (mousepad, GTK; featherpad,
# Qt), with no window manager or under openbox, and the editor keeps the focus throughout; a
# press that slides off its key types nothing. Optionally in a layout without "v" (the
# keyboard then lends a spare keycode for the Ctrl+V).
#
#   linux_typing_test.sh EDITOR [openbox] [LAYOUT]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

editor=${1:?usage: linux_typing_test.sh mousepad|featherpad [openbox] [layout]}
wm=${2:-none}
layout=${3:-}
[[ "$wm" == none ]] && wm=""
ls_start_display $wm
if [[ -n "$layout" ]]; then
  setxkbmap -layout "$layout" || ls_fail "setxkbmap cannot set the layout $layout"
  setxkbmap -query | grep -q "^layout: *$layout\$" || ls_fail "the layout is not $layout"
  # The layout has no key that gives v: the keyboard must lend one.
  xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -E "^\s*key <" | grep -qw v && ls_fail "the layout $layout still has a key for v"
fi
ls_start_editor "$editor"
ls_start_keyboard
focus_before=$(ls_focus)
active_before=$(ls_active_window)

# Each letter must have arrived before the next click, or a slow editor would hide a lost one.
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
for index in $(seq 0 23); do
  ls_click_key "$index"
  ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[$index]}" _ls_clipboard_is "${KS_LETTERS[$index]}" ||
    ls_fail "key $index did not put ${KS_LETTERS[$index]} on the clipboard"
  if ((index == 11)); then
    # Midway: a press that slides off its key must type nothing.
    ls_slide_off 3
  fi
done
# The pastes are asynchronous in the editor: wait until its text holds all of them.
expected=$(printf '%s' "${KS_LETTERS[@]}")
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus after the clicks"
ls_assert_eq "$active_before" "$(ls_active_window)" "_NET_ACTIVE_WINDOW after the clicks"
_ls_editor_holds() { text=$(ls_editor_text); [[ "$text" == "$expected" ]]; }
ls_wait_for 10 "$editor to hold the 24 letters" _ls_editor_holds ||
  ls_fail "$editor holds '$text', not '$expected'"
ls_log "keyboard at ${KS_W}x${KS_H} scale $KS_SCALE, focus $focus_before, active ${active_before:-none}"
ls_pass
