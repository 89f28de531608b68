# Sourced by the whole-program tests of the X11 program: a private Xvfb (optionally with
# openbox), a real editor from Debian, the keyboard beside it, and the ways a person reads the
# result (the editor's text through select all + copy, the clipboard through xclip, the focus
# and the window's rectangle through the X server). Everything started is stopped by its pid
# when the shell exits.
#
#   source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
#
# Environment: DORVANEX_APP_DIR (build/linux/app), DORVANEX_E2E_DIR (tests/e2e),
# DORVANEX_E2E_ARTIFACTS (default ./e2e-artifacts/<script name>).
#
#   ls_start_display [openbox] [DPI]   Xvfb 1280x1024x24 (+ openbox), Xft.dpi set when DPI given
#   ls_start_editor mousepad|featherpad   starts it with a fresh profile, focuses it
#   ls_start_keyboard                  starts pelvorin; reads its place and scale (KS_X ... KS_SCALE)
#   ls_focus / ls_active_window        the X input focus / _NET_ACTIVE_WINDOW (empty without a WM)
#   ls_click_key INDEX | ls_click X Y | ls_drag X1 Y1 X2 Y2 | ls_slide_off INDEX
#   ls_editor_text                     select all + copy in the editor, then the clipboard's text
#   ls_wait_for TIMEOUT WHAT CMD...    poll CMD until it succeeds
#   ls_exit_code PID TIMEOUT           waits for a program started here to end: LS_EXIT_CODE
#   ls_fail MSG | ls_assert_eq EXPECTED ACTUAL WHAT | ls_pass
# The keyboard's geometry (ks_key_point, ks_help_point, ks_close_point, ks_caption_point,
# ks_help_close_box, KS_LETTERS) is the Windows tests' own, from keyboard/keyboard_session.sh.

LS_TEST_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)
LS_ARTIFACTS=${DORVANEX_E2E_ARTIFACTS:-$PWD/e2e-artifacts/$LS_TEST_NAME}
LS_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/dorvanex-linux-e2e.XXXXXX") || return 1
LS_PIDS=()
LS_XVFB_PID=""
LS_KEYBOARD_PID=""
LS_EDITOR_PID=""
LS_EDITOR_XID=""
mkdir -p "$LS_ARTIFACTS" || return 1

for _ls_tool in Xvfb xdotool xprop xwininfo xclip import; do
  command -v "$_ls_tool" >/dev/null || {
    echo "linux e2e: $_ls_tool is not installed (scripts/setup.sh installs it)" >&2
    return 1
  }
done
unset _ls_tool

# Only functions and names from here: the key geometry, in the keyboard's logical pixels.
# shellcheck source=../keyboard/keyboard_session.sh
source "$DORVANEX_E2E_DIR/keyboard/keyboard_session.sh" || return 1

ls_log() { echo "[$LS_TEST_NAME] $*" >&2; }

_ls_cleanup() {
  local pid
  for pid in "${LS_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${LS_PIDS[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null
  done
  if [[ -n "$LS_XVFB_PID" ]]; then
    kill "$LS_XVFB_PID" 2>/dev/null
    wait "$LS_XVFB_PID" 2>/dev/null
  fi
  rm -rf "$LS_RUN_DIR"
}
trap _ls_cleanup EXIT

ls_wait_for() {
  local timeout=$1 what=$2 deadline
  shift 2
  deadline=$(($(date +%s%N) + timeout * 1000000000))
  until "$@"; do
    if (($(date +%s%N) >= deadline)); then
      ls_log "timed out after ${timeout}s waiting for $what"
      return 1
    fi
    sleep 0.1
  done
}

ls_fail() {
  [[ -n "${DISPLAY:-}" ]] && import -window root "$LS_ARTIFACTS/failure.png" 2>/dev/null
  ls_log "FAIL: $*"
  exit 1
}

ls_assert_eq() {
  [[ "$1" == "$2" ]] || ls_fail "$3: expected '$1', got '$2'"
}

ls_pass() {
  ls_log "PASS"
  exit 0
}

# Starts PROGRAM in the background with its output in $LS_ARTIFACTS/NAME.log; sets LS_LAST_PID.
ls_start() {
  local name=$1
  shift
  "$@" </dev/null >"$LS_ARTIFACTS/$name.log" 2>&1 &
  LS_LAST_PID=$!
  LS_PIDS+=("$LS_LAST_PID")
}

_ls_wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

