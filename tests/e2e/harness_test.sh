#!/usr/bin/env bash
# Proves the harness end to end: a real Wine program on a private display, clicked and typed
# into with xdotool (non-ASCII included), read back exactly through the probe, the clipboard
# set and read inside Wine, a screenshot taken, and the program closed with its text saved.
set -uo pipefail
source "${DORVANEX_E2E_DIR:-$(dirname "$0")}/e2e_helpers.sh" || exit 1

[[ -f "${DORVANEX_FIXTURE_EDITOR:-}" ]] || e2e_fail "DORVANEX_FIXTURE_EDITOR does not name fixture_editor.exe"

title="Dorvanex fixture"
typed="Ɓɓ ŋ é Ƴ àÃ ŧ"
saved="$WINE_ENV_RUN_DIR/saved.txt"

e2e_start fixture wine "$DORVANEX_FIXTURE_EDITOR" --title "$title" --save "Z:$saved"
fixture_pid=$E2E_LAST_PID
xid=$(e2e_wait_window "$title" 30) || e2e_fail "the fixture window did not appear"

e2e_assert_eq 1 "$(e2e_probe_value visible window "$title")" "fixture visible"
e2e_assert_eq 1 "$(e2e_probe_value caption window "$title")" "fixture has a caption"
e2e_assert_eq 0 "$(e2e_probe_value noactivate window "$title")" "fixture is an ordinary window"

# The probe reports a missing window with exit code 2.
e2e_probe window "No such window" >/dev/null
e2e_assert_eq 2 "$?" "probe exit code for a missing window"

e2e_click_window "$xid" 40 40
e2e_wait_for 10 "the fixture's edit to have the focus" \
  bash -c '[[ "$(wine "$DORVANEX_PROBE" focus "$1" | grep "^focused=")" == focused=1 ]]' _ "$title" ||
  e2e_fail "the edit control never got the keyboard focus"

e2e_type "$typed" || e2e_fail "xdotool type failed"
edit_is() { [[ "$(e2e_edit_text "$title")" == "$1" ]]; }
e2e_wait_for 10 "the typed text in the edit" edit_is "$typed" ||
  e2e_fail "edit text: expected '$typed', got '$(e2e_edit_text "$title")'"

clip="ŋ Ɗ presse-papiers é"
e2e_probe set-clipboard "$clip" || e2e_fail "probe set-clipboard failed"
e2e_assert_eq "$clip" "$(e2e_clipboard_text)" "clipboard read back"

e2e_screenshot typed
[[ -s "$E2E_ARTIFACTS/typed.png" ]] || e2e_fail "no screenshot written"

e2e_probe close "$title" || e2e_fail "probe close failed"
e2e_wait_exit "$fixture_pid" 20
e2e_assert_eq 0 "$?" "fixture exit code"
e2e_assert_eq "$typed" "$(cat "$saved" 2>/dev/null)" "text saved by the fixture on exit"

e2e_pass
