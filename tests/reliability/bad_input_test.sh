#!/usr/bin/env bash
# Bad inputs, each with a clear result, and the program still working afterwards:
#   a broken data folder (no or a renamed data, no assets, no or a damaged unicode.dat, no
#   app.so, a corrupt or foreign app.so, a directory named app.so): one error box of the
#   process, without owner, with the error icon, that names the first absent or bad piece and
#   its full path in French and then English; once dismissed, exit code 1, and no keyboard
#   window at any time;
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

readonly BOX_TITLE="Dorvanex - erreur / error"
readonly KEYBOARD_CLASS=DORVANEX_WINDOW

keyboard_windows() { e2e_probe_value count class-windows "$KEYBOARD_CLASS"; }

# Once the error box is found (it is as soon as it exists), waits up to 10 s for its icon and
# text controls, which may follow a moment later; keeps the text in BOX_TEXT and checks that no
# keyboard window, shown or hidden, stands beside the box.
read_box() {
  local name=$1 deadline=$((SECONDS + 10))
  until [[ -n "$E2E_DIALOG_ICON" && -n "$E2E_DIALOG_TEXT" ]] || ((SECONDS >= deadline)); do
    sleep 0.05
    e2e_read_dialog "$BOX_TITLE" || break
  done
  BOX_TEXT=$E2E_DIALOG_TEXT
  e2e_assert_eq 0 "$(keyboard_windows)" "$name: keyboard windows (shown or hidden) beside the box"
}

# Runs DIR's pelvorin.exe, which must refuse to start: waits for its error box, checks that no
# keyboard window exists beside it, keeps the box's text in BOX_TEXT, dismisses it and sets
# RUN_CODE to the exit code. Fails if a keyboard window ever shows or nothing happens in 60 s.
run_refused() {
  local dir=$1 name=$2 pid deadline=$((SECONDS + 60)) exe
  exe=$(e2e_windows_path "$dir/pelvorin.exe")
  e2e_start "$name" wine "$dir/pelvorin.exe"
  pid=$E2E_LAST_PID
  BOX_TEXT=""
  until e2e_read_dialog "$BOX_TITLE" && [[ "$E2E_DIALOG_IMAGE" == "$exe" ]]; do
    e2e_find_window "Dorvanex" >/dev/null && e2e_fail "$name: a keyboard window showed"
    kill -0 "$pid" 2>/dev/null || e2e_fail "$name: pelvorin.exe ended without a box (see $E2E_ARTIFACTS/$name.log)"
    ((SECONDS < deadline)) || e2e_fail "$name: no error box within 60 s"
    sleep 0.05
  done
  read_box "$name"
  e2e_assert_eq 0x00000000 "$E2E_DIALOG_OWNER" "$name: the box's owner"
  [[ -n "$E2E_DIALOG_ICON" ]] || e2e_fail "$name: the box has no icon"
  local red
  red=$(e2e_red_share $E2E_DIALOG_ICON) || e2e_fail "$name: cannot read the box's icon"
  awk -v r="$red" 'BEGIN { exit !(r >= 0.1) }' || {
    e2e_screenshot "$name-box"
    e2e_fail "$name: the box's icon is not the red error icon (red share $red)"
  }
  e2e_screenshot "$name-box"
  e2e_dismiss_dialog "$BOX_TITLE" || e2e_fail "$name: cannot dismiss the box"
  RUN_CODE=0
  e2e_wait_exit "$pid" 30 || RUN_CODE=$?
  ((RUN_CODE != 124)) || e2e_fail "$name: pelvorin.exe did not end once the box was dismissed"
  e2e_assert_eq 0 "$(keyboard_windows)" "$name: keyboard windows left after the exit"
}