ls_start_display() {
  local wm="" dpi="" arg fd_file="$LS_RUN_DIR/display"
  for arg in "$@"; do
    if [[ "$arg" == openbox ]]; then wm=openbox; elif [[ "$arg" =~ ^[0-9]+$ ]]; then dpi=$arg; fi
  done
  # Xvfb picks a free display itself and writes its number, so tests can run side by side.
  # -noreset: the root's properties (Xft.dpi) and the layout outlive the client that set them.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fd_file" 2>"$LS_ARTIFACTS/xvfb.log" &
  LS_XVFB_PID=$!
  ls_wait_for 15 "Xvfb to choose a display" test -s "$fd_file" || ls_fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fd_file")"
  # The X11 program's tests: in a Wayland session pelvorin would run on the compositor instead.
  unset WAYLAND_DISPLAY
  export HOME="$LS_RUN_DIR/home" XDG_CONFIG_HOME="$LS_RUN_DIR/home/.config" XDG_DATA_HOME="$LS_RUN_DIR/home/.local/share"
  export XDG_CACHE_HOME="$LS_RUN_DIR/home/.cache" XDG_RUNTIME_DIR="$LS_RUN_DIR/run"
  export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 LANG=C.UTF-8 LC_ALL=C.UTF-8
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  if [[ -n "$dpi" ]]; then
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")" ||
      ls_fail "cannot set Xft.dpi"
    [[ "$(ls_xft_dpi)" == "$dpi" ]] || ls_fail "the resource database does not hold Xft.dpi $dpi"
  fi
  if [[ "$wm" == openbox ]]; then
    ls_start openbox openbox --sm-disable
    ls_wait_for 15 "openbox to manage the screen" _ls_wm_up || ls_fail "openbox did not start"
  fi
  ls_log "display $DISPLAY${wm:+ with $wm}${dpi:+ at Xft.dpi $dpi}"
}

# Xft.dpi as the resource database holds it; empty when unset.
ls_xft_dpi() {
  xprop -root RESOURCE_MANAGER 2>/dev/null | sed -n 's/.*Xft\.dpi:\\t\([0-9]*\).*/\1/p'
}

_ls_find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }

ls_focus() { xdotool getwindowfocus 2>/dev/null; }
ls_active_window() {
  xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p' | head -n1
}

_ls_editor_focused() { [[ "$(ls_focus)" == "$LS_EDITOR_FOCUS" ]]; }

# The editor stands in the screen's top-left corner, clear of the centred keyboard's keys.
ls_start_editor() {
  local editor=$1 title command=("$1")
  case "$editor" in
    mousepad) title=' - Mousepad$' ;;
    featherpad) title='^Untitled' ;;
    chromium)
      # A page with a focused textarea, in a profile of its own; no network. Root cannot run
      # Chromium's sandbox, users can.
      title='^Dorvanex textarea'
      command=(chromium --user-data-dir="$LS_RUN_DIR/chromium" --no-first-run --disable-background-networking
        --disable-component-update --disable-sync --disable-gpu --password-store=basic
        --app='data:text/html;charset=utf-8,<title>Dorvanex textarea</title><textarea autofocus style="width:95%25;height:90%25"></textarea>')
      [[ $(id -u) -eq 0 ]] && command+=(--no-sandbox)
      ;;
    *) ls_fail "unknown editor $editor" ;;
  esac
  ls_start "$editor" "${command[@]}"
  LS_EDITOR_PID=$LS_LAST_PID
  _ls_editor_up() { LS_EDITOR_XID=$(_ls_find_window "$title"); [[ -n "$LS_EDITOR_XID" ]]; }
  ls_wait_for 30 "$editor's window" _ls_editor_up || ls_fail "$editor did not show its window"
  xdotool windowmove --sync "$LS_EDITOR_XID" 0 0 2>/dev/null
  xdotool windowsize --sync "$LS_EDITOR_XID" 380 300 2>/dev/null
  if _ls_wm_up; then xdotool windowactivate --sync "$LS_EDITOR_XID" 2>/dev/null; fi
  xdotool windowfocus --sync "$LS_EDITOR_XID" || ls_fail "cannot focus $editor"
  # A toolkit may put the focus on a child of its window; that child is what must stay.
  _ls_settled_focus() { LS_EDITOR_FOCUS=$(ls_focus); [[ -n "$LS_EDITOR_FOCUS" && "$LS_EDITOR_FOCUS" != 1 ]]; }
  ls_wait_for 10 "$editor to have the focus" _ls_settled_focus || ls_fail "$editor never got the focus"
  LS_EDITOR_NAME=$editor
}

# The keyboard's rectangle on the screen (its own window, inside any frame).
ls_read_rect() {
  local xid=${1:-$LS_KEYBOARD_XID} info
  info=$(xwininfo -id "$xid" 2>/dev/null) || return 1
  KS_X=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  KS_Y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  KS_W=$(awk '/Width:/ { print $2 }' <<<"$info")
  KS_H=$(awk '/Height:/ { print $2 }' <<<"$info")
  [[ "$KS_W" =~ ^[0-9]+$ && "$KS_W" -gt 0 ]]
}

