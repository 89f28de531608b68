#!/usr/bin/env bash
# pelvorin.exe under Wine, start to exit: a missing or broken interface library ends the
# program with code 1, after an error box and before any window shows; with a working one the window shows after the
# first frame, receives the arguments as UTF-8, pastes on a click, answers odd requests, is
# scaled at 150 %, and closing it ends the program with code 0.
#
# Needs DORVANEX_APP_DIR (pelvorin.exe and data/ of a build), DORVANEX_HOST_TEST_APP (the
# host_test_app DLL) and the harness's environment (see tests/e2e/e2e_helpers.sh).
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1

TITLE=Dorvanex
APP=${DORVANEX_APP_DIR:?}
TEST_APP=${DORVANEX_HOST_TEST_APP:?}
[[ -f "$APP/pelvorin.exe" ]] || e2e_fail "no $APP/pelvorin.exe: build the pelvorin target"
[[ -d "$APP/data" ]] || e2e_fail "no $APP/data: build the app and engine data targets"
[[ -f "$TEST_APP" ]] || e2e_fail "no $TEST_APP: build the host_test_app target"

# A private copy of the app folder per case, so a case can break its data freely.
make_case() {
  local name=$1 dir="$WINE_ENV_RUN_DIR/$1"
  mkdir -p "$dir" && cp "$APP/pelvorin.exe" "$dir/" && cp -r "$APP/data" "$dir/data" || e2e_fail "copying the app"
  echo "$dir"
}

# Runs pelvorin in DIR, which must refuse to start with its error box: dismisses the box and
# waits for the end; fails if a keyboard window ever shows or nothing happens within 60 s.
# Sets RUN_CODE to the exit code and BOX_TEXT to the box's text.
BOX_TITLE="Dorvanex - erreur / error"
run_to_exit_refused() {
  local dir=$1 pid exe deadline=$((SECONDS + 60))
  shift
  exe=$(e2e_windows_path "$dir/pelvorin.exe")
  e2e_start "$(basename "$dir")" wine "$dir/pelvorin.exe" "$@"
  pid=$E2E_LAST_PID
  until e2e_read_dialog "$BOX_TITLE" && [[ "$E2E_DIALOG_IMAGE" == "$exe" ]]; do
    if e2e_find_window "$TITLE" >/dev/null; then e2e_fail "a window showed in $(basename "$dir")"; fi
    kill -0 "$pid" 2>/dev/null || e2e_fail "pelvorin in $(basename "$dir") ended without an error box"
    ((SECONDS < deadline)) || e2e_fail "no error box from pelvorin in $(basename "$dir")"
    sleep 0.05
  done
  BOX_TEXT=$E2E_DIALOG_TEXT
  e2e_dismiss_dialog "$BOX_TITLE" || e2e_fail "cannot dismiss the error box in $(basename "$dir")"
  RUN_CODE=0
  e2e_wait_exit "$pid" 30 || RUN_CODE=$?
}

report_has() { grep -qxF -- "$2" "$1" 2>/dev/null; }
wait_report() {
  local report=$1 line=$2 timeout=${3:-30}
  e2e_wait_for "$timeout" "'$line' in the report" report_has "$report" "$line" || {
    cat "$report" >&2 2>/dev/null
    e2e_fail "the test app never reported '$line'"
  }
}

# --- broken installs: an error box, exit code 1, no window --------------------------------------------------
dir=$(make_case no-data) && rm -rf "$dir/data"
run_to_exit_refused "$dir"
e2e_assert_eq 1 "$RUN_CODE" "exit code without a data folder"

dir=$(make_case no-library) && rm -f "$dir/data/app.so"
run_to_exit_refused "$dir"
e2e_assert_eq 1 "$RUN_CODE" "exit code without data/app.so"

dir=$(make_case text-library) && echo "not a library" >"$dir/data/app.so"
run_to_exit_refused "$dir"
e2e_assert_eq 1 "$RUN_CODE" "exit code with a text file as data/app.so"

dir=$(make_case directory-library) && rm -f "$dir/data/app.so" && mkdir "$dir/data/app.so"
run_to_exit_refused "$dir"
e2e_assert_eq 1 "$RUN_CODE" "exit code with a directory as data/app.so"

dir=$(make_case failing-start) && cp "$TEST_APP" "$dir/data/app.so"
export DORVANEX_TEST_APP_REPORT="Z:$dir/report.txt" DORVANEX_TEST_APP_MODE=fail-start
run_to_exit_refused "$dir"
e2e_assert_eq 1 "$RUN_CODE" "exit code when the interface's entry fails"
report_has "$dir/report.txt" "failing start" || e2e_fail "the failing entry did not run"
[[ "$BOX_TEXT" == *"the interface failed to start ($(e2e_windows_path "$dir/data/app.so"))."* ]] ||
  e2e_fail "the box does not say that the interface failed to start: $BOX_TEXT"

# --- a working interface ------------------------------------------------------------------------
dir=$(make_case running) && cp "$TEST_APP" "$dir/data/app.so"
report="$dir/report.txt"
export DORVANEX_TEST_APP_REPORT="Z:$report" DORVANEX_TEST_APP_MODE=click
e2e_start running wine "$dir/pelvorin.exe" "été" "ɓ" "two words"
pid=$E2E_LAST_PID
wait_report "$report" "frame"
xid=$(e2e_wait_window "$TITLE" 30) || e2e_fail "the window never showed after the first frame"

