# Helpers for whole-program tests under Wine. Source this file (it sources wine_env.sh, so the
# test gets its own display and prefix, cleaned up on exit):
#
#   source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
#
# Environment (set by dorvanex_add_e2e_test): DORVANEX_PROBE, DORVANEX_FIXTURE_EDITOR,
# DORVANEX_APP_DIR, DORVANEX_E2E_ARTIFACTS (default: ./e2e-artifacts/<script name>).
#
# Programs
#   e2e_start NAME CMD [ARGS...]    start CMD in the background (e.g. `wine prog.exe`); its output
#                                   goes to $E2E_ARTIFACTS/NAME.log; sets E2E_LAST_PID
#   e2e_wait_exit PID TIMEOUT_S     wait for a started program to end; returns its exit code
#                                   (124 if it is still running at the deadline)
# Waiting
#   e2e_wait_for TIMEOUT_S WHAT CMD [ARGS...]   run CMD every E2E_POLL_INTERVAL (0.1 s) until it
#                                   succeeds; on time-out print "timed out ... WHAT" and fail
# X windows (xdotool)
#   e2e_find_window TITLE           print the X id of the visible window titled exactly TITLE
#   e2e_wait_window TITLE TIMEOUT_S print it once it exists
#   e2e_window_geometry XID         print "X Y W H" of the window on the screen
#   e2e_click X Y [BUTTON]          move the pointer to screen X,Y and click (default button 1)
#   e2e_click_window XID DX DY      click at DX,DY inside the window
#   e2e_drag X1 Y1 X2 Y2            press at X1,Y1, move in steps to X2,Y2, release
#   e2e_type TEXT                   type TEXT (any Unicode) into the focused window
#   e2e_key KEYS...                 press keys, e.g. e2e_key ctrl+v
#   e2e_screenshot NAME             save the screen to $E2E_ARTIFACTS/NAME.png
# Probe (Win32 view of windows, edit text, clipboard, focus)
#   e2e_probe ARGS...               run probe.exe, print its key=value lines
#   e2e_probe_value KEY ARGS...     print the value of KEY from `probe ARGS`
#   e2e_edit_text TITLE             the text of the window's edit control (probe edit)
#   e2e_clipboard_text              the clipboard's text (probe clipboard)
#   e2e_clipboard_format NAME       "BYTES [DWORD]" of the clipboard format NAME (probe
#                                   clipboard-formats); fails when the format is absent
#   e2e_unescape                    stdin -> stdout: a probe value with its \n and \\ undone
# Message boxes (dialogs of class #32770)
#   e2e_read_dialog TITLE           succeeds once a box titled TITLE is up; sets E2E_DIALOG_TEXT,
#                                   E2E_DIALOG_IMAGE (the path of its program), E2E_DIALOG_OWNER
#                                   and E2E_DIALOG_ICON ("X Y W H" on the screen, or empty)
#   e2e_dismiss_dialog TITLE        presses the box's OK
#   e2e_windows_path PATH           a Unix path as Wine shows it to Windows programs (Z:\...)
#   e2e_red_share X Y W H           the share (0..1) of clearly red pixels in that screen area
# Asserting
#   e2e_assert_eq EXPECTED ACTUAL WHAT   fail the test (exit 1) with a message when different
#   e2e_fail MESSAGE                     screenshot "failure", print MESSAGE, exit 1
#   e2e_pass                             print the closing line and exit 0

# shellcheck source=wine_env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh" || return 1

E2E_TEST_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)
E2E_ARTIFACTS=${DORVANEX_E2E_ARTIFACTS:-$PWD/e2e-artifacts/$E2E_TEST_NAME}
E2E_POLL_INTERVAL=${E2E_POLL_INTERVAL:-0.1}
E2E_LAST_PID=""
mkdir -p "$E2E_ARTIFACTS" || return 1

for _e2e_tool in xdotool import; do
  command -v "$_e2e_tool" >/dev/null || {
    echo "e2e: $_e2e_tool is not installed (scripts/setup.sh installs it)" >&2
    return 1
  }
done
unset _e2e_tool

e2e_log() { echo "[$E2E_TEST_NAME] $*" >&2; }

e2e_start() {
  local name=$1
  shift
  "$@" </dev/null >"$E2E_ARTIFACTS/$name.log" 2>&1 &
  E2E_LAST_PID=$!
  wine_env_track_pid "$E2E_LAST_PID"
}

e2e_wait_for() {
  local timeout=$1 what=$2 deadline
  shift 2
  deadline=$(($(date +%s%N) + timeout * 1000000000))
  until "$@"; do
    if (($(date +%s%N) >= deadline)); then
      e2e_log "timed out after ${timeout}s waiting for $what"
      return 1
    fi
    sleep "$E2E_POLL_INTERVAL"
  done
}

_e2e_not_running() { ! kill -0 "$1" 2>/dev/null; }

e2e_wait_exit() {
  local pid=$1 timeout=$2
  e2e_wait_for "$timeout" "process $pid to end" _e2e_not_running "$pid" || return 124
  wait "$pid"
}

# xdotool matches titles as regular expressions: quote every special character.
_e2e_title_regex() {
  printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$?+(){}|/]/\\&/g')"
}

e2e_find_window() {
  local ids
  ids=$(xdotool search --onlyvisible --name "$(_e2e_title_regex "$1")" 2>/dev/null) || return 1
  [[ -n "$ids" ]] || return 1
  head -n1 <<<"$ids"
}

