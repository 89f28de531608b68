#!/usr/bin/env bash
# The keys type their letters, not Ctrl+V, into terminals and editors that take Ctrl+V for a
# command of their own: xterm running cat (the file it writes is read), xterm running bash (the
# Enter typed after the letters still runs the command line), Vim in insert mode in xterm (then
# :wq), a VTE terminal (lxterminal), mousepad, featherpad and a textarea in Chromium. All 24 letters one by one,
# then 10 clicks in one second, which must arrive all and in order.
#
#   linux_letters_test.sh xterm-cat|xterm-bash|xterm-vim|lxterminal|mousepad|featherpad|chromium [openbox]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
source "$DORVANEX_E2E_DIR/linux/linux_terminal.sh" || exit 1

target=${1:?usage: linux_letters_test.sh TARGET [openbox]}
wm=${2:-}
ls_start_display $wm
out="$LS_RUN_DIR/typed.txt" ready="$LS_RUN_DIR/ready"
# Each program says it runs by creating $ready (a shell: just before it reads the terminal).
case "$target" in
  xterm-cat) lt_start_terminal xterm "touch '$ready'; cat > '$out'" ;;
  xterm-bash) lt_start_terminal xterm "touch '$ready'; exec bash --norc --noprofile" ;;
  xterm-vim) lt_start_terminal xterm "exec vim -u NONE -i NONE -N -c \"call writefile([], '$ready')\" '$out'" ;;
  lxterminal) lt_start_terminal lxterminal "touch '$ready'; cat > '$out'" ;;
  mousepad | featherpad | chromium) ls_start_editor "$target" ;;
  *) ls_fail "unknown target $target" ;;
esac
[[ "$target" == mousepad || "$target" == featherpad || "$target" == chromium ]] || lt_wait_ready "$ready"
ls_start_keyboard

# What a person would type around the letters, and how they read what the program got.
before_letters() {
  case "$target" in
    xterm-bash) lt_type "printf '%s\n' " ;;
    xterm-vim) lt_keys i ;;
  esac
}
finish() {
  case "$target" in
    xterm-cat | lxterminal) lt_keys Return ctrl+d ;;
    xterm-bash) lt_type " > '$out'"; lt_keys Return ;;
    xterm-vim) lt_keys Escape; lt_type ":wq"; lt_keys Return ;;
  esac
}
typed_text() {
  case "$target" in
    mousepad | featherpad | chromium) ls_editor_text ;;
    *) [[ -s "$out" ]] && cat "$out" ;;
  esac
}

before_letters
# One by one: each letter is on the clipboard, and so typed, before the next click.
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
for index in $(seq 0 23); do
  ls_click_key "$index"
  ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[$index]}" _ls_clipboard_is "${KS_LETTERS[$index]}" ||
    ls_fail "key $index did not put ${KS_LETTERS[$index]} on the clipboard"
done
# Then ten mixed clicks in one second, without waiting.
fast=(7 22 0 15 3 18 11 9 20 4)
expected=$(printf '%s' "${KS_LETTERS[@]}")
for index in "${fast[@]}"; do
  ls_click_key "$index"
  expected+=${KS_LETTERS[$index]}
  sleep 0.1
done
ls_wait_for 5 "the last letter on the clipboard" _ls_clipboard_is "${KS_LETTERS[4]}" || ls_fail "the fast clicks stopped"
sleep 0.3
finish
_holds() { text=$(typed_text); [[ "$text" == "$expected" ]]; }
ls_wait_for 10 "$target to hold the letters" _holds || ls_fail "$target holds '$text', not '$expected'"
ls_pass
