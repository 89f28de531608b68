#!/usr/bin/env bash
# pelvorin.exe under Wine, start to exit: a missing or broken interface library ends the
# program with code 1, after an error box and before any window shows; so does a data folder
# that is a file, a library another program holds open, and an interface that never draws or is
# stuck for good in its entry or its first frame (after which a later start shows a keyboard),
# each with its own words; a start while a keyboard that never shows holds the session's
# keyboard either takes over when that copy ends or says why it cannot; with a working one the window shows after the
# first frame, receives the arguments as UTF-8, pastes on a click, answers odd requests, is
# scaled at 150 %, and closing it ends the program with code 0.
#
# Needs DORVANEX_APP_DIR (pelvorin.exe and data/ of a build), DORVANEX_HOST_TEST_APP (the
# host_test_app DLL), DORVANEX_FILE_HOLDER and DORVANEX_HIDDEN_KEYBOARD (fixture programs),
# DORVANEX_HANGS_IN_ENTRY_APP and DORVANEX_HANGS_IN_FRAME_APP (the engine's stuck test libraries)
# and the harness's environment (see tests/e2e/e2e_helpers.sh).
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1

TITLE=Dorvanex
APP=${DORVANEX_APP_DIR:?}
TEST_APP=${DORVANEX_HOST_TEST_APP:?}
[[ -f "$APP/pelvorin.exe" ]] || e2e_fail "no $APP/pelvorin.exe: build the pelvorin target"
[[ -d "$APP/data" ]] || e2e_fail "no $APP/data: build the app and engine data targets"
[[ -f "$TEST_APP" ]] || e2e_fail "no $TEST_APP: build the host_test_app target"
FILE_HOLDER=${DORVANEX_FILE_HOLDER:?}
HIDDEN_KEYBOARD=${DORVANEX_HIDDEN_KEYBOARD:?}
HANGS_IN_ENTRY=${DORVANEX_HANGS_IN_ENTRY_APP:?}
HANGS_IN_FRAME=${DORVANEX_HANGS_IN_FRAME_APP:?}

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

# The box's text: the French paragraph, an empty line, the English one. French puts a no-break
# space before a colon.
NBSP=$'\xc2\xa0'
box_words() { printf '%s\n\n%s' "Dorvanex ne peut pas démarrer${NBSP}: $1" "Dorvanex cannot start: $2"; }
assert_box() {
  [[ "$BOX_TEXT" == "$1" ]] || e2e_fail "$2: the box says
$BOX_TEXT
and should say
$1"
}

report_has() { grep -qxF -- "$2" "$1" 2>/dev/null; }
log_has() { grep -q -- "$2" "$E2E_ARTIFACTS/$1.log" 2>/dev/null; }
# Ends a fixture program by its pid; false when it is still there after 30 s.
stop_fixture() {
  local code=0
  kill "$1" 2>/dev/null
  e2e_wait_exit "$1" 30 || code=$?
  ((code != 124))
}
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

dir=$(make_case data-file) && rm -rf "$dir/data" && echo "not a folder" >"$dir/data"
run_to_exit_refused "$dir"
e2e_assert_eq 1 "$RUN_CODE" "exit code with a file named data"
path=$(e2e_windows_path "$dir/data")
assert_box "$(box_words "\"data\" à côté de pelvorin.exe est un fichier et non un dossier ($path). Supprimez ou renommez ce fichier, puis réinstallez Dorvanex ou décompressez de nouveau toute l'archive." \
  "\"data\" beside pelvorin.exe is a file, not a folder ($path). Delete or rename that file, then reinstall Dorvanex or unzip the whole archive again.")" \
  "a file named data"

# A good library that another program holds open, sharing it with nobody (an unzip still writing it).
dir=$(make_case held-library) && cp "$TEST_APP" "$dir/data/app.so"
path=$(e2e_windows_path "$dir/data/app.so")
e2e_start file-holder wine "$FILE_HOLDER" "$path"
holder=$E2E_LAST_PID
e2e_wait_for 30 "the library to be held" log_has file-holder '^held' || e2e_fail "the fixture does not hold the library"
run_to_exit_refused "$dir"
e2e_assert_eq 1 "$RUN_CODE" "exit code with data/app.so held open by another program"
assert_box "$(box_words "le fichier \"app.so\" est verrouillé par un autre programme ($path). Fermez le programme qui l'utilise (ou attendez la fin d'une décompression ou d'une analyse antivirus), puis relancez Dorvanex." \
  "the file \"app.so\" is locked by another program ($path). Close the program that is using it (or wait until an unzip or a virus scan ends), then start Dorvanex again.")" \
  "a held library"
stop_fixture "$holder" || e2e_fail "the file holder did not end"

# An interface whose entry succeeds but which never draws: its window never shows, so the start
# fails once the first-frame limit has passed.
NEVER_DRAWS_WORDS=("l'interface n'a rien affiché dans les 5 secondes" "the interface showed nothing within 5 seconds")
never_draws_box() {
  box_words "${NEVER_DRAWS_WORDS[0]} ($1). Réinstallez Dorvanex, ou décompressez de nouveau toute l'archive." \
    "${NEVER_DRAWS_WORDS[1]} ($1). Reinstall Dorvanex, or unzip the whole archive again."
}
dir=$(make_case never-draws) && cp "$TEST_APP" "$dir/data/app.so"
export DORVANEX_TEST_APP_REPORT="Z:$dir/report.txt" DORVANEX_TEST_APP_MODE=never-draw
run_to_exit_refused "$dir"
e2e_assert_eq 1 "$RUN_CODE" "exit code when the interface never draws"
report_has "$dir/report.txt" "start mode=never-draw" || e2e_fail "the never-drawing interface did not start"
assert_box "$(never_draws_box "$(e2e_windows_path "$dir/data/app.so")")" "an interface that never draws"

