#!/usr/bin/env bash
# Measures pelvorin.exe beside our floor programs (bench/floor) under the same Wine, on one
# private Xvfb display, and prints a table. Never part of pass/fail: it always exits 0 once it
# could measure, and says which targets were met.
#
#   scripts/bench.sh
#   scripts/bench.sh --linux     the Linux keyboards instead (bench/linux/bench_linux.sh)
#
# Settings (optional): BENCH_WINDOWS_BUILD (default build/windows), BENCH_NATIVE_BUILD (default
# build/bench-native: Release, no sanitizers, so callgrind and Google Benchmark see plain code),
# BENCH_SKIP_BUILD=1 to use the builds as they are, BENCH_RUNS (start-ups and closes, default 11:
# the first warms Wine up and is dropped), BENCH_CLICKS (default 1000), BENCH_IDLE_S (default 10).
set -uo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == --linux ]]; then
  exec bench/linux/bench_linux.sh
fi
root=$(pwd)
win=${BENCH_WINDOWS_BUILD:-$root/build/windows}
native=${BENCH_NATIVE_BUILD:-$root/build/bench-native}
runs=${BENCH_RUNS:-11}
clicks=${BENCH_CLICKS:-1000}
idle_s=${BENCH_IDLE_S:-10}
out_dir=$root/bench/out
mkdir -p "$out_dir"
report=$out_dir/bench-$(date +%Y%m%d-%H%M%S).txt

