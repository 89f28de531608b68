#!/usr/bin/env bash
# The shipped installer, end to end, in a fresh prefix: silent per-user install, the Start-menu
# entry and the uninstall registration, the installed program typing a letter into the fixture
# editor, then a silent uninstall that leaves nothing behind.
#
# Environment: DORVANEX_SETUP, DORVANEX_ZIP (the packages of this build tree),
# DORVANEX_PROGRAM_PRESENT (1 when this tree builds pelvorin.exe), and what
# dorvanex_add_e2e_test passes.
set -uo pipefail

if [[ "${DORVANEX_PROGRAM_PRESENT:-0}" != 1 ]]; then
  echo "install_test: SKIPPED: this build tree does not build pelvorin.exe and app.so yet, so there is no package"
  exit 77
fi
for f in "${DORVANEX_SETUP:-}" "${DORVANEX_ZIP:-}"; do
  [[ -n "$f" && -f "$f" ]] || { echo "install_test: package '$f' is missing: build the release_package target" >&2; exit 1; }
done

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$here/keyboard.sh" || exit 1
# Wine would mirror the Start-menu entry into the real home's desktop menus: keep the test
# inside its prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"

readonly KEY='Software\Microsoft\Windows\CurrentVersion\Uninstall\Dorvanex'

# The zip is the runnable folder with the readme and the fonts' licence.
listing=$(unzip -Z1 "$DORVANEX_ZIP") || e2e_fail "the zip cannot be read"
for entry in Dorvanex/pelvorin.exe Dorvanex/data/app.so Dorvanex/LISEZMOI-README.txt Dorvanex/FONTS-LICENSE.txt; do
  grep -qx "$entry" <<<"$listing" || e2e_fail "the zip lacks $entry"
done
grep -q '^Dorvanex/data/assets/.*\.ttf$' <<<"$listing" || e2e_fail "the zip holds no bundled font"

win_path() { wine cmd /c echo "$1" 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null; }
reg_value() {
  wine reg query "HKCU\\$KEY" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p" | head -n1
}
key_exists() { wine reg query "HKCU\\$KEY" >/dev/null 2>&1; }

local_app_data=$(win_path '%LOCALAPPDATA%')
app_data=$(win_path '%APPDATA%')
[[ "$local_app_data" == [A-Za-z]:\\* ]] || e2e_fail "cannot read %LOCALAPPDATA% in the prefix (got '$local_app_data')"
install_win="$local_app_data\\Programs\\Dorvanex"
install_dir=$(unix_path "$install_win")
shortcut=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Dorvanex.lnk")
[[ -n "$install_dir" && -n "$shortcut" ]] || e2e_fail "winepath failed"
[[ ! -e "$install_dir" ]] || e2e_fail "the fresh prefix already holds $install_dir"

e2e_log "installing silently"
e2e_start setup wine "$DORVANEX_SETUP" /S
status=0
e2e_wait_exit "$E2E_LAST_PID" 120 || status=$?
e2e_assert_eq 0 "$status" "exit code of the silent install"

[[ -f "$install_dir/pelvorin.exe" && -f "$install_dir/data/app.so" && -f "$install_dir/uninstall.exe" ]] ||
  e2e_fail "the program is not installed in $install_dir"
[[ -f "$shortcut" ]] || e2e_fail "no Start-menu entry $shortcut"
e2e_assert_eq "Dorvanex" "$(reg_value DisplayName)" "DisplayName"
e2e_assert_eq "1.0.0+1" "$(reg_value DisplayVersion)" "DisplayVersion"
e2e_assert_eq "$install_win" "$(reg_value InstallLocation)" "InstallLocation"
e2e_assert_eq "\"$install_win\\uninstall.exe\"" "$(reg_value UninstallString)" "UninstallString"
quiet=$(reg_value QuietUninstallString)
e2e_assert_eq "\"$install_win\\uninstall.exe\" /S" "$quiet" "QuietUninstallString"

e2e_log "typing a letter with the installed program"
e2e_start editor wine "$DORVANEX_FIXTURE_EDITOR" --x 20 --y 700 --width 480 --height 240
editor_pid=$E2E_LAST_PID
editor_xid=$(e2e_wait_window "Dorvanex fixture" 30) || e2e_fail "the fixture editor did not appear"
e2e_start pelvorin wine "$install_dir/pelvorin.exe"
program_pid=$E2E_LAST_PID
e2e_wait_window "Dorvanex" 60 >/dev/null || e2e_fail "the installed program showed no window"
e2e_click_window "$editor_xid" 100 100
kb_read_rect || e2e_fail "the probe cannot see the keyboard window"
# Row 1, column 4: "ɗ".
read -r x y < <(kb_key_point 0 3)
e2e_click "$x" "$y"
typed() { [[ "$(e2e_edit_text "Dorvanex fixture")" == "ɗ" ]]; }
e2e_wait_for 20 "ɗ in the editor" typed || e2e_fail "the editor holds '$(e2e_edit_text "Dorvanex fixture")', not 'ɗ'"

e2e_probe close "Dorvanex" >/dev/null || e2e_fail "cannot close the keyboard"
status=0
e2e_wait_exit "$program_pid" 30 || status=$?
e2e_assert_eq 0 "$status" "exit code of the installed program"
e2e_probe close "Dorvanex fixture" >/dev/null
e2e_wait_exit "$editor_pid" 30 >/dev/null

e2e_log "uninstalling silently with the registered QuietUninstallString"
[[ "$quiet" =~ ^\"([^\"]+)\"\ (.*)$ ]] || e2e_fail "cannot split '$quiet'"
# The uninstaller runs a copy of itself from the temporary folder and returns at once:
# wait for its effects, not for the first process.
wine "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} >"$E2E_ARTIFACTS/uninstall.log" 2>&1 ||
  e2e_fail "the uninstaller failed to start"
gone() { [[ ! -e "$install_dir" && ! -e "$shortcut" ]] && ! key_exists; }
e2e_wait_for 60 "the uninstaller to finish" gone || {
  leftovers=$(find "$install_dir" "$shortcut" 2>/dev/null | head -n 20)
  key_exists && leftovers+=" registry key HKCU\\$KEY"
  e2e_fail "left behind after uninstall: $leftovers"
}
# The parent folder was there before us (or is the user's); it must still be usable.
[[ -d "$(dirname "$install_dir")" || ! -e "$(dirname "$install_dir")" ]] || e2e_fail "Programs folder damaged"
e2e_pass
