#!/usr/bin/env bash
# A click aimed at a program that runs as administrator, which Windows would refuse to type
# into: the keyboard, started with a limited token, types nothing into the (elevated) fixture
# editor, leaves the letter on the clipboard and shows its notice in place of the title bar's
# caption until the caption comes back; a Ctrl+V by hand then pastes the letter. Started
# normally (elevated like the editor, as Wine starts every program), the keyboard types again.
#
# Wine itself does not block input between the two, so what is tested is the keyboard's own
# decision, its answer and what the user sees: read from the editor, the clipboard and the
# screen.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1

NOTICE_COLOR="#F7DC6F" # TitleBar::noticeColor

# The caption's place in the title bar, as a file NAME.png: logical x 10..410 (the buttons stay
# out) and y 4..28 of the 32-pixel bar.
crop_caption() {
  local x1 y1 x2 y2
  read -r x1 y1 < <(_ks_to_screen 10 4)
  read -r x2 y2 < <(_ks_to_screen 410 28)
  import -window root -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" +repage "$E2E_ARTIFACTS/$1.png" 2>/dev/null
}

# Pixels of FILE.png in the notice's colour (the glyphs' solid cores).
notice_pixels() {
  convert "$E2E_ARTIFACTS/$1.png" -depth 8 txt:- 2>/dev/null | grep -ci "$NOTICE_COLOR"
}

# Pixels of FILE.png that differ from the idle caption.
pixels_changed() {
  compare -metric AE "$E2E_ARTIFACTS/caption-idle.png" "$E2E_ARTIFACTS/$1.png" null: 2>&1 >/dev/null
}

notice_shown() {
  crop_caption caption-now || return 1
  local yellow
  yellow=$(notice_pixels caption-now)
  ((yellow > 50)) && cp "$E2E_ARTIFACTS/caption-now.png" "$E2E_ARTIFACTS/caption-notice.png"
}

caption_back() {
  crop_caption caption-now || return 1
  [[ "$(pixels_changed caption-now)" == 0 ]]
}

token_of() { e2e_probe_value elevated token "$1"; }

ks_start_editor
ks_start_keyboard --limited
e2e_assert_eq 0 "$(token_of "$KS_TITLE")" "the keyboard's elevation (started limited)"
e2e_assert_eq 1 "$(token_of "$KS_EDITOR_TITLE")" "the editor's elevation"
e2e_log "keyboard: $(e2e_probe token "$KS_TITLE" | tr '\n' ' '), editor: $(e2e_probe token "$KS_EDITOR_TITLE" | tr '\n' ' ')"

ks_pointer_away
crop_caption caption-idle || e2e_fail "cannot take the title bar's picture"
(($(notice_pixels caption-idle) == 0)) || e2e_fail "the idle caption already shows the notice's colour"
e2e_probe set-clipboard "avant" >/dev/null || e2e_fail "the probe cannot set the clipboard"

ks_focus_editor
clicked=$(date +%s%N)
ks_click_key 1 # ɓ
e2e_wait_for 10 "the notice in the title bar" notice_shown || e2e_fail "no notice in place of the caption"
shown=$(date +%s%N)
ks_crop_window keyboard-notice
# The host answers only after deciding, and injects before it would answer success: once the
# notice shows, any keys would already have been sent.
e2e_assert_eq "" "$(ks_editor_text)" "the editor's text after a click the keyboard refused"
e2e_assert_eq "ɓ" "$(e2e_clipboard_text)" "the clipboard after the refused click"
ks_editor_focused || e2e_fail "the editor lost the focus"
(($(pixels_changed caption-notice) > 100)) || e2e_fail "the caption's place hardly changed"

e2e_wait_for 15 "the caption to come back" caption_back || e2e_fail "the notice stays in place of the caption"
gone=$(date +%s%N)
echo "figure: notice shown $(((shown - clicked) / 1000000)) ms after the click, for about $(((gone - shown) / 1000000)) ms"

# What the notice asks for: Ctrl+V by hand. Without a window manager X sends keys to the window
# under the pointer: over the editor first.
read -r ex ey ew eh < <(e2e_window_geometry "$KS_EDITOR_XID") || e2e_fail "no geometry for the editor"
xdotool mousemove --sync $((ex + ew / 2)) $((ey + eh / 2)) || e2e_fail "xdotool cannot move the pointer"
e2e_key ctrl+v
text_is() { [[ "$(ks_editor_text)" == "$1" ]]; }
e2e_wait_for 10 "the letter pasted by hand" text_is "ɓ" || e2e_fail "Ctrl+V by hand brought '$(ks_editor_text)'"

# Closed with its own "X", the limited keyboard ends normally.
read -r x y < <(ks_close_point)
e2e_click "$x" "$y" || e2e_fail "xdotool cannot click the close button"
e2e_wait_exit "$KS_PID" 30
status=$?
e2e_assert_eq 0 "$status" "the limited keyboard's exit code"

# Started normally, the keyboard is as elevated as the editor and types.
ks_start_keyboard
e2e_assert_eq 1 "$(token_of "$KS_TITLE")" "the keyboard's elevation (started normally)"
ks_focus_editor
ks_click_key 3 # ɗ
e2e_wait_for 10 "the letter typed by the keyboard" text_is "ɓɗ" ||
  e2e_fail "the editor holds '$(ks_editor_text)', expected 'ɓɗ'"
caption_back || e2e_fail "a click that typed showed the notice"
e2e_pass
