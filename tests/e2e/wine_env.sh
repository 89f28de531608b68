# Sourced by every Wine test: gives this run a private X display and a private Wine prefix,
# and removes both when the shell exits, pass or fail.
#
#   source tests/e2e/wine_env.sh || exit 1
#
# After sourcing: DISPLAY is the run's own Xvfb (1280x1024x24 unless chosen), with no window
# manager but wm_state_agent.py answering the window-state handshake one would; WINEPREFIX a fresh
# copy of a booted template prefix, WINEDEBUG=-all, and WINE_ENV_RUN_DIR a temporary folder of this run.
#
# Settings read when sourced (all optional):
#   DORVANEX_WINE_TEMPLATE   where the booted template prefix is cached; default: wine-template
#                            in the build tree that holds the current directory, else under
#                            ${XDG_CACHE_HOME:-~/.cache}/dorvanex
#   DORVANEX_WINE_LOGPIXELS  e.g. 144 for 150 % scaling in this run's prefix
#   DORVANEX_WINE_SCREEN     the display's size, e.g. 1366x768 (default 1280x1024)
#   DORVANEX_WINE_KEEP=1     keep the run folder (the prefix) after exit, for debugging
#
# Functions:
#   wine_env_set_logpixels N   set the run prefix's scaling (96 = 100 %, 144 = 150 %) and restart
#                              its wineserver; call before starting programs
#   wine_env_track_pid PID     have the cleanup stop PID too (e2e_start does this for you)
#   wine_env_on_exit 'CMD'     run CMD during the cleanup, before anything is stopped
#   wine_env_report_start_failure LOG...
#                              if a log holds Wine's own sign that it could not start a program
#                              at all, print "wine-start-failure: ..." (scripts/test.sh reruns
#                              such a test once; a failed assertion is never rerun)

# Refuse to run twice in one shell: the second set-up would orphan the first.
if [[ -n "${WINE_ENV_RUN_DIR:-}" ]]; then
  return 0
fi

WINE_ENV_TIMEOUT_XVFB=${WINE_ENV_TIMEOUT_XVFB:-15}
WINE_ENV_TIMEOUT_TEMPLATE=${WINE_ENV_TIMEOUT_TEMPLATE:-600}
WINE_ENV_PIDS=()
WINE_ENV_EXIT_HOOKS=()
WINE_ENV_XVFB_PID=""
WINE_ENV_AGENT_PID=""

_wine_env_log() { echo "wine_env: $*" >&2; }

# The build tree is the nearest folder above the current one with a CMakeCache.txt.
_wine_env_default_template() {
  local dir
  dir=$(pwd -P)
  while [[ "$dir" != "/" && -n "$dir" ]]; do
    if [[ -f "$dir/CMakeCache.txt" ]]; then
      echo "$dir/wine-template"
      return
    fi
    dir=$(dirname "$dir")
  done
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/dorvanex/wine-template"
}

# Wine converts command-line arguments and file names with the Unix locale: it must be UTF-8.
_wine_env_utf8_locale() {
  local current
  current=$(locale charmap 2>/dev/null || true)
  if [[ "$current" != "UTF-8" ]]; then
    export LC_ALL=C.UTF-8
  fi
}

_wine_env_start_xvfb() {
  local display_file="$WINE_ENV_RUN_DIR/xvfb.display"
  local fd deadline screen=${DORVANEX_WINE_SCREEN:-1280x1024}
  if [[ ! "$screen" =~ ^[1-9][0-9]{2,4}x[1-9][0-9]{2,4}$ ]]; then
    _wine_env_log "DORVANEX_WINE_SCREEN must read WIDTHxHEIGHT (e.g. 1366x768), got '$screen'"
    return 1
  fi
  : >"$display_file"
  exec {fd}>"$display_file"
  # -displayfd lets Xvfb take a free display itself: parallel runs never collide.
  Xvfb -displayfd "$fd" -screen 0 "${screen}x24" -nolisten tcp </dev/null >"$WINE_ENV_RUN_DIR/xvfb.log" 2>&1 &
  WINE_ENV_XVFB_PID=$!
  exec {fd}>&-
  deadline=$((SECONDS + WINE_ENV_TIMEOUT_XVFB))
  while ! grep -q '^[0-9][0-9]*$' "$display_file" 2>/dev/null; do
    if ! kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null; then
      _wine_env_log "Xvfb exited at start:"
      cat "$WINE_ENV_RUN_DIR/xvfb.log" >&2
      WINE_ENV_XVFB_PID=""
      return 1
    fi
    if ((SECONDS >= deadline)); then
      _wine_env_log "Xvfb did not report a display within ${WINE_ENV_TIMEOUT_XVFB}s"
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$display_file")"
}