# The box names CAUSE (its English words; the French paragraph comes first) and the full PATH
# in both paragraphs.
check_box() {
  local name=$1 cause=$2 path=$3 french english
  french=${BOX_TEXT%%$'\n\n'*}
  english=${BOX_TEXT#*$'\n\n'}
  [[ "$french" == "Dorvanex ne peut pas démarrer"* ]] || e2e_fail "$name: the box does not start in French: $BOX_TEXT"
  [[ "$english" == "Dorvanex cannot start: "* ]] || e2e_fail "$name: no English paragraph after the French: $BOX_TEXT"
  [[ "$english" == *"$cause"* ]] || e2e_fail "$name: the box does not say '$cause': $english"
  [[ "$french" == *"($path)"* && "$english" == *"($path)"* ]] ||
    e2e_fail "$name: the box does not give the full path $path in both languages: $BOX_TEXT"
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

# name | the cause in the box's English words | the piece it names, under the case folder |
# how the folder is broken
broken_cases=(
  'no-data|the "data" folder cannot be found beside pelvorin.exe|data|rm -rf "$dir/data"'
  'renamed-data|the "data" folder cannot be found beside pelvorin.exe|data|mv "$dir/data" "$dir/data.old"'
  'no-assets|the "assets" folder cannot be found in the "data" folder|data/assets|rm -rf "$dir/data/assets"'
  'no-unicode-data|the file "unicode.dat" cannot be found in the "data" folder|data/unicode.dat|rm -f "$dir/data/unicode.dat"'
  'damaged-unicode-data|the file "unicode.dat" is unreadable or damaged|data/unicode.dat|echo garbage >"$dir/data/unicode.dat"'
  'no-library|the file "app.so" cannot be found in the "data" folder|data/app.so|rm -f "$dir/data/app.so"'
  'empty-library|the file "app.so" is not a valid library|data/app.so|: >"$dir/data/app.so"'
  'text-library|the file "app.so" is not a valid library|data/app.so|echo "not a library" >"$dir/data/app.so"'
  'truncated-library|the file "app.so" is not a valid library|data/app.so|head -c 4096 "$DORVANEX_APP_DIR/data/app.so" >"$dir/data/app.so"'
  'foreign-library|the file "app.so" is not the interface of this version of Dorvanex|data/app.so|cp "$DORVANEX_ARG_LAUNCHER" "$dir/data/app.so"'
  'directory-library|the file "app.so" is not a valid library|data/app.so|rm -f "$dir/data/app.so" && mkdir "$dir/data/app.so"'
)
for entry in "${broken_cases[@]}"; do
  IFS='|' read -r name cause piece breaking <<<"$entry"
  dir=$(make_case "$name")
  eval "$breaking" || e2e_fail "$name: could not break the folder"
  run_refused "$dir" "$name"
  e2e_assert_eq 1 "$RUN_CODE" "$name: exit code"
  check_box "$name" "$cause" "$(e2e_windows_path "$dir/$piece")"
  e2e_log "$name: one box ('$cause'), exit code 1, no keyboard window"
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
boxed() { e2e_read_dialog "$BOX_TITLE"; }
either() { shown || boxed; }
e2e_wait_for 60 "a window or an error box without the bundled fonts" either || e2e_fail "no-fonts: neither a window nor a box"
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
  read_box no-fonts
  check_box no-fonts 'no usable font in the "fonts" folder' "$(e2e_windows_path "$dir/data/assets/fonts")"
  e2e_dismiss_dialog "$BOX_TITLE" || e2e_fail "no-fonts: cannot dismiss the box"
  code=0
  e2e_wait_exit "$KB_PID" 30 || code=$?
  e2e_assert_eq 1 "$code" "no-fonts: exit code"
  e2e_log "no-fonts: an error box, then exit code 1, before any window"
fi

# Nothing above changed the real folder: it still starts and types.
e2e_start pelvorin wine "$DORVANEX_APP_DIR/pelvorin.exe"
KB_PID=$E2E_LAST_PID
e2e_wait_window "Dorvanex" 60 >/dev/null || e2e_fail "the intact program did not start after the bad inputs"
e2e_click_window "$KB_EDITOR_XID" 100 100
check_types "intact folder"
e2e_pass
