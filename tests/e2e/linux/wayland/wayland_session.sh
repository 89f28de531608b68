# Sourced by the whole-program tests on Wayland: headless sway run by an unprivileged user (sway
# refuses root), in a private mount and network namespace with a private /tmp, so that the
# display numbers of the Xwayland it starts and every socket stay the test's own. The seat gets a
# virtual pointer and a virtual keyboard from wayland_seat_tool (a headless seat has neither);
# clicks are driven through swaymsg; results are read as a person would (a screenshot with grim,
# the focused window from the compositor's tree). Everything started is stopped by its pid when
# the shell exits; the namespace and its /tmp go with the test.
#
#   source "$DORVANEX_E2E_DIR/linux/wayland/wayland_session.sh" "$@" || exit 1
#
# Environment: DORVANEX_APP_DIR, DORVANEX_E2E_DIR, DORVANEX_E2E_ARTIFACTS,
# DORVANEX_WAYLAND_SEAT_TOOL (the tool's path).
#
#   ws_start_compositor [xwayland]   headless sway, one 1280x800 output
#   ws_start_devices [--no-keyboard] the seat's virtual pointer and keyboard (or only the pointer)
#   ws_as_user CMD...                runs CMD as the session's user, in its environment
#   ws_start NAME CMD...             the same in the background, output in NAME.log (WS_LAST_PID)
#   ws_swaymsg ARGS...               swaymsg on the session's compositor
#   ws_focused                       app_id (or X11 class) of the focused window, empty if none
#   ws_click X Y                     the seat's cursor to X Y (output pixels), button 1 pressed and released
#   ws_drag X1 Y1 X2 Y2              button 1 pressed at X1 Y1, moved in steps to X2 Y2, released
#   ws_screenshot FILE               the output, as grim sees it, to FILE (PNG)
#   ws_start_keyboard [ARGS...]      starts pelvorin (WS_KEYBOARD_PID), waits until it shows centred
#                                    on the output and sets KS_X KS_Y KS_W KS_H (output pixels)
#   ws_pixel FILE X Y                the colour "RRGGBB" of a screenshot's pixel
#   ws_title_bar_at X Y W            succeeds while the keyboard's title bar stands at X,Y, W wide
#   ws_exit_code PID TIMEOUT         waits for a program started here to end: WS_EXIT_CODE (124: it runs on)
# The keyboard's geometry (ks_key_point, ks_close_point, ...) is the other tests' own, from
# keyboard/keyboard_session.sh.
#   ws_wait_for / ws_fail / ws_assert_eq / ws_pass / ws_log as in linux_session.sh

# Only functions and names: the key geometry, in the keyboard's logical pixels.
# shellcheck source=../../keyboard/keyboard_session.sh
source "$DORVANEX_E2E_DIR/keyboard/keyboard_session.sh" || exit 1

WS_TEST_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)
WS_USER=dorvanex-wayland

ws_log() { echo "[$WS_TEST_NAME] $*" >&2; }