# Stuck for good, in its entry or in its first frame: the copy leaves the interface's thread
# behind, shows its box and ends, holding the session's keyboard no longer: a later start shows one.
for stuck in "$HANGS_IN_ENTRY" "$HANGS_IN_FRAME"; do
  name=$(basename "$stuck" .dll)
  dir=$(make_case "$name") && cp "$stuck" "$dir/data/app.so"
  run_to_exit_refused "$dir"
  e2e_assert_eq 1 "$RUN_CODE" "exit code of $name"
  assert_box "$(never_draws_box "$(e2e_windows_path "$dir/data/app.so")")" "$name"
  dir=$(make_case "after-$name") && cp "$TEST_APP" "$dir/data/app.so"
  export DORVANEX_TEST_APP_REPORT="Z:$dir/report.txt" DORVANEX_TEST_APP_MODE=click
  e2e_start "after-$name" wine "$dir/pelvorin.exe"
  later=$E2E_LAST_PID
  e2e_wait_window "$TITLE" 60 >/dev/null || e2e_fail "no keyboard showed after $name"
  report_has "$dir/report.txt" "frame" || e2e_fail "the window that showed after $name is not the later start's"
  e2e_probe close "$TITLE" >/dev/null || e2e_fail "could not post WM_CLOSE"
  code=0
  e2e_wait_exit "$later" 30 || code=$?
  e2e_assert_eq 0 "$code" "exit code of the start after $name"
done

# --- a later start while a keyboard that never shows holds the session's keyboard ---------------
# It waits: when that copy gives up, this one becomes the keyboard and shows it.
hidden_dir=$(make_case hidden-first) && cp "$TEST_APP" "$hidden_dir/data/app.so"
export DORVANEX_TEST_APP_REPORT="Z:$hidden_dir/report.txt" DORVANEX_TEST_APP_MODE=never-draw
e2e_start hidden-first wine "$hidden_dir/pelvorin.exe"
hidden=$E2E_LAST_PID
wait_report "$hidden_dir/report.txt" "start mode=never-draw"
dir=$(make_case after-hidden) && cp "$TEST_APP" "$dir/data/app.so"
report="$dir/report.txt"
export DORVANEX_TEST_APP_REPORT="Z:$report" DORVANEX_TEST_APP_MODE=click
e2e_start after-hidden wine "$dir/pelvorin.exe"
later=$E2E_LAST_PID
e2e_wait_window "$TITLE" 60 >/dev/null || e2e_fail "the later start never showed a keyboard"
kill -0 "$later" 2>/dev/null || e2e_fail "the later start ended instead of becoming the keyboard"
report_has "$report" "frame" || e2e_fail "the window that showed is not the later start's"
hidden_exe=$(e2e_windows_path "$hidden_dir/pelvorin.exe")
hidden_box() { e2e_read_dialog "$BOX_TITLE" && [[ "$E2E_DIALOG_IMAGE" == "$hidden_exe" ]]; }
e2e_wait_for 30 "the hidden copy's error box" hidden_box || e2e_fail "the copy that never drew shows no error box"
BOX_TEXT=$E2E_DIALOG_TEXT
assert_box "$(never_draws_box "$(e2e_windows_path "$hidden_dir/data/app.so")")" "the copy that never drew"
e2e_dismiss_dialog "$BOX_TITLE" || e2e_fail "cannot dismiss the hidden copy's box"
code=0
e2e_wait_exit "$hidden" 30 || code=$?
e2e_assert_eq 1 "$code" "exit code of the copy that never drew"
e2e_probe close "$TITLE" >/dev/null || e2e_fail "could not post WM_CLOSE"
code=0
e2e_wait_exit "$later" 30 || code=$?
e2e_assert_eq 0 "$code" "exit code of the later start after WM_CLOSE"

# A copy that hangs hidden for good: the later start does not end silently, it says why.
e2e_start hidden-keyboard wine "$HIDDEN_KEYBOARD"
hung=$E2E_LAST_PID
e2e_wait_for 30 "the hidden keyboard to hold the keyboard" log_has hidden-keyboard '^holding' ||
  e2e_fail "the hidden keyboard fixture did not start"
dir=$(make_case behind-hung) && cp "$TEST_APP" "$dir/data/app.so"
export DORVANEX_TEST_APP_REPORT="Z:$dir/report.txt" DORVANEX_TEST_APP_MODE=click
run_to_exit_refused "$dir"
e2e_assert_eq 1 "$RUN_CODE" "exit code of a start behind a copy that never shows"
assert_box "$(box_words "une autre copie de Dorvanex est déjà ouverte mais ne montre aucun clavier. Arrêtez le processus pelvorin.exe qui reste, puis relancez Dorvanex." \
  "another copy of Dorvanex is already running but shows no keyboard. End the pelvorin.exe process that remains, then start Dorvanex again.")" \
  "a start behind a copy that never shows"
[[ ! -e "$dir/report.txt" ]] || e2e_fail "the start behind a hidden copy loaded its own interface"
stop_fixture "$hung" || e2e_fail "the hidden keyboard fixture did not end"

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
