#!/usr/bin/env bash
# The letters' keys follow the layout: `setxkbmap us`, then `fr`, then `ru` while the keyboard
# runs, and every letter still arrives in xterm; the keymap is byte for byte what it was once the
# keyboard has ended, closed by its button and ended by SIGTERM.
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
source "$DORVANEX_E2E_DIR/linux/linux_terminal.sh" || exit 1
command -v xkbcomp >/dev/null || ls_fail "xkbcomp is not installed"

ls_start_display
setxkbmap -layout us || ls_fail "setxkbmap cannot set us"
keymap_dump() { xkbcomp -xkb "$DISPLAY" - 2>/dev/null; }
keymap_dump >"$LS_ARTIFACTS/keymap-before.xkb"
[[ -s "$LS_ARTIFACTS/keymap-before.xkb" ]] || ls_fail "xkbcomp printed no keymap"

out="$LS_RUN_DIR/typed.txt" ready="$LS_RUN_DIR/ready"
lt_start_terminal xterm "touch '$ready'; cat > '$out'"
lt_wait_ready "$ready"
ls_start_keyboard
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
expected=""
click_letters() {
  local index
  for index in "$@"; do
    ls_click_key "$index"
    ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[$index]}" _ls_clipboard_is "${KS_LETTERS[$index]}" ||
      ls_fail "key $index did not put ${KS_LETTERS[$index]} on the clipboard"
    expected+=${KS_LETTERS[$index]}
  done
}
click_letters 0 5 14
for layout in us fr ru us; do
  setxkbmap -layout "$layout" || ls_fail "setxkbmap cannot set $layout"
  click_letters $(seq 0 23)
done
xdotool key --delay 30 Return ctrl+d
_holds() { text=$(cat "$out" 2>/dev/null); [[ "$text" == "$expected" ]]; }
ls_wait_for 10 "xterm to write the letters" _holds || ls_fail "xterm wrote '$text', not '$expected'"
ls_assert_eq 1 "$(keymap_dump | cmp -s - "$LS_ARTIFACTS/keymap-before.xkb"; echo $?)" "the letters bound while the keyboard runs (1: the keymap differs)"
keymap_dump >"$LS_ARTIFACTS/keymap-with-letters.xkb"

# Closed by its button: the keymap is given back.
read -r x y < <(ks_close_point)
ls_click "$x" "$y"
ls_assert_eq 0 "$(ls_wait_exit "$LS_KEYBOARD_PID" 10)" "the keyboard's exit code after its close button"
keymap_dump >"$LS_ARTIFACTS/keymap-after-close.xkb"
cmp -s "$LS_ARTIFACTS/keymap-before.xkb" "$LS_ARTIFACTS/keymap-after-close.xkb" ||
  { diff "$LS_ARTIFACTS/keymap-before.xkb" "$LS_ARTIFACTS/keymap-after-close.xkb" | head -n 20 >&2; ls_fail "the keymap after closing differs from before (see keymap-*.xkb)"; }

# Ended by SIGTERM after a letter: the same.
lt_start_terminal xterm "cat > /dev/null"
ls_start_keyboard
click_letters 8
kill -TERM "$LS_KEYBOARD_PID"
# Waited for here, not in a subshell: only the shell that started it reads its true status.
_ended() { [[ -z "$(tr -d '\0' <"/proc/$LS_KEYBOARD_PID/cmdline" 2>/dev/null)" ]]; }  # gone or a zombie
ls_wait_for 10 "the keyboard to end" _ended
wait "$LS_KEYBOARD_PID"
ls_assert_eq 0 "$?" "the keyboard's exit code after SIGTERM"
keymap_dump >"$LS_ARTIFACTS/keymap-after-sigterm.xkb"
cmp -s "$LS_ARTIFACTS/keymap-before.xkb" "$LS_ARTIFACTS/keymap-after-sigterm.xkb" ||
  { diff "$LS_ARTIFACTS/keymap-before.xkb" "$LS_ARTIFACTS/keymap-after-sigterm.xkb" | head -n 20 >&2; ls_fail "the keymap after SIGTERM differs from before (see keymap-*.xkb)"; }
ls_pass
