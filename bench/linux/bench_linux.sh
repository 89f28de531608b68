#!/usr/bin/env bash
# The Linux keyboards side by side, on a private Xvfb display, once with no window manager and
# once under openbox: our X11 floors (bench/floor/x11_floor_keyboard.cpp: "floor" types its
# letter with a key bound at its start, "floor-paste" owns the clipboard and types Ctrl+V; both
# draw one frame at their first Expose), pelvorin for Linux when it is built, xvkbd,
# matchbox-keyboard and Onboard. For each: process start -> window on the screen and -> its
# first drawn pixels (medians; the programs start in turns, one of each per round, so the
# machine's load weighs on all alike), resident set and PSS, CPU used while idle, and button
# release -> letter received by a focused target window (bench/linux/paste_target.cpp) and by a
# program reading its terminal in xterm (bench/linux/xterm_target.py). Prints a table; never
# pass/fail.
#
#   scripts/bench.sh --linux
#
# Settings (optional): BENCH_NATIVE_BUILD (default build/bench-native), BENCH_LINUX_APP_DIR
# (default build/linux/app), BENCH_SKIP_BUILD=1, BENCH_RUNS (rounds of start-ups, default 11, the
# first dropped), BENCH_CLICKS (default 200), BENCH_IDLE_S (default 10), BENCH_KEYBOARDS (the
# names to measure, default all), BENCH_WMS (default "none openbox").
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
native=${BENCH_NATIVE_BUILD:-$root/build/bench-native}
linux_app=${BENCH_LINUX_APP_DIR:-$root/build/linux/app}
runs=${BENCH_RUNS:-11}
clicks=${BENCH_CLICKS:-200}
idle_s=${BENCH_IDLE_S:-10}
only=${BENCH_KEYBOARDS:-}
wms=${BENCH_WMS:-none openbox}
out_dir=$root/bench/out
mkdir -p "$out_dir"
report=$out_dir/bench-linux-$(date +%Y%m%d-%H%M%S).txt
logs=$(mktemp -d "${TMPDIR:-/tmp}/dorvanex-bench-linux.XXXXXX")

if [[ "${BENCH_SKIP_BUILD:-0}" != 1 ]]; then
  scripts/setup.sh || exit 1
  if [[ ! -f "$native/build.ninja" ]]; then
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVANEX_SANITIZE=OFF >/dev/null || exit 1
  fi
  cmake --build "$native" --target linux_bench_programs >/dev/null || { echo "bench: the Linux bench programs did not build" >&2; exit 1; }
fi
bin=$native/bench
for f in map_watch paste_target x11_floor_keyboard; do
  [[ -x "$bin/$f" ]] || { echo "bench: $bin/$f is missing (cmake --build $native --target linux_bench_programs)" >&2; exit 1; }
done

# shellcheck source=../../tests/e2e/keyboard/keyboard_session.sh
source "$root/tests/e2e/keyboard/keyboard_session.sh" || exit 1

# What this script started, stopped by id at the end: the displays, openbox, the bus, and the
# keyboard's process group while one runs.
started=()
current_group=""
cleanup() {
  local pid
  [[ -n "$current_group" ]] && kill -- "-$current_group" 2>/dev/null
  for pid in "${started[@]}"; do kill -- "$pid" 2>/dev/null; done
  rm -rf "$logs"
}
trap cleanup EXIT

