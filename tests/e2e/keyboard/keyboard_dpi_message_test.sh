#!/usr/bin/env bash
# WM_DPICHANGED posted by another process moves nothing and breaks nothing: the fixture posts
# it with the keyboard's own DPI and with DPIs its monitor does not have (1.5 and 2 times its
# own, and 96 when it runs scaled), each once without a rectangle (NULL) and once with a pointer
# into the fixture's own memory. The keyboard keeps running, its rectangle stays where it was,
# and a click on a key still types its letter (the click is taken after the posted messages, so
# they have all been handled by then).
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1
[[ -f "${DORVANEX_DPI_MESSAGE_POSTER:-}" ]] || e2e_fail "DORVANEX_DPI_MESSAGE_POSTER does not name dpi_message_poster.exe"

text_is() { [[ "$(ks_editor_text)" == "$1" ]]; }
running() { kill -0 "$KS_PID" 2>/dev/null; }

ks_start_editor
ks_start_keyboard
before="$KS_X $KS_Y $KS_W $KS_H"
dpi=$(e2e_probe_value logpixels dpi) || e2e_fail "the probe cannot read the DPI"
ks_focus_editor

others="$((dpi * 3 / 2)) $((dpi * 2))"
((dpi == 96)) || others="96 $others"
wine "$DORVANEX_DPI_MESSAGE_POSTER" "$KS_TITLE" "$dpi" $others >"$E2E_ARTIFACTS/dpi_message_poster.log" 2>&1
code=$?
e2e_assert_eq 0 "$code" "exit code of the poster ($(tr '\n' ' ' <"$E2E_ARTIFACTS/dpi_message_poster.log"))"
posted=$(grep -c '^posted=' "$E2E_ARTIFACTS/dpi_message_poster.log")
e2e_assert_eq $((2 * (1 + $(wc -w <<<"$others")))) "$posted" "messages posted"

ks_click_key 1
e2e_wait_for 10 "ɓ in the editor" text_is "ɓ" || e2e_fail "after the posted messages the key typed '$(ks_editor_text)'"
running || e2e_fail "the keyboard ended after the posted WM_DPICHANGED"
ks_read_rect || e2e_fail "the probe cannot read the keyboard's rectangle after the posted messages"
e2e_assert_eq "$before" "$KS_X $KS_Y $KS_W $KS_H" "the keyboard's rectangle after the posted messages"
ks_editor_focused || e2e_fail "the editor lost the focus"
e2e_log "$posted posted WM_DPICHANGED (DPI $dpi $others; NULL and a foreign pointer each): rectangle $before kept"

e2e_probe close "$KS_TITLE" >/dev/null || e2e_fail "cannot close the keyboard"
code=0
e2e_wait_exit "$KS_PID" 30 || code=$?
e2e_assert_eq 0 "$code" "exit code after closing the keyboard"
e2e_pass
