#!/usr/bin/env bash
# A desktop scale no screen has is ignored, with no window manager or under openbox: started
# under Xft.dpi 4800 (48 mistyped) the keyboard opens at 490 x 185 and stays small in memory;
# while it runs at 144, Xft.dpi 960 (96 mistyped) and 1 leave it at 735 x 277, each said once on
# standard error however often the desktop rewrites its resources, and 192 is followed.
# A key still types, and "X" ends the program at once.
#
#   linux_implausible_dpi_test.sh [openbox]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

command -v xrdb >/dev/null || ls_fail "xrdb is not installed (scripts/setup.sh installs it)"
ls_start_display "$@"
set_xft_dpi() { printf 'Xft.dpi:\t%s\n' "$1" | xrdb -nocpp -merge || ls_fail "xrdb cannot merge Xft.dpi $1"; }
ignored_lines() { grep -c "^pelvorin: Xft.dpi $1 is ignored" "$LS_ARTIFACTS/keyboard.log"; }
# The keyboard stays at W x H for a second and a half after a change it must not follow.
stays_at() {
  local i
  for i in $(seq 15); do
    ls_read_rect && [[ "${KS_W}x$KS_H" == "$1" ]] || ls_fail "after $2 the keyboard is ${KS_W}x$KS_H, not $1"
    sleep 0.1
  done
}

set_xft_dpi 4800
ls_start keyboard "$DORVANEX_APP_DIR/pelvorin"
LS_KEYBOARD_PID=$LS_LAST_PID
_ls_keyboard_up() { LS_KEYBOARD_XID=$(_ls_find_window '^Dorvanex$'); [[ -n "$LS_KEYBOARD_XID" ]]; }
ls_wait_for 30 "the keyboard window" _ls_keyboard_up ||
  ls_fail "the keyboard did not show its window under Xft.dpi 4800"
ls_wait_for 10 "the keyboard at 490x185" _ls_keyboard_at_size 490x185 ||
  ls_fail "under Xft.dpi 4800 the keyboard is $(ls_size), not 490x185"
stays_at 490x185 "a start under Xft.dpi 4800"
KS_SCALE=1
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$LS_KEYBOARD_PID/status")
ls_log "under Xft.dpi 4800: ${KS_W}x$KS_H, at most $((peak_kb / 1024)) MiB resident"
((peak_kb < 100 * 1024)) || ls_fail "under Xft.dpi 4800 the keyboard took $((peak_kb / 1024)) MiB"
ls_assert_eq 1 "$(ignored_lines 4800)" "lines saying Xft.dpi 4800 is ignored"

set_xft_dpi 144
ls_wait_for 10 "the keyboard at 735x277" _ls_keyboard_at_size 735x277 || ls_fail "Xft.dpi 144 gives $(ls_size)"
KS_SCALE=1.5
for dpi in 960 1 960; do
  set_xft_dpi "$dpi"
  stays_at 735x277 "Xft.dpi $dpi"
done
# Another resource changed beside the ignored Xft.dpi: the desktop's database is read again.
printf 'Xcursor.size:\t24\n' | xrdb -nocpp -merge
stays_at 735x277 "Xcursor.size beside Xft.dpi 960"
ls_assert_eq 1 "$(ignored_lines 960)" "lines saying Xft.dpi 960 is ignored"
ls_assert_eq 1 "$(ignored_lines 1)" "lines saying Xft.dpi 1 is ignored"

_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
ls_click_key 3
ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[3]}" _ls_clipboard_is "${KS_LETTERS[3]}" ||
  ls_fail "key 3 put nothing on the clipboard at the kept 150 %"

set_xft_dpi 192
ls_wait_for 10 "the keyboard at 980x370" _ls_keyboard_at_size 980x370 || ls_fail "Xft.dpi 192 gives $(ls_size)"
set_xft_dpi 96
ls_wait_for 10 "the keyboard at 490x185" _ls_keyboard_at_size 490x185 || ls_fail "Xft.dpi 96 gives $(ls_size)"
KS_SCALE=1
ls_log "standard error: $(grep 'is ignored' "$LS_ARTIFACTS/keyboard.log" | tr '\n' '|')"

read -r x y < <(ks_close_point)
ls_click "$x" "$y"
ls_exit_code "$LS_KEYBOARD_PID" 5
ls_assert_eq 0 "$LS_EXIT_CODE" "the exit code after X"
ls_pass