# Without it Wine waits 2 s for a window manager at every hide or close of a captioned window.
_wine_env_start_wm_state_agent() {
  local ready_file="$WINE_ENV_RUN_DIR/wm_state_agent.out" deadline
  python3 "$(dirname "${BASH_SOURCE[0]}")/wm_state_agent.py" </dev/null >"$ready_file" 2>&1 &
  WINE_ENV_AGENT_PID=$!
  deadline=$((SECONDS + WINE_ENV_TIMEOUT_XVFB))
  until grep -qx ready "$ready_file" 2>/dev/null; do
    if ! kill -0 "$WINE_ENV_AGENT_PID" 2>/dev/null || ((SECONDS >= deadline)); then
      _wine_env_log "the window-state agent did not start:"
      cat "$ready_file" >&2
      return 1
    fi
    sleep 0.02
  done
}

# Wine keeps a prefix's server sockets in a folder named in PREFIX/wineserver; that folder is
# the prefix's alone. Stops the prefix's server and removes the folder.
_wine_env_remove_server_dir() {
  local prefix=$1 server_dir
  server_dir=$(cat "$prefix/wineserver" 2>/dev/null || true)
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  WINEPREFIX="$prefix" timeout 20 wineserver -w >/dev/null 2>&1
  if [[ "$server_dir" =~ ^wine-[A-Za-z0-9]+$ && -d "${TMPDIR:-/tmp}/$server_dir" ]]; then
    rm -rf "${TMPDIR:-/tmp}/$server_dir"
  fi
  rm -f "$prefix/wineserver"
}

# Boots the template prefix once per build tree. The lock serialises parallel first runs; the
# template appears under its final name only when complete, so a crash leaves no half prefix.
_wine_env_make_template() {
  local template=$1 lockfd tmp version status=0
  mkdir -p "$(dirname "$template")" || return 1
  exec {lockfd}>"$template.lock" || return 1
  if ! flock -w "$WINE_ENV_TIMEOUT_TEMPLATE" "$lockfd"; then
    _wine_env_log "timed out waiting for the template lock $template.lock"
    exec {lockfd}>&-
    return 1
  fi
  version=$(wine --version 2>/dev/null)
  if [[ ! -f "$template/.dorvanex-template" || "$(cat "$template/.dorvanex-template")" != "$version" ]]; then
    _wine_env_log "booting the template prefix $template (once per build tree)"
    rm -rf "$template"
    tmp=$(mktemp -d "$template.new.XXXXXX") || status=1
    if ((status == 0)); then
      # The lock must not leak into wineserver, which outlives these commands.
      (
        export WINEPREFIX="$tmp" WINEDLLOVERRIDES="mscoree,mshtml="
        wineboot -i >"$tmp.log" 2>&1 &&
          # A crash must end a test, not wait for someone to close a dialog.
          wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$tmp.log" 2>&1 &&
          wineserver -w
      ) {lockfd}>&- || status=1
      _wine_env_remove_server_dir "$tmp"
      if ((status == 0)); then
        echo "$version" >"$tmp/.dorvanex-template"
        mv "$tmp" "$template" || status=1
        rm -f "$tmp.log"
      else
        _wine_env_log "wineboot failed; its log:"
        cat "$tmp.log" >&2
        rm -rf "$tmp" "$tmp.log"
      fi
    fi
  fi
  exec {lockfd}>&-
  return $status
}

wine_env_set_logpixels() {
  local value=$1
  if [[ ! "$value" =~ ^[0-9]+$ ]] || ((value < 48 || value > 480)); then
    _wine_env_log "LogPixels must be a number from 48 to 480, got '$value'"
    return 1
  fi
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$value" /f >/dev/null 2>&1 || {
    _wine_env_log "could not set LogPixels"
    return 1
  }
  # Wine reads the scaling when its server starts: restart this prefix's server.
  wineserver -k >/dev/null 2>&1
  wineserver -w
}

# Wine's loader and client library print these when the program never ran: no line of the
# program's own, so a failure with one of them says nothing about our code. A crash of the
# program ("Unhandled exception", "page fault") is not among them.
WINE_ENV_START_FAILURE_SIGN='^(wine: (chdir to|could not load|could not exec|failed to (initialize|start|open)|cannot find|Bad EXE format)|wine client error:|wineserver: .*(failed|error))'

