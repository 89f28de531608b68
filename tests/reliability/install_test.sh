#!/usr/bin/env bash
# The shipped installer, end to end, in a fresh prefix: silent per-user install, the Start-menu
# entry and the uninstall registration, the installed program typing a letter into the fixture
# editor; a silent install over the running keyboard, which closes it and replaces its files;
# a keyboard that will not close, which stops both the installer and the uninstaller with exit
# code 2, a reason in their logs and nothing touched; then silent uninstalls while the keyboard
# runs, which close it and leave nothing behind.
#
# Environment: DORVANEX_SETUP, DORVANEX_ZIP (the packages of this build tree),
# DORVANEX_VERSION_LABEL (the version the build names them with and the installer shows),
# DORVANEX_STUBBORN_KEYBOARD (a window of the keyboard's class that ignores WM_CLOSE), and what
# dorvanex_add_e2e_test passes.
set -uo pipefail

for f in "${DORVANEX_SETUP:-}" "${DORVANEX_ZIP:-}"; do
  [[ -n "$f" && -f "$f" ]] || { echo "install_test: package '$f' is missing: build the release_package target" >&2; exit 1; }
done
[[ -n "${DORVANEX_VERSION_LABEL:-}" ]] || { echo "install_test: DORVANEX_VERSION_LABEL is not set" >&2; exit 1; }
readonly VERSION_LABEL=$DORVANEX_VERSION_LABEL
[[ -f "${DORVANEX_STUBBORN_KEYBOARD:-}" ]] || { echo "install_test: DORVANEX_STUBBORN_KEYBOARD does not name stubborn_keyboard.exe" >&2; exit 1; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$here/keyboard.sh" || exit 1
# Wine would mirror the Start-menu entry into the real home's desktop menus: keep the test
# inside its prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"

readonly KEY='Software\Microsoft\Windows\CurrentVersion\Uninstall\Dorvanex'

# The zip is the runnable folder with the readme and the fonts' licence.
listing=$(unzip -Z1 "$DORVANEX_ZIP") || e2e_fail "the zip cannot be read"
for entry in Dorvanex/pelvorin.exe Dorvanex/data/app.so Dorvanex/LISEZMOI-README.txt Dorvanex/LICENSE.txt Dorvanex/FONTS-LICENSE.txt; do
  grep -qx "$entry" <<<"$listing" || e2e_fail "the zip lacks $entry"
done
grep -q '^Dorvanex/data/assets/.*\.ttf$' <<<"$listing" || e2e_fail "the zip holds no bundled font"
licence=$(unzip -p "$DORVANEX_ZIP" Dorvanex/LICENSE.txt | sed $'1s/^\xEF\xBB\xBF//; s/\r$//')
e2e_assert_eq "MIT License" "$(head -n1 <<<"$licence")" "the licence's first line"
# The readme names this version and its installer: the packaging fills them in.
readme=$(unzip -p "$DORVANEX_ZIP" Dorvanex/LISEZMOI-README.txt | sed $'1s/^\xEF\xBB\xBF//; s/\r$//')
e2e_assert_eq "Dorvanex $VERSION_LABEL" "$(head -n1 <<<"$readme")" "the readme's first line"
grep -qF "pelvorin-$VERSION_LABEL-setup.exe" <<<"$readme" || e2e_fail "the readme does not name pelvorin-$VERSION_LABEL-setup.exe"
! grep -q '@VERSION@' <<<"$readme" || e2e_fail "the readme still holds @VERSION@"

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

# The installer runs from a folder of its own, as from a download folder: its log goes beside it.
setup_dir="$WINE_ENV_RUN_DIR/downloads"
mkdir -p "$setup_dir" && cp "$DORVANEX_SETUP" "$setup_dir/" || e2e_fail "cannot copy the installer"
setup_exe="$setup_dir/$(basename "$DORVANEX_SETUP")"
setup_log="${setup_exe%.exe}.log"
uninstall_log="$install_dir/uninstall.log"

# The reason for a keyboard that stays, in whichever of its two languages the prefix's user has.
not_closed_reasons=(
  "Dorvanex is running and did not close within 5 seconds. Close it, then try again."
  "Dorvanex est ouvert et ne s'est pas fermé dans les 5 secondes. Fermez-le, puis recommencez."
)

# Runs the installer silently to its end; sets RUN_CODE to its exit code.
run_setup() {
  RUN_CODE=0
  e2e_start "setup-$1" wine "$setup_exe" /S
  e2e_wait_exit "$E2E_LAST_PID" 120 || RUN_CODE=$?
}

# The uninstaller run in place (_?=), the run that waits and returns the real exit code.
run_uninstall_in_place() {
  RUN_CODE=0
  e2e_start "uninstall-$1" wine "$install_dir/uninstall.exe" /S "_?=$install_win"
  e2e_wait_exit "$E2E_LAST_PID" 120 || RUN_CODE=$?
}

# The logs are UTF-16 with a byte-order mark and CRLF line ends.
read_log() { iconv -f UTF-16 -t UTF-8 "$1" 2>/dev/null | tr -d '\r'; }

# Fails unless FILE holds the one line PREFIX followed by a not-closed reason.
expect_not_closed_log() {
  local file=$1 prefix=$2 line reason
  [[ -f "$file" ]] || e2e_fail "no log $file"
  line=$(read_log "$file")
  for reason in "${not_closed_reasons[@]}"; do
    [[ "$line" == "$prefix$reason" ]] && return 0
  done
  e2e_fail "the log $file holds '$line', not '$prefix' and the reason"
}

# Checksums of the installed files (the logs aside): equal snapshots mean nothing was touched.
snapshot() { (cd "$install_dir" && find . -type f ! -name '*.log' -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }

same_as_packaged() { unzip -p "$DORVANEX_ZIP" "Dorvanex/$1" | cmp -s - "$install_dir/$1"; }

# The installer's or uninstaller's window in the language Windows gives the program (French for
# a French system, English for any other), titled exactly so, with no trailing space; then the
# run is ended without installing anything. $1 name, $2 language, $3 title, then the command.
expect_window_title() {
  local name=$1 language=$2 title=$3 pid
  shift 3
  LANG=$language LC_ALL=$language e2e_start "$name" "$@"
  pid=$E2E_LAST_PID
  e2e_probe wait-window "$title" 30000 >/dev/null || {
    e2e_screenshot "$name"
    e2e_fail "$name: no window titled exactly '$title' ($language)"
  }
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Starts the installed keyboard; sets KB_PID.
start_keyboard() {
  e2e_start "pelvorin-$1" wine "$install_dir/pelvorin.exe"
  KB_PID=$E2E_LAST_PID
  e2e_wait_window "Dorvanex" 60 >/dev/null || e2e_fail "$1: the installed program showed no window"
}

# The keyboard was closed as by its "X": it ended by itself, with exit code 0.
expect_keyboard_closed() {
  local status=0
  e2e_wait_exit "$KB_PID" 30 || status=$?
  e2e_assert_eq 0 "$status" "$1: exit code of the keyboard"
}

e2e_log "the installer speaks the system's language"
expect_window_title setup-title-en en_US.UTF-8 "Dorvanex Setup" wine "$setup_exe"
expect_window_title setup-title-fr fr_FR.UTF-8 "Installation de Dorvanex" wine "$setup_exe"
expect_window_title setup-title-de de_DE.UTF-8 "Dorvanex Setup" wine "$setup_exe"
[[ ! -e "$install_dir" ]] || e2e_fail "the installer started for its title installed something"

e2e_log "installing silently"
run_setup fresh
e2e_assert_eq 0 "$RUN_CODE" "exit code of the silent install"
[[ -f "$install_dir/pelvorin.exe" && -f "$install_dir/data/app.so" && -f "$install_dir/uninstall.exe" ]] ||
  e2e_fail "the program is not installed in $install_dir"
[[ -f "$shortcut" ]] || e2e_fail "no Start-menu entry $shortcut"
e2e_assert_eq "Dorvanex" "$(reg_value DisplayName)" "DisplayName"
e2e_assert_eq "$VERSION_LABEL" "$(reg_value DisplayVersion)" "DisplayVersion"
e2e_assert_eq "$install_win" "$(reg_value InstallLocation)" "InstallLocation"
e2e_assert_eq "\"$install_win\\uninstall.exe\"" "$(reg_value UninstallString)" "UninstallString"
quiet=$(reg_value QuietUninstallString)
e2e_assert_eq "\"$install_win\\uninstall.exe\" /S" "$quiet" "QuietUninstallString"
e2e_assert_eq "Dorvanex $VERSION_LABEL setup: installed in $install_win" "$(read_log "$setup_log")" "the installer's log"
expect_window_title uninstall-title-en en_US.UTF-8 "Dorvanex Uninstall" wine "$install_dir/uninstall.exe" "_?=$install_win"
expect_window_title uninstall-title-fr fr_FR.UTF-8 "Désinstallation de Dorvanex" wine "$install_dir/uninstall.exe" "_?=$install_win"
expect_window_title uninstall-title-de de_DE.UTF-8 "Dorvanex Uninstall" wine "$install_dir/uninstall.exe" "_?=$install_win"
[[ -f "$install_dir/pelvorin.exe" ]] || e2e_fail "the uninstaller started for its title removed the program"

e2e_log "typing a letter with the installed program"
# A stale program, so that the reinstall below shows whether it really replaced the running one.
printf 'stale' >>"$install_dir/pelvorin.exe"
e2e_start editor wine "$DORVANEX_FIXTURE_EDITOR" --x 20 --y 700 --width 480 --height 240
editor_pid=$E2E_LAST_PID
editor_xid=$(e2e_wait_window "Dorvanex fixture" 30) || e2e_fail "the fixture editor did not appear"
start_keyboard typing
e2e_click_window "$editor_xid" 100 100
kb_read_rect || e2e_fail "the probe cannot see the keyboard window"
# Row 1, column 4: "ɗ".
read -r x y < <(kb_key_point 0 3)
e2e_click "$x" "$y"
typed() { [[ "$(e2e_edit_text "Dorvanex fixture")" == "ɗ" ]]; }
e2e_wait_for 20 "ɗ in the editor" typed || e2e_fail "the editor holds '$(e2e_edit_text "Dorvanex fixture")', not 'ɗ'"
e2e_probe close "Dorvanex fixture" >/dev/null
e2e_wait_exit "$editor_pid" 30 >/dev/null

e2e_log "installing silently over the running keyboard"
run_setup over-running
e2e_assert_eq 0 "$RUN_CODE" "exit code of the install over the running keyboard"
expect_keyboard_closed "install over the running keyboard"
same_as_packaged pelvorin.exe || e2e_fail "the running pelvorin.exe was not replaced"
e2e_assert_eq "Dorvanex $VERSION_LABEL setup: installed in $install_win" "$(read_log "$setup_log")" \
  "the installer's log after the install over the running keyboard"

e2e_log "a keyboard that does not close stops the installer and the uninstaller"
e2e_start stubborn wine "$DORVANEX_STUBBORN_KEYBOARD"
stubborn_pid=$E2E_LAST_PID
stubborn_ready() { grep -q '^ready' "$E2E_ARTIFACTS/stubborn.log"; }
e2e_wait_for 30 "the stubborn window" stubborn_ready || e2e_fail "the stubborn window did not start"
# A changed file that a reinstall would restore: it shows whether anything was copied.
printf 'stale' >>"$install_dir/LISEZMOI-README.txt"
before=$(snapshot)
run_setup stubborn
e2e_assert_eq 2 "$RUN_CODE" "exit code of the install beside a keyboard that stays"
expect_not_closed_log "$setup_log" "Dorvanex $VERSION_LABEL setup: failed, exit code 2: "
e2e_assert_eq "$before" "$(snapshot)" "the installed files after the failed install"

run_uninstall_in_place stubborn
e2e_assert_eq 2 "$RUN_CODE" "exit code of the uninstall beside a keyboard that stays"
expect_not_closed_log "$uninstall_log" "Dorvanex $VERSION_LABEL uninstall: failed, exit code 2: "
e2e_assert_eq "$before" "$(snapshot)" "the installed files after the failed uninstall"
[[ -f "$shortcut" ]] && key_exists || e2e_fail "the failed uninstall removed the Start-menu entry or the registration"

# The registered command returns as soon as its copy in the temporary folder runs (NSIS's way
# of letting an uninstaller delete itself): the copy's log says how it ended.
rm -f "$uninstall_log"
[[ "$quiet" =~ ^\"([^\"]+)\"\ (.*)$ ]] || e2e_fail "cannot split '$quiet'"
quiet_exe=${BASH_REMATCH[1]} quiet_args=${BASH_REMATCH[2]}
wine "$quiet_exe" $quiet_args >"$E2E_ARTIFACTS/uninstall-registered-stubborn.log" 2>&1 ||
  e2e_fail "the uninstaller failed to start"
e2e_wait_for 60 "the uninstaller's log" test -f "$uninstall_log" || e2e_fail "the registered uninstall wrote no log"
expect_not_closed_log "$uninstall_log" "Dorvanex $VERSION_LABEL uninstall: failed, exit code 2: "
e2e_assert_eq "$before" "$(snapshot)" "the installed files after the failed registered uninstall"
kill -0 "$stubborn_pid" 2>/dev/null || e2e_fail "the stubborn window did not stay"
kill "$stubborn_pid"
e2e_wait_exit "$stubborn_pid" 30 >/dev/null

e2e_log "uninstalling in place while the keyboard runs"
start_keyboard uninstall-in-place
run_uninstall_in_place running
e2e_assert_eq 0 "$RUN_CODE" "exit code of the uninstall while the keyboard runs"
expect_keyboard_closed "uninstall while the keyboard runs"
# Run in place, the uninstaller cannot delete itself: it alone may stay.
e2e_assert_eq "$install_dir/uninstall.exe" "$(find "$install_dir" -mindepth 1)" "what the in-place uninstall left"
[[ ! -e "$shortcut" ]] && ! key_exists || e2e_fail "the uninstall left the Start-menu entry or the registration"

e2e_log "uninstalling with the registered QuietUninstallString while the keyboard runs"
run_setup again
e2e_assert_eq 0 "$RUN_CODE" "exit code of the install after the uninstall"
same_as_packaged LISEZMOI-README.txt || e2e_fail "the reinstall did not restore the readme"
start_keyboard uninstall-registered
# The uninstaller runs a copy of itself from the temporary folder and returns at once:
# wait for its effects, not for the first process.
wine "$quiet_exe" $quiet_args >"$E2E_ARTIFACTS/uninstall-registered.log" 2>&1 ||
  e2e_fail "the uninstaller failed to start"
expect_keyboard_closed "registered uninstall while the keyboard runs"
gone() { [[ ! -e "$install_dir" && ! -e "$shortcut" ]] && ! key_exists; }
e2e_wait_for 60 "the uninstaller to finish" gone || {
  leftovers=$(find "$install_dir" "$shortcut" 2>/dev/null | head -n 20)
  key_exists && leftovers+=" registry key HKCU\\$KEY"
  e2e_fail "left behind after uninstall: $leftovers"
}
# The parent folder was there before us (or is the user's); it must still be usable.
[[ -d "$(dirname "$install_dir")" || ! -e "$(dirname "$install_dir")" ]] || e2e_fail "Programs folder damaged"
# What the silent runs leave behind, as the README lists it: the installer's log beside the
# installer, and in %TEMP% the registered uninstaller's copy, which cannot delete itself (the
# installers stopped for their titles above leave NSIS's own ns*.tmp folders there).
e2e_assert_eq "$(basename "$setup_exe") $(basename "$setup_log")" "$(cd "$setup_dir" && ls | sort | tr '\n' ' ' | sed 's/ $//')" \
  "what the download folder holds after the uninstall"
temp_dir=$(unix_path "$(win_path '%TEMP%')")
[[ -n "$temp_dir" ]] || e2e_fail "cannot read %TEMP% in the prefix"
left=$(cd "$temp_dir" && find . -type f ! -path './ns*.tmp/*' | sort)
[[ "$left" =~ ^\./~nsu[0-9A-Za-z]*\.tmp/Un[A-Za-z_]*\.exe$ ]] || e2e_fail "the silent uninstalls left in %TEMP%: $left"
e2e_pass