# Onboard wants a session bus; a private one, so it measures Onboard and not a missing bus.
if command -v dbus-daemon >/dev/null; then
  { read -r DBUS_SESSION_BUS_ADDRESS && read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS
  started+=("$bus_pid")
fi
export NO_AT_BRIDGE=1

# A fresh Xvfb (black root: map_watch's "drawn" needs one colour beneath the windows), with
# openbox on it when WM is "openbox". Their pids in DISPLAY_PIDS, stopped by stop_display.
DISPLAY_PIDS=()
start_display() {
  local wm=$1 display_file=$logs/xvfb-$1.display fd deadline
  : >"$display_file"
  exec {fd}>"$display_file"
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -br </dev/null >"$logs/xvfb-$wm.log" 2>&1 &
  DISPLAY_PIDS=($!)
  started+=($!)
  exec {fd}>&-
  deadline=$((SECONDS + 20))
  until grep -q '^[0-9][0-9]*$' "$display_file"; do
    ((SECONDS < deadline)) || { cat "$logs/xvfb-$wm.log" >&2; echo "bench: Xvfb did not start" >&2; return 1; }
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$display_file")"
  if [[ $wm == openbox ]]; then
    command -v openbox >/dev/null || { echo "bench: openbox is not installed (scripts/setup.sh installs it)" >&2; return 1; }
    openbox --sm-disable </dev/null >"$logs/openbox.log" 2>&1 &
    DISPLAY_PIDS+=($!)
    started+=($!)
    deadline=$((SECONDS + 15))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      ((SECONDS < deadline)) || { echo "bench: openbox did not start" >&2; return 1; }
      sleep 0.05
    done
  fi
}
stop_display() {
  local pid
  for pid in "${DISPLAY_PIDS[@]}"; do kill -- "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  DISPLAY_PIDS=()
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$2"; }
gone() { [[ ! -e /proc/$1 ]] || [[ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" == Z ]]; }
wait_gone() {
  local deadline=$((SECONDS + 10))
  until gone "$1"; do
    ((SECONDS < deadline)) || { kill -KILL -- "-$1" 2>/dev/null; return 1; }
    sleep 0.02
  done
}
# Stops a program that map_watch started in its own process group.
stop_group() { kill -- "-$1" 2>/dev/null; wait_gone "$1"; current_group=""; }

# Starts a keyboard; its map_watch line in WATCH_LINE, its pid in WATCH_PID.
WATCH_LINE="" WATCH_PID=""
start_keyboard() {
  local name=$1
  shift
  WATCH_LINE=$("$bin/map_watch" --timeout 30 --output "$logs/$name.log" -- "$@") || {
    echo "bench: $name did not map a window:" >&2
    tail -n 5 "$logs/$name.log" >&2
    return 1
  }
  WATCH_PID=$(field pid "$WATCH_LINE")
  current_group=$WATCH_PID
}

kib() { awk -v k="$1" '$1 == k":" { print $2 }' "$2" 2>/dev/null; }
cpu_ns() {  # CPU time of every thread of the process, in nanoseconds
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'
}
ms() { awk -v us="$1" 'BEGIN { if (us == "" || us < 0) print ""; else printf "%.1f", us / 1000 }'; }

# The point to click, from the window's place and size: "fx fy" fractions of the window, or
# "pelvorin" for the first key of our layout.
click_point() {
  local how=$1 x y w h
  x=$(field x "$WATCH_LINE") y=$(field y "$WATCH_LINE") w=$(field width "$WATCH_LINE") h=$(field height "$WATCH_LINE")
  if [[ $how == pelvorin ]]; then
    read -r lx ly < <(ks_key_logical_point 0)
    awk -v x="$x" -v y="$y" -v w="$w" -v lx="$lx" -v ly="$ly" 'BEGIN { s = w / 490; printf "%d,%d\n", x + lx * s, y + ly * s }'
  else
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v p="$how" 'BEGIN { split(p, f, " "); printf "%d,%d\n", x + f[1] * w, y + f[2] * h }'
  fi
}

# name | how to click | whether its xterm figure means a letter | command. The peers' points are
# a letter key of their default layout (xvkbd "A", matchbox-keyboard "a", Onboard "a"), as
# fractions of their window. The paste floor's Ctrl+V reaches a terminal as the byte ^V.
keyboards=("floor|0.5 0.5|yes|$bin/x11_floor_keyboard" "floor-paste|0.5 0.5|no|$bin/x11_floor_keyboard --paste")
if [[ -x "$linux_app/pelvorin" && -f "$linux_app/data/app.so" ]]; then
  keyboards+=("pelvorin|pelvorin|yes|$linux_app/pelvorin")
else
  keyboards+=("pelvorin|not built||")
fi
keyboards+=("xvkbd|0.122 0.583|yes|xvkbd" "matchbox|0.078 0.48|yes|matchbox-keyboard" "onboard|0.147 0.498|yes|onboard")

# The keyboards to measure (installed, built, asked for); the others keep a column of "-".
names=() runnable=()
declare -A how_of xterm_ok_of command_of
for entry in "${keyboards[@]}"; do
  IFS='|' read -r name how xterm_ok command <<<"$entry"
  if [[ -n "$only" && " $only " != *" $name "* ]]; then continue; fi
  names+=("$name")
  if [[ -z "$command" ]]; then
    echo "bench: $name: $how ($linux_app/pelvorin)" >&2
    continue
  fi
  read -ra argv <<<"$command"
  if ! command -v "${argv[0]}" >/dev/null; then
    echo "bench: $name: ${argv[0]} is not installed (scripts/setup.sh installs it)" >&2
    continue
  fi
  runnable+=("$name")
  how_of[$name]=$how xterm_ok_of[$name]=$xterm_ok command_of[$name]=$command
done

# Every figure, by "measure|wm|name".
declare -A fig
for wm in $wms; do
  start_display "$wm" || exit 1
  echo "bench: $wm: $runs rounds of start-ups, one of each keyboard a round" >&2
  declare -A map_times=() pixel_times=()
  for ((i = 0; i < runs; i++)); do
    for name in "${runnable[@]}"; do
      read -ra argv <<<"${command_of[$name]}"
      start_keyboard "$name" "${argv[@]}" || continue
      stop_group "$WATCH_PID"
      ((i > 0)) || continue  # the first round warms caches up
      map_times[$name]+="$(ms "$(field map_us "$WATCH_LINE")")"$'\n'
      pixel_times[$name]+="$(ms "$(field pixels_us "$WATCH_LINE")")"$'\n'
    done
  done
  for name in "${runnable[@]}"; do
    fig["map|$wm|$name"]=$(printf '%s' "${map_times[$name]:-}" | grep . | median)
    fig["pixels|$wm|$name"]=$(printf '%s' "${pixel_times[$name]:-}" | grep . | median)
  done

  for name in "${runnable[@]}"; do
    echo "bench: $wm: $name: memory, ${idle_s} s idle, $clicks clicks" >&2
    read -ra argv <<<"${command_of[$name]}"
    start_keyboard "$name" "${argv[@]}" || continue
    pid=$WATCH_PID
    xdotool mousemove 1270 1010  # the pointer away from every window: idle means untouched
    sleep 2                      # start-up work that goes on after the map is not idle time
    fig["rss|$wm|$name"]=$(kib VmRSS "/proc/$pid/status")
    fig["pss|$wm|$name"]=$(kib Pss "/proc/$pid/smaps_rollup")
    before=$(cpu_ns "$pid")
    sleep "$idle_s"
    after=$(cpu_ns "$pid")
    fig["idle|$wm|$name"]=$(awk -v a="$before" -v b="$after" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
    point=$(click_point "${how_of[$name]}")
    line=$(python3 "$root/bench/linux/click_to_paste.py" --target "$bin/paste_target" \
      --point "$point" --clicks "$clicks" 2>>"$logs/$name.click.log")
    [[ -n "$line" ]] || { echo "bench: $name: the click driver failed:" >&2; tail -n 5 "$logs/$name.click.log" >&2; }
    fig["click|$wm|$name"]=$(field median_ms "$line")
    fig["click95|$wm|$name"]=$(field p95_ms "$line")
    fig["lost|$wm|$name"]=$(field lost "$line")
    fig["kind|$wm|$name"]=$(field kind "$line")
    if command -v xterm >/dev/null && [[ ${xterm_ok_of[$name]} == yes ]]; then
      line=$(python3 "$root/bench/linux/click_to_paste.py" --target "$root/bench/linux/xterm_target.py" \
        --point "$point" --clicks "$clicks" 2>>"$logs/$name.xterm.log")
      fig["xterm|$wm|$name"]=$(field median_ms "$line")
      fig["xterm95|$wm|$name"]=$(field p95_ms "$line")
      fig["xtermlost|$wm|$name"]=$(field lost "$line")
    fi
    stop_group "$pid"
  done
  stop_display
done

mib() { [[ -n "$1" ]] && awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }' || echo "-"; }
for key in "${!fig[@]}"; do
  case $key in rss\|* | pss\|*) fig[$key]=$(mib "${fig[$key]}") ;; esac
done
wm_label() { [[ $1 == none ]] && echo "no window manager" || echo "$1"; }

rows=()
# A measure's rows: its label, then one line per window manager.
row() {
  local measure=$1 label=$2 wm name line
  rows+=("$label")
  for wm in $wms; do
    line=$(printf '  %-38s' "$(wm_label "$wm")")
    for name in "${names[@]}"; do line+=$(printf ' %11s' "${fig[$measure|$wm|$name]:--}"); done
    rows+=("$line")
  done
}
row map "start: process start -> on the screen (ms)"
row pixels "start: process start -> first pixels drawn (ms)"
row rss "resident set after start (MiB)"
row pss "PSS after start (MiB)"
row idle "CPU while idle ${idle_s} s (ms)"
row click "click: release -> letter, median (ms)"
row click95 "click: release -> letter, p95 (ms)"
row lost "clicks lost (no letter within 2 s)"
row kind "what arrived"
row xterm "xterm: release -> letter, median (ms)"
row xterm95 "xterm: release -> letter, p95 (ms)"
row xtermlost "xterm: clicks lost"

# The targets, for each window manager: true/false figures from awk, "n/a" when unmeasured.
check() { awk "BEGIN { print ($1) ? \"met\" : \"NOT met\" }"; }
has() { local v; for v in "$@"; do [[ -n "$v" && "$v" != - ]] || return 1; done; }
p=pelvorin
targets=()
for wm in $wms; do
  w=$(wm_label "$wm")
  start=${fig[pixels|$wm|$p]:-} mb=${fig[pixels|$wm|matchbox]:-} floor_px=${fig[pixels|$wm|floor]:-}
  if has "$start" "$mb"; then
    targets+=("$w: start (to first pixels, $start ms) at or below matchbox-keyboard's ($mb ms): $(check "$start <= $mb")")
  fi
  if has "$start" "$floor_px"; then
    targets+=("$w: start at most 3x the pixel floor ($floor_px ms; ratio $(awk -v a="$start" -v b="$floor_px" 'BEGIN { printf "%.2f", a / b }')): $(check "$start <= 3 * $floor_px")")
  fi
  rss=${fig[rss|$wm|$p]:-}
  has "$rss" && targets+=("$w: resident set <= 7 MiB without an accessibility bus ($rss MiB): $(check "$rss <= 7")")
  click=${fig[click|$wm|$p]:-} floor_click=${fig[click|$wm|floor]:-}
  if has "$click" "$floor_click"; then
    targets+=("$w: click median <= 1.3x the prebound-key floor in a window (ratio $(awk -v a="$click" -v b="$floor_click" 'BEGIN { printf "%.2f", a / b }')): $(check "$click <= 1.3 * $floor_click")")
  fi
  xterm=${fig[xterm|$wm|$p]:-} mb_xterm=${fig[xterm|$wm|matchbox]:-}
  if has "$xterm" "$mb_xterm"; then
    targets+=("$w: click median in xterm at or below matchbox-keyboard's ($mb_xterm ms): $(check "$xterm <= $mb_xterm")")
  fi
  idle=${fig[idle|$wm|$p]:-}
  has "$idle" && targets+=("$w: 0 idle CPU: $(check "$idle == 0")")
done
((${#targets[@]})) || targets+=("pelvorin for Linux is not measured ($linux_app/pelvorin): its targets are not checked")

{
  echo "Dorvanex Linux benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), Xvfb 1280x1024, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "start-ups: $((runs - 1)) rounds kept of $runs, the keyboards in turns; clicks: $clicks a target"
  printf '%-40s' "measure"
  for name in "${names[@]}"; do printf ' %11s' "$name"; done
  echo
  printf '%s\n' "${rows[@]}"
  echo
  echo "Targets for pelvorin:"
  printf '  %s\n' "${targets[@]}"
} | tee "$report"
echo "bench: saved in $report" >&2
exit 0
