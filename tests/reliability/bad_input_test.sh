#!/usr/bin/env bash
# Bad inputs, each with a clear result, and the program still working afterwards:
#   a broken data folder (no data, no app.so, a corrupt or foreign app.so, a directory named
#   app.so): exit code 1 and no window ever shown;
#   odd arguments (unpaired surrogates, one longer than 32767 units): a normal start;
#   the bundled fonts missing: the keys still show their letters (system fonts), or the
#   program stops with exit code 1 before showing a window; never blank keys.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$here/keyboard.sh" || exit 1
kb_require_program
[[ -f "${DORVANEX_ARG_LAUNCHER:-}" ]] || e2e_fail "DORVANEX_ARG_LAUNCHER does not name arg_launcher.exe"

# A private copy of the runnable folder per case, so a case can break it freely.
make_case() {
  local dir="$WINE_ENV_RUN_DIR/case-$1"
  mkdir -p "$dir" && cp "$DORVANEX_APP_DIR/pelvorin.exe" "$dir/" && cp -r "$DORVANEX_APP_DIR/data" "$dir/" ||
    e2e_fail "copying the runnable folder"
  echo "$dir"
}

# Runs DIR's pelvorin.exe to its end; fails if it runs past 60 s or a window ever shows.
run_unseen() {
  local dir=$1 name=$2 pid shown=0 deadline=$((SECONDS + 60))
  e2e_start "$name" wine "$dir/pelvorin.exe"
  pid=$E2E_LAST_PID
  while kill -0 "$pid" 2>/dev/null; do
    e2e_find_window "Dorvanex" >/dev/null && shown=1
    ((SECONDS < deadline)) || e2e_fail "$name: pelvorin.exe did not end"
    sleep 0.05
  done
  wait "$pid"
  RUN_CODE=$?
  ((shown == 0)) || e2e_fail "$name: a window showed"
}

# Types one letter with a running keyboard, then closes it: the "still working" check.
check_types() {
  local what=$1 before
  before=$(kb_editor_text)
  kb_read_rect || e2e_fail "$what: the probe cannot see the keyboard"
  kb_click_key 1  # "ɓ"
  kb_expect_text "${before}ɓ" 20
  kb_close_keyboard
}

e2e_start editor wine "$DORVANEX_FIXTURE_EDITOR" --x 20 --y 700 --width 480 --height 240
KB_EDITOR_PID=$E2E_LAST_PID
KB_EDITOR_XID=$(e2e_wait_window "$KB_EDITOR_TITLE" 30) || e2e_fail "the fixture editor did not appear"

# name | how the folder is broken
broken_cases=(
  "no-data|rm -rf \"\$dir/data\""
  "no-library|rm -f \"\$dir/data/app.so\""
  "empty-library|: >\"\$dir/data/app.so\""
  "text-library|echo 'not a library' >\"\$dir/data/app.so\""
  "truncated-library|head -c 4096 \"$DORVANEX_APP_DIR/data/app.so\" >\"\$dir/data/app.so\""
  "foreign-library|cp \"$DORVANEX_ARG_LAUNCHER\" \"\$dir/data/app.so\""
  "directory-library|rm -f \"\$dir/data/app.so\" && mkdir \"\$dir/data/app.so\""
)
for entry in "${broken_cases[@]}"; do
  name=${entry%%|*}
  dir=$(make_case "$name")
  eval "${entry#*|}" || e2e_fail "$name: could not break the folder"
  run_unseen "$dir" "$name"
  e2e_assert_eq 1 "$RUN_CODE" "$name: exit code"
  e2e_log "$name: exit code 1, no window"
done

# Odd arguments: a normal start, and the keyboard types.
for arg_case in lone-high lone-low swapped-pair long; do
  e2e_start "args-$arg_case" wine "$DORVANEX_ARG_LAUNCHER" "$DORVANEX_APP_DIR/pelvorin.exe" "$arg_case"
  KB_PID=$E2E_LAST_PID
  e2e_wait_window "Dorvanex" 60 >/dev/null || e2e_fail "args $arg_case: no window (see $E2E_ARTIFACTS/args-$arg_case.log)"
  e2e_click_window "$KB_EDITOR_XID" 100 100
  check_types "args $arg_case"
  e2e_log "args $arg_case: started normally ($(head -n1 "$E2E_ARTIFACTS/args-$arg_case.log"))"
done

# The bundled fonts missing.
dir=$(make_case no-fonts)
find "$dir/data" \( -iname '*.ttf' -o -iname '*.otf' \) -delete
e2e_start no-fonts wine "$dir/pelvorin.exe"
KB_PID=$E2E_LAST_PID
shown() { e2e_find_window "Dorvanex" >/dev/null; }
ended() { ! kill -0 "$KB_PID" 2>/dev/null; }
either() { shown || ended; }
e2e_wait_for 60 "a window or an exit without the bundled fonts" either || e2e_fail "no-fonts: neither a window nor an exit"
if shown; then
  kb_read_rect || e2e_fail "no-fonts: the probe cannot see the keyboard"
  sleep 1  # the first frame is up (the window shows at it); let hover animations settle
  for index in 0 3 8 23; do
    ink=$(kb_key_ink "$index") || e2e_fail "no-fonts: cannot read the screen"
    awk -v i="$ink" 'BEGIN { exit !(i >= 0.03) }' || e2e_fail "no-fonts: key $index shows no letter (ink $ink)"
  done
  e2e_click_window "$KB_EDITOR_XID" 100 100
  check_types "no-fonts"
  e2e_log "no-fonts: the keys show their letters with system fonts"
else
  wait "$KB_PID"
  code=$?
  e2e_assert_eq 1 "$code" "no-fonts: exit code"
  e2e_log "no-fonts: exit code 1 before any window"
fi

# Nothing above changed the real folder: it still starts and types.
e2e_start pelvorin wine "$DORVANEX_APP_DIR/pelvorin.exe"
KB_PID=$E2E_LAST_PID
e2e_wait_window "Dorvanex" 60 >/dev/null || e2e_fail "the intact program did not start after the bad inputs"
e2e_click_window "$KB_EDITOR_XID" 100 100
check_types "intact folder"
e2e_pass