if [[ "${BENCH_SKIP_BUILD:-0}" != 1 ]]; then
  scripts/setup.sh || exit 1
  if [[ "$win" == "$root/build/windows" ]]; then
    scripts/build.sh windows || echo "bench: the windows build failed; measuring what exists" >&2
  else
    cmake --build "$win" || echo "bench: the windows build failed; measuring what exists" >&2
  fi
  if [[ ! -f "$native/build.ninja" ]]; then
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVANEX_SANITIZE=OFF >/dev/null
  fi
  native_targets=()
  for t in raster_benchmark toolkit_benchmark frame_once; do
    ninja -C "$native" -t targets all 2>/dev/null | grep -q "^$t:" && native_targets+=("$t")
  done
  if ((${#native_targets[@]})); then
    cmake --build "$native" --target "${native_targets[@]}" >/dev/null || echo "bench: native benchmarks did not build" >&2
  fi
fi

app_dir=$win/app
pelvorin=$app_dir/pelvorin.exe
floor_window=$win/bench/floor_window.exe
floor_clicker=$win/bench/floor_clicker.exe
edit_watch=$win/tests/e2e/keyboard/keyboard_watch.exe
export DORVANEX_PROBE=$win/tests/e2e/probe.exe
export DORVANEX_FIXTURE_EDITOR=$win/tests/e2e/fixture_editor.exe
export DORVANEX_E2E_ARTIFACTS=$out_dir/artifacts
export DORVANEX_WINE_TEMPLATE=${DORVANEX_WINE_TEMPLATE:-$win/wine-template}
for f in "$floor_window" "$floor_clicker" "$edit_watch" "$DORVANEX_PROBE" "$DORVANEX_FIXTURE_EDITOR"; do
  [[ -f "$f" ]] || { echo "bench: $f is missing: build the windows preset (targets bench_programs probe fixture_editor)" >&2; exit 1; }
done
have_pelvorin=0
[[ -f "$pelvorin" && -f "$app_dir/data/app.so" ]] && have_pelvorin=1

source "$root/tests/e2e/e2e_helpers.sh" || exit 1
source "$root/tests/reliability/keyboard.sh" || exit 1
E2E_POLL_INTERVAL=0.005  # start-up is timed by this polling

rows=()
row() { rows+=("$(printf '%-44s %14s %14s %10s %s' "$1" "$2" "$3" "$4" "$5")"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
meets() { awk -v r="$1" -v t="$2" 'BEGIN { if (r == "-") print "n/a"; else print (r + 0 <= t + 0) ? "met" : "NOT met" }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
idle_ticks() {
  local pid=$1 before after
  before=$(cpu_ticks "$pid") || return 1
  sleep "$idle_s"
  after=$(cpu_ticks "$pid") || return 1
  echo $((after - before))
}

# Starts EXE (title TITLE) and waits until its window is visible. Leaves the program running:
# its pid in STARTED_PID, the milliseconds taken in STARTED_MS. (No command substitution: a
# program started in a subshell would escape the cleanup's list.)
STARTED_PID="" STARTED_MS=""
start_visible() {
  local title=$1 t0 t1
  shift
  STARTED_MS=""
  t0=$(now_ms)
  e2e_start "$(basename "$1" .exe)" wine "$@"
  STARTED_PID=$E2E_LAST_PID
  e2e_wait_for 60 "window '$title'" e2e_find_window "$title" >/dev/null || return 1
  t1=$(now_ms)
  STARTED_MS=$((t1 - t0))
}

stop_program() {
  local title=$1 pid=$2
  e2e_probe close "$title" >/dev/null 2>&1
  e2e_wait_exit "$pid" 20 >/dev/null 2>&1 || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
}

STARTUP_MEDIAN=""
startup_median() {
  local title=$1 i times=()
  shift
  STARTUP_MEDIAN=""
  for ((i = 0; i < runs; i++)); do
    start_visible "$title" "$@" || { stop_program "$title" "$STARTED_PID"; return 1; }
    stop_program "$title" "$STARTED_PID"
    ((i > 0)) && times+=("$STARTED_MS")
  done
  STARTUP_MEDIAN=$(printf '%s\n' "${times[@]}" | median)
}

# The key centres of the window titled TITLE, as "X,Y X,Y ...".
key_points() {
  local points="" i r c x y
  kb_read_rect "$1" || return 1
  for ((i = 0; i < 24; i++)); do
    read -r r c < <(kb_index_cell "$i")
    read -r x y < <(kb_key_point "$r" "$c")
    points+="$x,$y "
  done
  echo "$points"
}

# Clicks CLICKS keys of the window TITLE into a fresh editor; the driver's line in CLICK_LINE.
CLICK_LINE=""
click_run() {
  local title=$1 editor_pid editor_xid points
  CLICK_LINE=""
  # Clear of the centred keyboard: the click into the editor must not land on a key.
  e2e_start editor wine "$DORVANEX_FIXTURE_EDITOR" --x 20 --y 700 --width 480 --height 240
  editor_pid=$E2E_LAST_PID
  editor_xid=$(e2e_wait_window "Dorvanex fixture" 30) || return 1
  e2e_click_window "$editor_xid" 100 100
  points=$(key_points "$title") || return 1
  CLICK_LINE=$(python3 "$root/bench/click_latency.py" --watch "wine $edit_watch edit 'Dorvanex fixture' 3600" \
    --keys "$points" --clicks "$clicks" --seed 7 2>>"$DORVANEX_E2E_ARTIFACTS/click_latency.log")
  stop_program "Dorvanex fixture" "$editor_pid"
}
field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$2"; }

help_cycle() {
  local x y scale
  kb_read_rect || return 1
  read -r x y < <(kb_help_point)
  e2e_click "$x" "$y"
  tall() { kb_read_rect && ((KB_H > KB_W)); }
  e2e_wait_for 10 "the help geometry" tall || return 1
  read -r x y < <(kb_help_close_point)
  e2e_click "$x" "$y"
  short() { kb_read_rect && ((KB_H < KB_W)); }
  e2e_wait_for 10 "the keyboard geometry" short
}

echo "bench: start-up, ${runs} runs each" >&2
startup_median "Dorvanex floor" "$floor_window"
floor_start=$STARTUP_MEDIAN
pel_start=""
if ((have_pelvorin)); then
  startup_median "Dorvanex" "$pelvorin"
  pel_start=$STARTUP_MEDIAN
fi
r=$(ratio "$pel_start" "$floor_start")
row "start-up: process start -> window visible (ms)" "${pel_start:--}" "${floor_start:--}" "$r" "target <= 1.3x: $(meets "$r" 1.3)"

# The rectangle of the window TITLE reads the same twice in a row: its start-up placement is over.
rect_settled() {
  local before="$KB_X $KB_Y $KB_W $KB_H"
  kb_read_rect "$1" && [[ "$before" == "$KB_X $KB_Y $KB_W $KB_H" ]]
}

# Clicks the close point of the running window TITLE of process PID (the keyboard's "X", logical
# 466,16 of 490 wide; the floor closes on any click) and times the click -> the window off the
# screen, and -> the process gone (bench/close_latency.py). Sets CLOSE_GONE_MS, CLOSE_EXIT_MS
# and CLOSE_CODE, the program's exit code.
CLOSE_GONE_MS="" CLOSE_EXIT_MS="" CLOSE_CODE=""
close_once() {
  local title=$1 pid=$2 xid x y line
  CLOSE_GONE_MS="" CLOSE_EXIT_MS="" CLOSE_CODE=""
  KB_X=""
  e2e_wait_for 10 "the rectangle of '$title' to settle" rect_settled "$title" || return 1
  xid=$(e2e_find_window "$title") || return 1
  read -r x y < <(_kb_to_screen 466 16 490)
  line=$(python3 "$root/bench/close_latency.py" --window "$xid" --pid "$pid" --point "$x,$y" \
    2>>"$DORVANEX_E2E_ARTIFACTS/close_latency.log") || return 1
  CLOSE_GONE_MS=$(field gone_ms "$line")
  CLOSE_EXIT_MS=$(field exit_ms "$line")
  wait "$pid"
  CLOSE_CODE=$?
}

# Medians over `runs` closes (the first dropped, as for start-up) in CLOSE_GONE_MEDIAN and
# CLOSE_EXIT_MEDIAN; the exit codes seen in CLOSE_CODES.
CLOSE_GONE_MEDIAN="" CLOSE_EXIT_MEDIAN="" CLOSE_CODES=""
close_medians() {
  local title=$1 i gone=() exited=() codes=()
  shift
  CLOSE_GONE_MEDIAN="" CLOSE_EXIT_MEDIAN="" CLOSE_CODES=""
  for ((i = 0; i < runs; i++)); do
    start_visible "$title" "$@" || { stop_program "$title" "$STARTED_PID"; return 1; }
    close_once "$title" "$STARTED_PID" || { stop_program "$title" "$STARTED_PID"; return 1; }
    codes+=("$CLOSE_CODE")
    ((i > 0)) && gone+=("$CLOSE_GONE_MS") && exited+=("$CLOSE_EXIT_MS")
  done
  CLOSE_GONE_MEDIAN=$(printf '%s\n' "${gone[@]}" | median)
  CLOSE_EXIT_MEDIAN=$(printf '%s\n' "${exited[@]}" | median)
  CLOSE_CODES=$(printf '%s\n' "${codes[@]}" | sort -u | paste -sd, -)
}

echo "bench: closing, ${runs} runs each" >&2
close_medians "Dorvanex floor" "$floor_window"
floor_gone=$CLOSE_GONE_MEDIAN floor_exit=$CLOSE_EXIT_MEDIAN
pel_gone="" pel_exit="" pel_codes=""
if ((have_pelvorin)); then
  close_medians "Dorvanex" "$pelvorin"
  pel_gone=$CLOSE_GONE_MEDIAN pel_exit=$CLOSE_EXIT_MEDIAN pel_codes=$CLOSE_CODES
fi
r=$(ratio "$pel_gone" "$floor_gone")
row "close: click on X -> window gone (ms)" "${pel_gone:--}" "${floor_gone:--}" "$r" "target <= 1.2x: $(meets "$r" 1.2)"
r=$(ratio "$pel_exit" "$floor_exit")
row "close: click on X -> process gone (ms)" "${pel_exit:--}" "${floor_exit:--}" "$r" \
  "target <= 1.2x: $(meets "$r" 1.2); exit codes ${pel_codes:--}"

echo "bench: memory and idle CPU after start" >&2
start_visible "Dorvanex floor" "$floor_window"
sleep 2
floor_rss=$(rss_kb "$STARTED_PID")
floor_idle=$(idle_ticks "$STARTED_PID")
stop_program "Dorvanex floor" "$STARTED_PID"
pel_rss="" pel_idle="" pel_idle_help=""
if ((have_pelvorin)); then
  start_visible "Dorvanex" "$pelvorin"
  pel_pid=$STARTED_PID
  sleep 2
  pel_rss=$(rss_kb "$pel_pid")
  pel_idle=$(idle_ticks "$pel_pid")
  if help_cycle; then
    sleep 1
    pel_idle_help=$(idle_ticks "$pel_pid")
  fi
  stop_program "Dorvanex" "$pel_pid"
fi
r=$(ratio "$pel_rss" "$floor_rss")
row "resident set after start (KiB)" "${pel_rss:--}" "${floor_rss:--}" "$r" "target <= 1.5x: $(meets "$r" 1.5)"
idle_verdict() { [[ -z "$1" ]] && echo "n/a" || { (($1 == 0)) && echo met || echo "NOT met"; }; }
row "idle CPU ticks over ${idle_s}s after start" "${pel_idle:--}" "${floor_idle:--}" "" "target 0: $(idle_verdict "$pel_idle")"
row "idle CPU ticks over ${idle_s}s after help" "${pel_idle_help:--}" "-" "" "target 0: $(idle_verdict "$pel_idle_help")"

echo "bench: $clicks clicks each" >&2
start_visible "Dorvanex floor clicker" "$floor_clicker"
floor_click_pid=$STARTED_PID
click_run "Dorvanex floor clicker"
floor_line=$CLICK_LINE
floor_click_rss=$(rss_kb "$floor_click_pid")
stop_program "Dorvanex floor clicker" "$floor_click_pid"
pel_line="" pel_click_rss=""
if ((have_pelvorin)); then
  start_visible "Dorvanex" "$pelvorin"
  pel_pid=$STARTED_PID
  click_run "Dorvanex"
  pel_line=$CLICK_LINE
  pel_click_rss=$(rss_kb "$pel_pid")
  stop_program "Dorvanex" "$pel_pid"
fi
for stat in median_ms p95_ms; do
  p=$(field "$stat" "$pel_line")
  f=$(field "$stat" "$floor_line")
  r=$(ratio "$p" "$f")
  if [[ $stat == median_ms ]]; then goal=1.2; else goal=2; fi
  row "click -> letter in the editor, ${stat%_ms} (ms)" "${p:--}" "${f:--}" "$r" "target <= ${goal}x: $(meets "$r" "$goal")"
done
row "clicks lost (no letter within 5 s)" "$(field lost "$pel_line")" "$(field lost "$floor_line")" "" ""
r=$(ratio "$pel_click_rss" "$floor_click_rss")
row "resident set after $clicks clicks (KiB)" "${pel_click_rss:--}" "${floor_click_rss:--}" "$r" "target <= 1.5x: $(meets "$r" 1.5)"

size_kb() { [[ -e "$1" ]] && du -sk --apparent-size "$1" | cut -f1 || echo "-"; }
source "$root/scripts/lib/build_cache.sh" || exit 1
zip=$(build_cache_value "$win" DORVANEX_ZIP) || zip=""
setup=$(build_cache_value "$win" DORVANEX_SETUP) || setup=""
# What users get is the packaged (stripped) folder: read the sizes from the zip when there is
# one; the build tree's binaries still carry their symbols.
zip_entry_kb() { unzip -l "$zip" | awk -v pat="$1" '$4 ~ pat { s += $1 } END { printf "%d\n", (s + 1023) / 1024 }'; }
if [[ -f "$zip" ]]; then
  exe_kb=$(zip_entry_kb '^Dorvanex/pelvorin[.]exe$')
  lib_kb=$(zip_entry_kb '^Dorvanex/data/app[.]so$')
  data_kb=$(zip_entry_kb '^Dorvanex/data/')
else
  exe_kb=$(size_kb "$pelvorin")
  lib_kb=$(size_kb "$app_dir/data/app.so")
  data_kb=$(size_kb "$app_dir/data")
fi
zip_kb=$(size_kb "$zip")
setup_kb=$(size_kb "$setup")
shipped_kb="-"
[[ "$exe_kb" != "-" && "$data_kb" != "-" ]] && shipped_kb=$((exe_kb + data_kb))
row "size of pelvorin.exe (KiB)" "$exe_kb" "$(size_kb "$floor_window")" "" ""
row "size of data/app.so (KiB)" "$lib_kb" "" "" ""
row "size of data/ (KiB)" "$data_kb" "" "" ""
size_verdict() { [[ "$1" == "-" ]] && echo n/a || { (($1 <= 3072)) && echo met || echo "NOT met"; }; }
row "shipped: pelvorin.exe + data/ (KiB)" "$shipped_kb" "" "" "target <= 3 MB: $(size_verdict "$shipped_kb")"
row "size of the zip (KiB)" "$zip_kb" "" "" "target <= 3 MB: $(size_verdict "$zip_kb")"
row "size of the installer (KiB)" "$setup_kb" "" "" "target <= 3 MB: $(size_verdict "$setup_kb")"

# In-process figures, natively.
extra=()
for b in raster_benchmark toolkit_benchmark; do
  exe=$(find "$native" -name "$b" -type f -perm -u+x 2>/dev/null | head -n1)
  if [[ -n "$exe" ]]; then
    extra+=("== $b")
    while IFS= read -r line; do extra+=("$line"); done < <("$exe" --benchmark_min_time=0.2 2>/dev/null | grep -E '^(BM_|-|Benchmark)')
  else
    extra+=("== $b: not built in $native")
  fi
done
frame_once=$(find "$native" -name frame_once -type f -perm -u+x 2>/dev/null | head -n1)
if [[ -n "$frame_once" ]] && command -v valgrind >/dev/null; then
  cg=$(mktemp "${TMPDIR:-/tmp}/frame_once.callgrind.XXXXXX")
  # Warm: every glyph, shadow and box shape kept; cold: the first frame at this ratio, nothing kept.
  for mode in warm cold; do
    flags=(--ratio 1.5)
    [[ $mode == cold ]] && flags+=(--cold)
    label="one keyboard frame at ratio 1.5, $mode (instructions)"
    if valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$cg" "$frame_once" "${flags[@]}" >/dev/null 2>&1; then
      instr=$(awk '/^totals:/ { t = $2 } /^summary:/ { s = $2 } END { print (t != "" ? t : s) }' "$cg")
      target=""
      [[ $mode == warm ]] && target="target <= 4000000: $(meets "${instr:--}" 4000000)"
      row "$label" "${instr:--}" "" "" "callgrind, headless engine; $target"
    else
      row "$label" "failed" "" "" "see valgrind --tool=callgrind $frame_once ${flags[*]}"
    fi
  done
  rm -f "$cg"
else
  row "one keyboard frame at ratio 1.5 (instructions)" "-" "" "" "frame_once not built in $native"
fi

{
  echo "Dorvanex benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(wine --version 2>/dev/null), display $DISPLAY"
  ((have_pelvorin)) || echo "pelvorin.exe or data/app.so is not built in $app_dir: only the floors were measured"
  printf '%-44s %14s %14s %10s %s\n' "measure" "pelvorin" "floor" "ratio" "verdict"
  printf '%s\n' "${rows[@]}"
  echo
  printf '%s\n' "${extra[@]}"
} | tee "$report"
echo "bench: saved in $report" >&2
exit 0