# The colour "RRGGBB" of the screen pixel at logical point LX LY of the keyboard.
ls_pixel() {
  local x y
  read -r x y < <(_ks_to_screen "$1" "$2")
  import -window root -crop "1x1+$x+$y" txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n1
}

# Succeeds when colours "RRGGBB" A and B differ by at most 2 in each channel (shadows and
# rounding shade flat areas by a step or two).
ls_colour_near() {
  local i
  for i in 0 2 4; do
    local a=$((16#${1:i:2})) b=$((16#${2:i:2}))
    (((a - b) <= 2 && (b - a) <= 2)) || return 1
  done
}

ls_size() { ls_read_rect && echo "${KS_W}x${KS_H}"; }

_ls_keyboard_at_size() { ls_read_rect && [[ "${KS_W}x${KS_H}" == "$1" ]]; }

# Starts the keyboard and waits until it shows at its keyboard size, centred (it settles there).
# With LS_USER_LOCALE set, the keyboard alone runs with that locale in LC_ALL (the user's language).
ls_start_keyboard() {
  local dpi
  dpi=$(ls_xft_dpi)
  KS_SCALE=$(awk -v d="${dpi:-96}" 'BEGIN { printf "%.6f\n", d / 96 }')
  if [[ -n "${LS_USER_LOCALE:-}" ]]; then
    ls_start keyboard env LC_ALL="$LS_USER_LOCALE" "$DORVANEX_APP_DIR/pelvorin"
  else
    ls_start keyboard "$DORVANEX_APP_DIR/pelvorin"
  fi
  LS_KEYBOARD_PID=$LS_LAST_PID
  _ls_keyboard_up() { LS_KEYBOARD_XID=$(_ls_find_window '^Dorvanex$'); [[ -n "$LS_KEYBOARD_XID" ]]; }
  ls_wait_for 30 "the keyboard window" _ls_keyboard_up || ls_fail "the keyboard did not show its window"
  local size
  size=$(awk -v s="$KS_SCALE" 'BEGIN { printf "%dx%d\n", 490 * s, 185 * s }')
  ls_wait_for 10 "the keyboard at $size" _ls_keyboard_at_size "$size" || ls_fail "the keyboard is $(ls_size), not $size"
  _ls_centred() {
    ls_read_rect && local before="$KS_X $KS_Y" && sleep 0.2 && ls_read_rect && [[ "$before" == "$KS_X $KS_Y" ]]
  }
  ls_wait_for 10 "the keyboard to stand still" _ls_centred || ls_fail "the keyboard keeps moving"
}

ls_click() {
  xdotool mousemove --sync "$1" "$2" click 1
}

# Clicks key INDEX and waits until the clipboard holds its letter (the paste follows at once).
ls_click_key() {
  local x y
  read -r x y < <(ks_key_point "$1")
  ls_click "$x" "$y"
}

# Presses key INDEX, leaves it for the title bar's caption, releases there: no letter.
ls_slide_off() {
  local x y cx cy
  read -r x y < <(ks_key_point "$1")
  read -r cx cy < <(ks_key_point $(($1 + 8)))
  xdotool mousemove --sync "$x" "$y" mousedown 1
  xdotool mousemove --sync "$((x + 5))" "$((y + 3))" mousemove --sync "$cx" "$cy"
  xdotool mouseup 1
}

ls_drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 i
  xdotool mousemove --sync "$x1" "$y1" mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10))
    sleep 0.03
  done
  sleep 0.2
  xdotool mouseup 1
}

# What the editor holds, read as a person would: select all, copy, read the clipboard. Ends
# with the editor's text selected; the keyboard no longer owns the clipboard after it.
ls_editor_text() {
  xdotool key --clearmodifiers ctrl+a
  xdotool key --clearmodifiers ctrl+c
  local text="" i
  for i in $(seq 30); do
    text=$(xclip -o -selection clipboard 2>/dev/null) && [[ -n "$text" ]] && break
    sleep 0.1
  done
  printf '%s' "$text"
}

# Waits until PID, started by this shell, has ended; sets LS_EXIT_CODE (124 if it runs on).
# Unlike ls_wait_exit it runs in this shell, which alone can wait for its own children.
ls_exit_code() {
  ls_wait_for "$2" "process $1 to end" bash -c '! kill -0 "$1" 2>/dev/null' _ "$1" || { LS_EXIT_CODE=124; return; }
  wait "$1"
  LS_EXIT_CODE=$?
}

# Waits until the keyboard process has ended; prints its exit code (124 if it runs on).
ls_wait_exit() {
  local pid=$1 timeout=$2 i
  for i in $(seq $((timeout * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo 124
    return
  fi
  wait "$pid"
  echo $?
}
