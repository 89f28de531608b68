# Sourced after linux_session.sh by the tests that type into terminals: starts xterm or
# lxterminal running a command, in the screen's top-left corner (clear of the keyboard), and
# gives it the input focus; types text and keys as a person at the physical keyboard would.
#
#   lt_start_terminal xterm|lxterminal COMMAND   sets LT_TERMINAL_XID
#   lt_type TEXT | lt_keys KEY...                xdotool into the focused window
#   lt_wait_ready FILE                           until the command has created FILE

lt_start_terminal() {
  local terminal=$1 command=$2 title="dorvanex-terminal-$$"
  case "$terminal" in
    xterm) ls_start xterm xterm -title "$title" -geometry 60x12+0+0 -xrm 'XTerm*allowTitleOps: false' \
             -e sh -c "$command" ;;
    lxterminal) ls_start lxterminal lxterminal --no-remote --title="$title" --geometry=60x12 -e sh -c "$command" ;;
    *) ls_fail "unknown terminal $terminal" ;;
  esac
  _lt_up() { LT_TERMINAL_XID=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1); [[ -n "$LT_TERMINAL_XID" ]]; }
  ls_wait_for 30 "the $terminal window" _lt_up || ls_fail "$terminal did not show its window"
  xdotool windowmove --sync "$LT_TERMINAL_XID" 0 0 2>/dev/null
  if _ls_wm_up; then xdotool windowactivate --sync "$LT_TERMINAL_XID" 2>/dev/null; fi
  xdotool windowfocus --sync "$LT_TERMINAL_XID" || ls_fail "cannot focus $terminal"
  _lt_focused() { LS_EDITOR_FOCUS=$(ls_focus); [[ -n "$LS_EDITOR_FOCUS" && "$LS_EDITOR_FOCUS" != 1 ]]; }
  ls_wait_for 10 "$terminal to have the focus" _lt_focused || ls_fail "$terminal never got the focus"
}

lt_type() { xdotool type --delay 20 -- "$1"; }
lt_keys() { xdotool key --delay 30 "$@"; }

lt_wait_ready() { ls_wait_for 20 "the program in the terminal to start" test -e "$1" || ls_fail "nothing runs in the terminal"; }