# Outside the namespace: make the user once (under a lock, tests run side by side), then run the
# test again inside a namespace of its own.
if [[ -z "${DORVANEX_WAYLAND_NAMESPACE:-}" ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    ws_log "FAIL: the Wayland tests run as root: they make their user and namespace"
    exit 1
  fi
  for _ws_tool in unshare setpriv useradd sway swaymsg grim; do
    command -v "$_ws_tool" >/dev/null || { ws_log "FAIL: $_ws_tool is not installed (scripts/setup.sh installs it)"; exit 1; }
  done
  (
    flock 9
    id -u "$WS_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$WS_USER"
  ) 9>/run/lock/dorvanex-wayland-user.lock || { ws_log "FAIL: cannot make the user $WS_USER"; exit 1; }
  # A pid namespace of its own too: whatever the test started ends with it, even a process it lost
  # track of, and ctest's kill of unshare kills the test.
  DORVANEX_WAYLAND_NAMESPACE=1 exec unshare --mount --net --pid --fork --kill-child --mount-proc \
    --propagation private -- bash "${BASH_SOURCE[1]}" "$@"
fi

WS_ARTIFACTS=${DORVANEX_E2E_ARTIFACTS:-$PWD/e2e-artifacts/$WS_TEST_NAME}
mkdir -p "$WS_ARTIFACTS" || return 1
mount -t tmpfs -o mode=1777,size=256m dorvanex-tmp /tmp || { ws_log "FAIL: cannot mount a private /tmp"; exit 1; }
WS_UID=$(id -u "$WS_USER")
WS_GID=$(id -g "$WS_USER")
WS_DIR=/tmp/dorvanex-wayland
WS_HOME=$WS_DIR/home
WS_RUNTIME=$WS_DIR/run
mkdir -p "$WS_HOME" "$WS_RUNTIME" && chown -R "$WS_UID:$WS_GID" "$WS_DIR" && chmod 700 "$WS_RUNTIME" || return 1
WS_PIDS=()
WS_WAYLAND_DISPLAY=""
WS_SWAYSOCK=""

_ws_cleanup() {
  local pid i
  for ((i = ${#WS_PIDS[@]} - 1; i >= 0; i--)); do kill "${WS_PIDS[i]}" 2>/dev/null; done
  for pid in "${WS_PIDS[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null
  done
}
trap _ws_cleanup EXIT

# The command line that runs "$@" as the session's user, in its environment: WS_USER_COMMAND.
_ws_user_command() {
  WS_USER_COMMAND=(setpriv --reuid="$WS_UID" --regid="$WS_GID" --init-groups -- env -i
    PATH=/usr/local/bin:/usr/bin:/bin HOME="$WS_HOME" XDG_RUNTIME_DIR="$WS_RUNTIME"
    XDG_CONFIG_HOME="$WS_HOME/.config" XDG_CACHE_HOME="$WS_HOME/.cache" XDG_DATA_HOME="$WS_HOME/.local/share"
    LANG=C.UTF-8 LC_ALL=C.UTF-8 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
    ${WS_WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WS_WAYLAND_DISPLAY} ${WS_SWAYSOCK:+SWAYSOCK=$WS_SWAYSOCK}
    ${WS_DISPLAY:+DISPLAY=$WS_DISPLAY} "$@")
}

ws_as_user() {
  _ws_user_command "$@"
  "${WS_USER_COMMAND[@]}"
}

ws_start() {
  local name=$1
  shift
  _ws_user_command "$@"
  # exec: the pid kept is the program's own (setpriv and env exec it too), not a subshell's
  # whose end would leave the program running.
  (exec "${WS_USER_COMMAND[@]}") </dev/null >"$WS_ARTIFACTS/$name.log" 2>&1 &
  WS_LAST_PID=$!
  WS_PIDS+=("$WS_LAST_PID")
}

ws_wait_for() {
  local timeout=$1 what=$2 deadline
  shift 2
  deadline=$(($(date +%s%N) + timeout * 1000000000))
  until "$@"; do
    if (($(date +%s%N) >= deadline)); then
      ws_log "timed out after ${timeout}s waiting for $what"
      return 1
    fi
    sleep 0.1
  done
}

ws_fail() {
  [[ -n "$WS_WAYLAND_DISPLAY" ]] && ws_screenshot "$WS_ARTIFACTS/failure.png" 2>/dev/null
  ws_log "FAIL: $*"
  exit 1
}

ws_assert_eq() {
  [[ "$1" == "$2" ]] || ws_fail "$3: expected '$1', got '$2'"
}

ws_pass() {
  ws_log "PASS"
  exit 0
}

ws_swaymsg() { ws_as_user swaymsg "$@"; }

_ws_sockets_up() {
  local socket
  WS_SWAYSOCK=$(compgen -G "$WS_RUNTIME/sway-ipc.*.sock" | head -n1)
  socket=$(compgen -G "$WS_RUNTIME/wayland-[0-9]" | head -n1)
  [[ -n "$WS_SWAYSOCK" && -n "$socket" ]] || return 1
  WS_WAYLAND_DISPLAY=$(basename "$socket")
  ws_swaymsg -t get_outputs >/dev/null 2>&1
}

ws_start_compositor() {
  local xwayland=disable config="$WS_DIR/sway.config"
  [[ "${1:-}" == xwayland ]] && xwayland=enable
  # No focus follows the mouse: only a click may move the focus, which is what the tests watch.
  cat >"$config" <<CONFIG
output HEADLESS-1 mode --custom 1280x800@60Hz position 0 0 scale 1
xwayland $xwayland
focus_follows_mouse no
default_border none
CONFIG
  chown "$WS_UID:$WS_GID" "$config"
  ws_start sway env WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway --config "$config"
  WS_SWAY_PID=$WS_LAST_PID
  ws_wait_for 20 "sway's sockets" _ws_sockets_up || ws_fail "sway did not start (see sway.log)"
  ws_log "sway on $WS_WAYLAND_DISPLAY (xwayland $xwayland)"
}

_ws_devices_ready() { grep -qx ready "$WS_ARTIFACTS/devices.log"; }

ws_start_devices() {
  [[ -x "${DORVANEX_WAYLAND_SEAT_TOOL:-}" ]] || ws_fail "DORVANEX_WAYLAND_SEAT_TOOL is not set to the tool"
  ws_start devices "$DORVANEX_WAYLAND_SEAT_TOOL" devices "$@"
  ws_wait_for 10 "the seat's virtual devices" _ws_devices_ready || ws_fail "no virtual devices (see devices.log)"
}

# The focused window's app_id, or its X11 class for an Xwayland window; empty with none.
ws_focused() {
  ws_swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("focused") and node.get("type") in ("con", "floating_con"):
        return node.get("app_id") or (node.get("window_properties") or {}).get("class") or ""
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = walk(child)
        if found is not None:
            return found
    return None
print(walk(json.load(sys.stdin)) or "")'
}

# A drag with button 1 from X1 Y1 to X2 Y2 on the 1280x800 output, moved as a hand moves: real
# pointer motion from the tool's own virtual pointer.
ws_drag() { ws_as_user "$DORVANEX_WAYLAND_SEAT_TOOL" drag "$1" "$2" "$3" "$4" 1280 800; }

ws_click() {
  ws_swaymsg "seat seat0 cursor set $1 $2" >/dev/null &&
    ws_swaymsg "seat seat0 cursor press button1" >/dev/null &&
    ws_swaymsg "seat seat0 cursor release button1" >/dev/null
}

ws_screenshot() {
  ws_as_user grim "$WS_DIR/screenshot.png" && cp "$WS_DIR/screenshot.png" "$1"
}

ws_pixel() {
  convert "$1" -crop "1x1+$2+$3" txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n1
}

# Succeeds when colours "RRGGBB" A and B differ by at most 2 in each channel.
ws_colour_near() {
  local i
  for i in 0 2 4; do
    local a=$((16#${1:i:2})) b=$((16#${2:i:2}))
    (((a - b) <= 2 && (b - a) <= 2)) || return 1
  done
}

# The keyboard centred on the 1280x800 output: its title bar's grey and the grey between its keys
# at their places, and not the row above it (its top edge found exactly, whatever the rounding of
# the half pixel).
_ws_keyboard_shown() {
  local shot="$WS_DIR/find.png" y
  ws_as_user grim "$shot" 2>/dev/null || return 1
  KS_W=490 KS_H=185 KS_SCALE=1 KS_X=$(((1280 - 490) / 2))
  for y in 307 308; do
    if ws_colour_near "$(ws_pixel "$shot" $((KS_X + 60)) $((y + 4)))" 444444 &&
      ws_colour_near "$(ws_pixel "$shot" $((KS_X + 5)) $((y + 100)))" 757575 &&
      ws_colour_near "$(ws_pixel "$shot" $((KS_X + 60)) "$y")" 444444 &&
      ! ws_colour_near "$(ws_pixel "$shot" $((KS_X + 60)) $((y - 1)))" 444444; then
      KS_Y=$y
      return 0
    fi
  done
  return 1
}

# Succeeds when the screen shows the keyboard's title bar from X,Y, W wide: its grey at the
# caption and left of the buttons, not above it nor right of it.
ws_title_bar_at() {
  local shot="$WS_DIR/find.png" x=$1 y=$2 w=$3
  ws_as_user grim "$shot" 2>/dev/null || return 1
  ws_colour_near "$(ws_pixel "$shot" $((x + 60)) "$y")" 444444 &&
    ws_colour_near "$(ws_pixel "$shot" $((x + w - 80)) $((y + 4)))" 444444 &&
    ! ws_colour_near "$(ws_pixel "$shot" $((x + 60)) $((y - 1)))" 444444 &&
    ! ws_colour_near "$(ws_pixel "$shot" $((x + w)) $((y + 4)))" 444444
}

ws_start_keyboard() {
  [[ -x "${DORVANEX_APP_DIR:-}/pelvorin" ]] || ws_fail "DORVANEX_APP_DIR does not hold pelvorin"
  ws_start keyboard "$DORVANEX_APP_DIR/pelvorin" "$@"
  WS_KEYBOARD_PID=$WS_LAST_PID
  ws_wait_for 15 "the keyboard centred on the output" _ws_keyboard_shown ||
    ws_fail "the keyboard does not show centred at 490x185 (see keyboard.log)"
}

ws_exit_code() {
  ws_wait_for "$2" "process $1 to end" bash -c '! kill -0 "$1" 2>/dev/null' _ "$1" || { WS_EXIT_CODE=124; return; }
  wait "$1"
  WS_EXIT_CODE=$?
}
