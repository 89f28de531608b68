#!/usr/bin/env bash
# Planted libraries: copies of dwmapi.dll, comctl32.dll, uxtheme.dll and oleacc.dll that write
# a marker file when loaded are put beside a copy of pelvorin.exe and in its data folder, and
# Wine is told to prefer such a file as Windows does for a library that is no KnownDLL. A
# control program run from those folders loads every copy (the planted set works); then the
# keyboard starts (its current directory data\, so that folder counts as the current directory
# too), serves its accessibility tree (for which it loads oleacc.dll), types into the editor and
# closes with exit code 0, and no copy was loaded.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$DORVANEX_E2E_DIR/keyboard/keyboard_session.sh" || exit 1
ks_require_program
[[ -d "${DORVANEX_PLANTED_DIR:-}" && -n "${DORVANEX_PLANTED_NAMES:-}" && -f "${DORVANEX_PLANTED_CONTROL:-}" ]] ||
  e2e_fail "DORVANEX_PLANTED_DIR, DORVANEX_PLANTED_NAMES and DORVANEX_PLANTED_CONTROL must name the planted set"
read -r -a planted <<<"$DORVANEX_PLANTED_NAMES"

# The unpacked program, as a user has it in Downloads, with the copies in both folders.
folder="$WINE_ENV_RUN_DIR/Downloads/Dorvanex"
mkdir -p "$folder" && cp "$DORVANEX_APP_DIR/pelvorin.exe" "$folder/" && cp -r "$DORVANEX_APP_DIR/data" "$folder/" ||
  e2e_fail "cannot copy the program to $folder"
for dir in "$folder" "$folder/data"; do
  for name in "${planted[@]}"; do
    cp "$DORVANEX_PLANTED_DIR/$name.dll" "$dir/" || e2e_fail "cannot plant $name.dll in $dir"
  done
done
overrides=$(IFS=,; echo "${planted[*]}")
export WINEDLLOVERRIDES="$overrides=n,b"

markers() { find "$folder" -name '*.dll.loaded' | sort; }
# Each marker with the processes that loaded that copy.
describe_markers() {
  local marker
  while read -r marker; do
    [[ -n "$marker" ]] && echo "${marker#"$folder"/} loaded by: $(tr '\n' ' ' <"$marker")"
  done < <(markers)
}

# The control: from each folder it must load every copy there.
for dir in "$folder" "$folder/data"; do
  cp "$DORVANEX_PLANTED_CONTROL" "$dir/planted_control.exe" || e2e_fail "cannot copy the control program"
  e2e_start "control-${dir##*/}" wine "$dir/planted_control.exe"
  e2e_wait_exit "$E2E_LAST_PID" 60
  status=$?
  e2e_assert_eq 0 "$status" "the control program's exit code in ${dir#"$folder"}"
  for name in "${planted[@]}"; do
    grep -qs 'planted_control\.exe' "$dir/$name.dll.loaded" ||
      e2e_fail "the control program did not load the planted $name.dll in $dir: the planted set proves nothing"
  done
  rm -f "$dir/planted_control.exe"
done
find "$folder" -name '*.dll.loaded' -delete

# A dark app theme, so that the window really asks for the dark caption through dwmapi.
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' /v AppsUseLightTheme \
  /t REG_DWORD /d 0 /f >/dev/null 2>&1 || e2e_fail "cannot set the dark app theme"

DORVANEX_APP_DIR="$folder"
ks_start_editor
cd "$folder/data" || e2e_fail "cannot enter $folder/data"
ks_start_keyboard
cd "$OLDPWD" || exit 1
ks_focus_editor
# A screen reader's first look: the keyboard reaches oleacc.dll to answer it.
children=$(e2e_probe_value children accessible "$KS_TITLE") || e2e_fail "the probe cannot read the keyboard's accessible object"
e2e_assert_eq 27 "$children" "the keyboard's accessible children"
expected=""
for key in 0 8 23; do
  ks_click_key "$key"
  expected+=${KS_LETTERS[key]}
done
text_is() { [[ "$(ks_editor_text)" == "$1" ]]; }
e2e_wait_for 15 "'$expected' in the editor" text_is "$expected" ||
  e2e_fail "the keyboard typed '$(ks_editor_text)', expected '$expected'"

read -r x y < <(ks_close_point)
e2e_click "$x" "$y"
e2e_wait_exit "$KS_PID" 30
status=$?
e2e_assert_eq 0 "$status" "pelvorin.exe's exit code after X"

found=$(describe_markers)
[[ -z "$found" ]] || e2e_fail "planted libraries were loaded:"$'\n'"$found"
e2e_log "no planted library loaded: ${planted[*]} beside pelvorin.exe and in data"
e2e_pass