e2e_assert_eq "3" "$(grep -c '^arg ' "$report")" "number of arguments the interface received"
report_has "$report" "arg 0 été" || e2e_fail "argument 'été' did not arrive as UTF-8"
report_has "$report" "arg 1 ɓ" || e2e_fail "argument 'ɓ' did not arrive as UTF-8"
report_has "$report" "arg 2 two words" || e2e_fail "a quoted argument was split"

e2e_assert_eq "10 10 490 185" "$(e2e_probe_value rect window "$TITLE")" "window rectangle at 96 DPI"
e2e_assert_eq 1 "$(e2e_probe_value noactivate window "$TITLE")" "WS_EX_NOACTIVATE"
e2e_assert_eq 1 "$(e2e_probe_value toolwindow window "$TITLE")" "WS_EX_TOOLWINDOW"
read -r client_w client_h <<<"$(e2e_probe_value client window "$TITLE")"
report_has "$report" "metrics $client_w.00 $client_h.00 1.00" || {
  grep '^metrics' "$report" >&2
  e2e_fail "the interface was not told the client size ${client_w}x${client_h} at ratio 1"
}

# A click: the letter goes to the clipboard, then the paste request is answered.
e2e_probe set-clipboard "before" >/dev/null
e2e_click_window "$xid" 100 60
wait_report "$report" "reply setText success null"
wait_report "$report" "reply paste success null"
e2e_assert_eq "ɓ" "$(e2e_clipboard_text)" "the clipboard after a click"
e2e_assert_eq 1 "$(e2e_probe_value visible window "$TITLE")" "the window after a click"

e2e_probe close "$TITLE" >/dev/null || e2e_fail "could not post WM_CLOSE"
code=0
e2e_wait_exit "$pid" 30 || code=$?
e2e_assert_eq 0 "$code" "exit code after WM_CLOSE"
report_has "$report" "shutdown" || e2e_fail "the interface was not shut down"

# --- odd requests from the interface ------------------------------------------------------------
dir=$(make_case requests) && cp "$TEST_APP" "$dir/data/app.so"
report="$dir/report.txt"
export DORVANEX_TEST_APP_REPORT="Z:$report" DORVANEX_TEST_APP_MODE=requests
e2e_start requests wine "$dir/pelvorin.exe"
pid=$E2E_LAST_PID
wait_report "$report" "done"
expect_reply() {
  local label=$1 pattern=$2 line
  line=$(grep "^reply $label " "$report" | head -n1)
  [[ "$line" =~ ^reply\ $label\ $pattern ]] || e2e_fail "reply to $label: expected '$pattern', got '${line:-nothing}'"
}
expect_reply paste-malformed "error bad-call"
expect_reply paste-empty-bytes "error bad-call"
expect_reply Paste "notImplemented$"
expect_reply paste-trailing-blank "notImplemented$"
# No key was pressed: the host types nothing, whatever the arguments.
expect_reply paste-no-arguments "error no-press"
expect_reply paste-missing-char "error no-press"
expect_reply paste-extra-argument "error no-press"
expect_reply paste-other-types "error no-press"
expect_reply paste "error no-press"
expect_reply setText-malformed "error bad-call"
expect_reply setText-no-text "error bad-arguments"
expect_reply setText-number "error bad-arguments"
expect_reply setText-list "error bad-arguments"
expect_reply SetText "notImplemented$"
expect_reply setText "success null$"
expect_reply unknown-channel "notImplemented$"
expect_reply paste-huge "error no-press"
expect_reply window-huge-garbage "error bad-call"
expect_reply window-truncated "error bad-call"
expect_reply window-unknown-method "notImplemented$"
expect_reply window-setSize-text "error bad-arguments"
expect_reply window-getSize "success \{\"width\": 490"
e2e_probe close "$TITLE" >/dev/null || e2e_fail "could not post WM_CLOSE"
code=0
e2e_wait_exit "$pid" 30 || code=$?
e2e_assert_eq 0 "$code" "exit code after WM_CLOSE"

# --- 150 % scaling: the window request is scaled by the monitor's DPI / 96 ------------------------
wine_env_set_logpixels 144 || e2e_fail "could not switch the prefix to 150 %"
dir=$(make_case scaled) && cp "$TEST_APP" "$dir/data/app.so"
report="$dir/report.txt"
export DORVANEX_TEST_APP_REPORT="Z:$report" DORVANEX_TEST_APP_MODE=click
e2e_start scaled wine "$dir/pelvorin.exe"
pid=$E2E_LAST_PID
wait_report "$report" "frame"
e2e_wait_window "$TITLE" 30 >/dev/null || e2e_fail "the scaled window never showed"
e2e_assert_eq "15 15 735 277" "$(e2e_probe_value rect window "$TITLE")" "window rectangle at 144 DPI"
read -r client_w client_h <<<"$(e2e_probe_value client window "$TITLE")"
expected_metrics=$(awk -v w="$client_w" -v h="$client_h" 'BEGIN { printf "metrics %.2f %.2f 1.50", w / 1.5, h / 1.5 }')
report_has "$report" "$expected_metrics" || {
  grep '^metrics' "$report" >&2
  e2e_fail "the interface was not told '$expected_metrics'"
}
e2e_probe close "$TITLE" >/dev/null || e2e_fail "could not post WM_CLOSE"
code=0
e2e_wait_exit "$pid" 30 || code=$?
e2e_assert_eq 0 "$code" "exit code after WM_CLOSE at 150 %"

e2e_pass
