#!/usr/bin/env bash
# The Linux keyboards side by side, in one run on one private Xvfb display with no window
# manager: our X11 floor (bench/floor/x11_floor_keyboard.cpp), pelvorin for Linux when it is
# built, xvkbd, matchbox-keyboard and Onboard. For each: process start -> window mapped
# (median), resident set and PSS, CPU used while idle, and button release -> letter received by
# a focused target window (bench/linux/paste_target.cpp) and by a program reading its terminal
# in xterm (bench/linux/xterm_target.py). Prints a table; never pass/fail.
#
#   scripts/bench.sh --linux
#
# Settings (optional): BENCH_NATIVE_BUILD (default build/bench-native), BENCH_LINUX_APP_DIR
# (default build/linux/app), BENCH_SKIP_BUILD=1, BENCH_RUNS (start-ups, default 11, the first
# dropped), BENCH_CLICKS (default 200), BENCH_IDLE_S (default 10).
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
native=${BENCH_NATIVE_BUILD:-$root/build/bench-native}
linux_app=${BENCH_LINUX_APP_DIR:-$root/build/linux/app}
runs=${BENCH_RUNS:-11}
clicks=${BENCH_CLICKS:-200}
idle_s=${BENCH_IDLE_S:-10}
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

# What this script started, stopped by id at the end: Xvfb, the bus, and the keyboard's
# process group while one runs.
started=()
current_group=""
cleanup() {
  local pid
  [[ -n "$current_group" ]] && kill -- "-$current_group" 2>/dev/null
  for pid in "${started[@]}"; do kill -- "$pid" 2>/dev/null; done
  rm -rf "$logs"
}
trap cleanup EXIT

display_file=$logs/xvfb.display
: >"$display_file"
exec {fd}>"$display_file"
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$logs/xvfb.log" 2>&1 &
started+=($!)
exec {fd}>&-
deadline=$((SECONDS + 20))
until grep -q '^[0-9][0-9]*$' "$display_file"; do
  ((SECONDS < deadline)) || { cat "$logs/xvfb.log" >&2; echo "bench: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$display_file")"