wine_env_report_start_failure() {
  local log line
  for log in "$@"; do
    [[ -f "$log" ]] || continue
    line=$(grep -a -m1 -E "$WINE_ENV_START_FAILURE_SIGN" "$log") || continue
    echo "wine-start-failure: $(basename "$log"): $line" >&2
    return 0
  done
  return 1
}

wine_env_track_pid() { WINE_ENV_PIDS+=("$1"); }
wine_env_on_exit() { WINE_ENV_EXIT_HOOKS+=("$1"); }

# Stops exactly what this run started, by pid or by this run's prefix, then removes the run folder.
_wine_env_cleanup() {
  local status=$? hook pid
  trap - EXIT INT TERM
  for hook in "${WINE_ENV_EXIT_HOOKS[@]}"; do
    eval "$hook" || true
  done
  for pid in "${WINE_ENV_PIDS[@]}"; do
    kill "$pid" 2>/dev/null
  done
  if [[ -n "${WINEPREFIX:-}" && -d "$WINEPREFIX" && "$WINEPREFIX" == "$WINE_ENV_RUN_DIR"/* ]]; then
    _wine_env_remove_server_dir "$WINEPREFIX"
  fi
  for pid in "${WINE_ENV_PIDS[@]}"; do
    wait "$pid" 2>/dev/null
  done
  if [[ -n "$WINE_ENV_AGENT_PID" ]]; then
    kill "$WINE_ENV_AGENT_PID" 2>/dev/null
    wait "$WINE_ENV_AGENT_PID" 2>/dev/null
  fi
  if [[ -n "$WINE_ENV_XVFB_PID" ]]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null
  fi
  if [[ "${DORVANEX_WINE_KEEP:-0}" == 1 ]]; then
    _wine_env_log "kept $WINE_ENV_RUN_DIR"
  else
    rm -rf "$WINE_ENV_RUN_DIR"
  fi
  exit $status
}

# If this shell is killed outright (SIGKILL by a test driver's timeout), no trap runs: a
# watcher in its own session waits for the shell to go and then cleans up after it.
_wine_env_start_watcher() {
  local shell_pid=$$ run_dir=$WINE_ENV_RUN_DIR prefix=$WINEPREFIX xvfb=$WINE_ENV_XVFB_PID
  setsid bash -c '
    tail --pid="$1" -f /dev/null
    [[ -d "$2" ]] || exit 0          # the shell cleaned up itself
    server_dir=$(cat "$3/wineserver" 2>/dev/null)
    WINEPREFIX="$3" wineserver -k >/dev/null 2>&1
    kill "$4" 2>/dev/null
    [[ "$server_dir" =~ ^wine-[A-Za-z0-9]+$ ]] && rm -rf "${TMPDIR:-/tmp}/$server_dir"
    rm -rf "$2"
  ' wine_env_watcher "$shell_pid" "$run_dir" "$prefix" "$xvfb" </dev/null >/dev/null 2>&1 &
  disown $! 2>/dev/null || true
}

wine_env_setup() {
  local template
  for tool in Xvfb wine wineserver wineboot flock; do
    command -v "$tool" >/dev/null || {
      _wine_env_log "$tool is not installed (scripts/setup.sh installs it)"
      return 1
    }
  done
  _wine_env_utf8_locale
  WINE_ENV_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/dorvanex-wine.XXXXXX") || return 1
  export WINE_ENV_RUN_DIR
  trap _wine_env_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  _wine_env_start_xvfb || return 1
  _wine_env_start_wm_state_agent || return 1
  template=${DORVANEX_WINE_TEMPLATE:-$(_wine_env_default_template)}
  _wine_env_make_template "$template" || return 1
  cp -a "$template" "$WINE_ENV_RUN_DIR/prefix" || return 1
  export WINEPREFIX="$WINE_ENV_RUN_DIR/prefix"
  _wine_env_start_watcher
  # The prefix's server first, alone: two programs started at once in a fresh prefix (a program
  # and the probe polling for its box) race to start it, and the loser's Wine fails with
  # "chdir to …/server-…". The cleanup stops it with the prefix.
  wineserver -p </dev/null >/dev/null 2>&1 || {
    _wine_env_log "the prefix's wineserver did not start"
    return 1
  }
  if [[ -n "${DORVANEX_WINE_LOGPIXELS:-}" ]]; then
    wine_env_set_logpixels "$DORVANEX_WINE_LOGPIXELS" || return 1
  fi
  return 0
}

wine_env_setup || return 1