e2e_wait_window() {
  local title=$1 timeout=$2
  e2e_wait_for "$timeout" "a window titled '$title'" e2e_find_window "$title" >/dev/null || return 1
  e2e_find_window "$title"
}

e2e_window_geometry() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")" || return 1
  echo "$X $Y $WIDTH $HEIGHT"
}

e2e_click() {
  local x=$1 y=$2 button=${3:-1}
  xdotool mousemove --sync "$x" "$y" click "$button"
}

e2e_click_window() {
  local xid=$1 dx=$2 dy=$3 x y w h
  read -r x y w h < <(e2e_window_geometry "$xid") || return 1
  e2e_click $((x + dx)) $((y + dy))
}

e2e_drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 steps=10 i
  xdotool mousemove --sync "$x1" "$y1" mousedown 1 || return 1
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove --sync $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps)) || return 1
  done
  xdotool mouseup 1
}

# xdotool types a character that the keymap lacks by binding it to a spare keycode, pressing
# it and unbinding it again. Wine reads the new binding only when it handles the mapping
# change, so: a throw-away key first (the first rebinding costs a Wine program its longest
# reload), a generous delay between keys, and Shift for Latin-1 capitals, which X would
# otherwise fold to lower case on a one-symbol key.
e2e_type() {
  local text=$1 delay=${E2E_TYPE_DELAY:-100} i c code run=""
  xdotool key --delay "$delay" F35 || return 1
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    code=$(printf '%d' "'$c")
    if ((code >= 0xC0 && code <= 0xDE && code != 0xD7)); then
      if [[ -n "$run" ]]; then
        xdotool type --delay "$delay" -- "$run" || return 1
        run=""
      fi
      xdotool key --delay "$delay" "shift+$(printf 'U%04X' "$code")" || return 1
    else
      run+=$c
    fi
  done
  if [[ -n "$run" ]]; then
    xdotool type --delay "$delay" -- "$run" || return 1
  fi
}

e2e_key() { xdotool key --delay 30 "$@"; }

e2e_screenshot() {
  import -window root "$E2E_ARTIFACTS/$1.png" 2>/dev/null
}

e2e_probe() {
  [[ -n "${DORVANEX_PROBE:-}" && -f "$DORVANEX_PROBE" ]] || {
    e2e_log "DORVANEX_PROBE does not name the built probe.exe"
    return 64
  }
  wine "$DORVANEX_PROBE" "$@"
}

e2e_probe_value() {
  local key=$1 output status
  shift
  output=$(e2e_probe "$@")
  status=$?
  ((status == 0)) || return $status
  # Values escape line breaks as \n: the first line with the key is the whole value.
  sed -n "s/^$key=//p" <<<"$output" | head -n1
}

e2e_edit_text() { e2e_probe_value text edit "$1"; }
e2e_clipboard_text() { e2e_probe_value text clipboard; }
e2e_clipboard_format() {
  local output
  output=$(e2e_probe clipboard-formats) || return 1
  awk -v name="$1" '$1 == "format=" name { $1 = ""; sub(/^ /, ""); print; found = 1; exit } END { exit !found }' <<<"$output"
}

e2e_unescape() {
  awk 'BEGIN { ORS = "" } {
    out = ""
    for (i = 1; i <= length($0); i++) {
      c = substr($0, i, 1)
      if (c == "\\") { i++; n = substr($0, i, 1); out = out (n == "n" ? "\n" : n == "r" ? "\r" : n) } else out = out c
    }
    print (NR > 1 ? "\n" : "") out
  }'
}

e2e_read_dialog() {
  local output
  output=$(e2e_probe dialog "$1") || return 1
  E2E_DIALOG_TEXT=$(sed -n 's/^text=//p' <<<"$output" | head -n1 | e2e_unescape)
  E2E_DIALOG_IMAGE=$(sed -n 's/^image=//p' <<<"$output" | head -n1 | e2e_unescape)
  E2E_DIALOG_OWNER=$(sed -n 's/^owner=//p' <<<"$output" | head -n1)
  E2E_DIALOG_ICON=$(sed -n 's/^icon=//p' <<<"$output" | head -n1)
}

e2e_dismiss_dialog() { e2e_probe dismiss-dialog "$1" >/dev/null; }

e2e_windows_path() { printf 'Z:%s' "${1//\//\\}"; }

e2e_red_share() {
  local x=$1 y=$2 w=$3 h=$4
  import -window root -crop "${w}x${h}+${x}+${y}" +repage png:- 2>/dev/null |
    convert png:- -fx '(r > 0.6 && g < 0.4 && b < 0.4) ? 1 : 0' -colorspace gray -format '%[fx:mean]\n' info:
}

e2e_fail() {
  e2e_screenshot failure
  e2e_log "FAILED: $*"
  wine_env_report_start_failure "$E2E_ARTIFACTS"/*.log
  e2e_log "artefacts: $E2E_ARTIFACTS"
  exit 1
}

e2e_assert_eq() {
  local expected=$1 actual=$2 what=$3
  if [[ "$expected" != "$actual" ]]; then
    e2e_fail "$what: expected '$expected', got '$actual'"
  fi
}

e2e_pass() {
  e2e_log "passed"
  exit 0
}