# Onboard wants a session bus; a private one, so it measures Onboard and not a missing bus.
if command -v dbus-daemon >/dev/null; then
  { read -r DBUS_SESSION_BUS_ADDRESS && read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS
  started+=("$bus_pid")
fi
export NO_AT_BRIDGE=1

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

# name | how to click | command. The peers' points are a letter key of their default layout
# (xvkbd "A", matchbox-keyboard "a", Onboard "a"), as fractions of their window.
keyboards=("floor|0.5 0.5|$bin/x11_floor_keyboard")
if [[ -x "$linux_app/pelvorin" && -f "$linux_app/data/app.so" ]]; then
  keyboards+=("pelvorin|pelvorin|$linux_app/pelvorin")
else
  keyboards+=("pelvorin|not built|")
fi
keyboards+=("xvkbd|0.122 0.583|xvkbd" "matchbox|0.078 0.48|matchbox-keyboard" "onboard|0.147 0.498|onboard")

declare -A start_ms rss pss idle click_median click_p95 click_lost click_kind
declare -A xterm_median xterm_p95 xterm_lost
names=()
for entry in "${keyboards[@]}"; do
  IFS='|' read -r name how command <<<"$entry"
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
  echo "bench: $name: $runs start-ups" >&2
  times=()
  for ((i = 0; i < runs; i++)); do
    start_keyboard "$name" "${argv[@]}" || break
    stop_group "$WATCH_PID"
    ((i > 0)) && times+=("$(awk -v us="$(field map_us "$WATCH_LINE")" 'BEGIN { printf "%.1f", us / 1000 }')")
  done
  start_ms[$name]=$(printf '%s\n' "${times[@]}" | grep . | median)

  echo "bench: $name: memory, ${idle_s} s idle, $clicks clicks" >&2
  start_keyboard "$name" "${argv[@]}" || continue
  pid=$WATCH_PID
  xdotool mousemove 1270 1010  # the pointer away from every window: idle means untouched
  sleep 2                      # start-up work that goes on after the map is not idle time
  rss[$name]=$(kib VmRSS "/proc/$pid/status")
  pss[$name]=$(kib Pss "/proc/$pid/smaps_rollup")
  before=$(cpu_ns "$pid")
  sleep "$idle_s"
  after=$(cpu_ns "$pid")
  idle[$name]=$(awk -v a="$before" -v b="$after" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
  line=$(python3 "$root/bench/linux/click_to_paste.py" --target "$bin/paste_target" \
    --point "$(click_point "$how")" --clicks "$clicks" 2>>"$logs/$name.click.log")
  click_median[$name]=$(field median_ms "$line")
  click_p95[$name]=$(field p95_ms "$line")
  click_lost[$name]=$(field lost "$line")
  click_kind[$name]=$(field kind "$line")
  [[ -n "$line" ]] || { echo "bench: $name: the click driver failed:" >&2; tail -n 5 "$logs/$name.click.log" >&2; }
  if command -v xterm >/dev/null; then
    line=$(python3 "$root/bench/linux/click_to_paste.py" --target "$root/bench/linux/xterm_target.py" \
      --point "$(click_point "$how")" --clicks "$clicks" 2>>"$logs/$name.xterm.log")
    xterm_median[$name]=$(field median_ms "$line")
    xterm_p95[$name]=$(field p95_ms "$line")
    xterm_lost[$name]=$(field lost "$line")
  fi
  stop_group "$pid"
done

mib() { [[ -n "$1" ]] && awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }' || echo "-"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
verdict() { awk -v ok="$1" 'BEGIN { print (ok == "" ? "n/a" : (ok ? "met" : "NOT met")) }'; }

rows=()
row() {
  local label=$1 name line
  local -n values=$2
  line=$(printf '%-40s' "$label")
  for name in "${names[@]}"; do
    line+=$(printf ' %10s' "${values[$name]:--}")
  done
  rows+=("$line")
}
declare -A rss_mib pss_mib
for name in "${names[@]}"; do
  rss_mib[$name]=$(mib "${rss[$name]:-}")
  pss_mib[$name]=$(mib "${pss[$name]:-}")
done
row "start: process start -> mapped (ms)" start_ms
row "resident set after start (MiB)" rss_mib
row "PSS after start (MiB)" pss_mib
row "CPU while idle ${idle_s} s (ms)" idle
row "click: release -> letter, median (ms)" click_median
row "click: release -> letter, p95 (ms)" click_p95
row "clicks lost (no letter within 2 s)" click_lost
row "what arrived" click_kind
row "xterm: release -> letter, median (ms)" xterm_median
row "xterm: release -> letter, p95 (ms)" xterm_p95
row "xterm: clicks lost" xterm_lost

p=pelvorin
targets=()
if [[ -n "${start_ms[$p]:-}" ]]; then
  targets+=("start-up faster than xvkbd (${start_ms[xvkbd]:--} ms) and matchbox-keyboard (${start_ms[matchbox]:--} ms): $(verdict "$(awk -v a="${start_ms[$p]}" -v b="${start_ms[xvkbd]:-0}" -v c="${start_ms[matchbox]:-0}" 'BEGIN { print (a < b && a < c) ? 1 : 0 }')")")
  targets+=("resident set <= 7 MiB: $(verdict "$(awk -v k="${rss[$p]:-99999999}" 'BEGIN { print (k <= 7 * 1024) ? 1 : 0 }')")")
  r=$(ratio "${click_median[$p]:-}" "${click_median[floor]:-}")
  targets+=("click -> paste <= 1.2x the floor (ratio $r): $(verdict "$(awk -v r="$r" 'BEGIN { print (r != "-" && r + 0 <= 1.2) ? 1 : 0 }')")")
  targets+=("click -> letter at or below matchbox-keyboard's median, window (${click_median[matchbox]:--} ms): $(verdict "$(awk -v a="${click_median[$p]:-}" -v b="${click_median[matchbox]:-}" 'BEGIN { print (a != "" && b != "" && a + 0 <= b + 0) ? 1 : 0 }')")")
  targets+=("click -> letter at or below matchbox-keyboard's median, xterm (${xterm_median[matchbox]:--} ms): $(verdict "$(awk -v a="${xterm_median[$p]:-}" -v b="${xterm_median[matchbox]:-}" 'BEGIN { print (a != "" && b != "" && a + 0 <= b + 0) ? 1 : 0 }')")")
  targets+=("0 idle CPU: $(verdict "$(awk -v c="${idle[$p]:-1}" 'BEGIN { print (c + 0 == 0) ? 1 : 0 }')")")
else
  targets+=("pelvorin for Linux is not built ($linux_app/pelvorin): its targets are not measured")
fi

{
  echo "Dorvanex Linux benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), Xvfb $DISPLAY 1280x1024, no window manager, $(nproc) cores"
  printf '%-40s' "measure"
  for name in "${names[@]}"; do printf ' %10s' "$name"; done
  echo
  printf '%s\n' "${rows[@]}"
  [[ -n "${start_ms[$p]:-}" ]] || echo "pelvorin: not built ($linux_app/pelvorin)"
  echo
  echo "Targets for pelvorin:"
  printf '  %s\n' "${targets[@]}"
} | tee "$report"
echo "bench: saved in $report" >&2
exit 0
