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
#
# Start-up is read from the X events of the window (bench/start_timeline.py), memory from
# /proc/PID/smaps of the Wine process (bench/memory_breakdown.py), a click by the target that
# reports the paste the moment it arrives (bench/tools/paste_target.cpp) and, as a second
# measure, by the letter's arrival in an editor (keyboard_watch.exe in its edit mode).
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
  # Listed once into a variable: `ninja … | grep -q` under pipefail fails when grep stops early.
  all_targets=$(ninja -C "$native" -t targets all 2>/dev/null)
  for t in raster_benchmark toolkit_benchmark frame_once; do
    grep -q "^$t:" <<<"$all_targets" && native_targets+=("$t")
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
paste_target=$win/bench/paste_target.exe
export DORVANEX_PROBE=$win/tests/e2e/probe.exe
export DORVANEX_FIXTURE_EDITOR=$win/tests/e2e/fixture_editor.exe
export DORVANEX_E2E_ARTIFACTS=$out_dir/artifacts
export DORVANEX_WINE_TEMPLATE=${DORVANEX_WINE_TEMPLATE:-$win/wine-template}
for f in "$floor_window" "$floor_clicker" "$edit_watch" "$paste_target" "$DORVANEX_PROBE" "$DORVANEX_FIXTURE_EDITOR"; do
  [[ -f "$f" ]] || { echo "bench: $f is missing: build the windows preset (targets bench_programs probe fixture_editor)" >&2; exit 1; }
done
have_pelvorin=0
[[ -f "$pelvorin" && -f "$app_dir/data/app.so" ]] && have_pelvorin=1

source "$root/tests/e2e/e2e_helpers.sh" || exit 1
source "$root/tests/reliability/keyboard.sh" || exit 1
E2E_POLL_INTERVAL=0.005  # start-up is timed by this polling

rows=()
row() { rows+=("$(printf '%-50s %14s %14s %8s %s' "$1" "$2" "$3" "$4" "$5")"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
meets() { awk -v r="$1" -v t="$2" 'BEGIN { if (r == "-") print "n/a"; else print (r + 0 <= t + 0) ? "met" : "NOT met" }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$2"; }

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
# its pid in STARTED_PID, the milliseconds from the start to the window's X events in
# STARTED_MS (mapped: on the screen), STARTED_CREATED_MS (its X window made) and
# STARTED_SETTLED_MS (the start-up placement over). (No command substitution: a program started
# in a subshell would escape the cleanup's list.)
STARTED_PID="" STARTED_MS="" STARTED_CREATED_MS="" STARTED_SETTLED_MS=""
start_visible() {
  local title=$1 t0 timeline watcher line
  shift
  STARTED_PID="" STARTED_MS="" STARTED_CREATED_MS="" STARTED_SETTLED_MS=""
  timeline=$(mktemp "${TMPDIR:-/tmp}/bench-timeline.XXXXXX")
  python3 "$root/bench/start_timeline.py" --title "$title" >"$timeline" 2>>"$DORVANEX_E2E_ARTIFACTS/start_timeline.log" &
  watcher=$!
  e2e_wait_for 10 "the X event watcher" grep -q '^watching' "$timeline" || { kill "$watcher"; rm -f "$timeline"; return 1; }
  t0=$(date +%s%N)
  e2e_start "$(basename "$1" .exe)" wine "$@"
  STARTED_PID=$E2E_LAST_PID
  wait "$watcher"
  line=$(grep '^created_at' "$timeline")
  rm -f "$timeline"
  since() { awk -v t="$1" -v t0="$t0" 'BEGIN { if (t == "-" || t == "") print ""; else printf "%.1f\n", (t * 1e9 - t0) / 1e6 }'; }
  STARTED_MS=$(since "$(field mapped_at "$line")")
  STARTED_CREATED_MS=$(since "$(field created_at "$line")")
  STARTED_SETTLED_MS=$(since "$(field settled_at "$line")")
  [[ -n "$STARTED_MS" ]] && e2e_wait_for 10 "window '$title'" e2e_find_window "$title" >/dev/null
}

stop_program() {
  local title=$1 pid=$2
  e2e_probe close "$title" >/dev/null 2>&1
  e2e_wait_exit "$pid" 20 >/dev/null 2>&1 || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
}

# Samples by name, one per line; the floor and the keyboard run in turns (a floor run, then a
# keyboard run), so that the machine's load, which drifts over a bench, weighs on both alike.
# The first turn warms Wine up and is not kept.
declare -A SAMPLES=()
KEEP_SAMPLES=0
sample() { ((KEEP_SAMPLES)) && SAMPLES[$1]+="$2"$'\n'; return 0; }
sample_median() { printf '%s' "${SAMPLES[$1]:-}" | grep . | median; }

# One start of EXE (title TITLE) until its window is visible, then a stop; samples KEY.visible,
# KEY.created and KEY.settled.
startup_run() {
  local key=$1 title=$2
  shift 2
  start_visible "$title" "$@" || { stop_program "$title" "$STARTED_PID"; return 1; }
  stop_program "$title" "$STARTED_PID"
  sample "$key.visible" "$STARTED_MS"
  sample "$key.created" "$STARTED_CREATED_MS"
  sample "$key.settled" "$STARTED_SETTLED_MS"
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

# Clicks CLICKS keys of the window TITLE (of process PID): first into the paste target, which
# reports each paste the moment it arrives (the driver's line in TIGHT_LINE, the resident set
# after these clicks in CLICKED_RSS), then into a fresh editor, timed to the letter's arrival in
# its text (CLICK_LINE).
TIGHT_LINE="" CLICK_LINE="" CLICKED_RSS=""
click_run() {
  local title=$1 pid=$2 editor_pid editor_xid points
  TIGHT_LINE="" CLICK_LINE="" CLICKED_RSS=""
  points=$(key_points "$title") || return 1
  # Placed clear of the keyboard (centred) and of the floor (at 10,10); the focus click lands
  # inside its client area.
  TIGHT_LINE=$(python3 "$root/bench/click_latency.py" --watch "wine $paste_target --x 20 --y 700 --width 480 --height 240" \
    --focus 120,800 --keys "$points" --letters "${KB_LETTERS[*]}" --clicks "$clicks" --seed 7 \
    2>>"$DORVANEX_E2E_ARTIFACTS/click_latency.log")
  CLICKED_RSS=$(rss_kb "$pid")
  e2e_start editor wine "$DORVANEX_FIXTURE_EDITOR" --x 20 --y 700 --width 480 --height 240
  editor_pid=$E2E_LAST_PID
  editor_xid=$(e2e_wait_window "Dorvanex fixture" 30) || return 1
  e2e_click_window "$editor_xid" 100 100
  points=$(key_points "$title") || return 1
  CLICK_LINE=$(python3 "$root/bench/click_latency.py" --watch "wine $edit_watch edit 'Dorvanex fixture' 3600" \
    --keys "$points" --clicks "$clicks" --seed 7 2>>"$DORVANEX_E2E_ARTIFACTS/click_latency.log")
  stop_program "Dorvanex fixture" "$editor_pid"
}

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
for ((i = 0; i < runs; i++)); do
  KEEP_SAMPLES=$((i > 0))
  startup_run floor "Dorvanex floor" "$floor_window" || break
  if ((have_pelvorin)); then startup_run pel "Dorvanex" "$pelvorin" || break; fi
done
floor_start=$(sample_median floor.visible) floor_created=$(sample_median floor.created)
floor_settled=$(sample_median floor.settled)
pel_start=$(sample_median pel.visible) pel_created=$(sample_median pel.created) pel_settled=$(sample_median pel.settled)
r=$(ratio "$pel_start" "$floor_start")
row "start-up: process start -> window visible (ms)" "${pel_start:--}" "${floor_start:--}" "$r" "target <= 1.15x: $(meets "$r" 1.15)"
row "  of which: start -> X window created (ms)" "${pel_created:--}" "${floor_created:--}" "$(ratio "$pel_created" "$floor_created")" "Wine, libraries, our code up to CreateWindowExW"
gap() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "") print "-"; else printf "%.1f\n", a - b }'; }
row "  of which: created -> visible (ms)" "$(gap "$pel_start" "$pel_created")" "$(gap "$floor_start" "$floor_created")" "" "engine, interface, first frame, showing"
row "  then: visible -> placement settled (ms)" "$(gap "$pel_settled" "$pel_start")" "$(gap "$floor_settled" "$floor_start")" "" "the start-up sequence of window-management calls"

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

# One start and close of EXE (title TITLE); samples KEY.gone and KEY.exit, and the exit code in
# KEY.code (kept for every turn).
close_run() {
  local key=$1 title=$2
  shift 2
  start_visible "$title" "$@" || { stop_program "$title" "$STARTED_PID"; return 1; }
  close_once "$title" "$STARTED_PID" || { stop_program "$title" "$STARTED_PID"; return 1; }
  sample "$key.gone" "$CLOSE_GONE_MS"
  sample "$key.exit" "$CLOSE_EXIT_MS"
  SAMPLES[$key.code]+="$CLOSE_CODE"$'\n'
}

echo "bench: closing, ${runs} runs each" >&2
for ((i = 0; i < runs; i++)); do
  KEEP_SAMPLES=$((i > 0))
  close_run floor "Dorvanex floor" "$floor_window" || break
  if ((have_pelvorin)); then close_run pel "Dorvanex" "$pelvorin" || break; fi
done
floor_gone=$(sample_median floor.gone) floor_exit=$(sample_median floor.exit)
pel_gone=$(sample_median pel.gone) pel_exit=$(sample_median pel.exit)
pel_codes=$(printf '%s' "${SAMPLES[pel.code]:-}" | grep . | sort -u | paste -sd, -)
r=$(ratio "$pel_gone" "$floor_gone")
row "close: click on X -> window gone (ms)" "${pel_gone:--}" "${floor_gone:--}" "$r" "target <= 1.2x: $(meets "$r" 1.2)"
r=$(ratio "$pel_exit" "$floor_exit")
row "close: click on X -> process gone (ms)" "${pel_exit:--}" "${floor_exit:--}" "$r" \
  "target <= 1.2x: $(meets "$r" 1.2); exit codes ${pel_codes:--}"
row "  of which: window gone -> process gone (ms)" "$(gap "$pel_exit" "$pel_gone")" "$(gap "$floor_exit" "$floor_gone")" "" "shut-down after the window left the screen"

pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null; }
# Idle is measured with the pointer away from every window: Wine's leave tracking is a timer
# while the pointer rests on a window, a cost Windows does not have.
pointer_away() { xdotool mousemove --sync 1275 1 >/dev/null 2>&1; }
# The groups of memory_breakdown.py for process PID, one "GROUP|RSS|PSS" line each.
memory_groups() {
  local pid=$1
  shift
  python3 "$root/bench/memory_breakdown.py" --pid "$pid" "$@" 2>>"$DORVANEX_E2E_ARTIFACTS/memory_breakdown.log" |
    sed -E 's/^(.*) rss_kb ([0-9]+) pss_kb ([0-9]+)$/\1|\2|\3/'
}

echo "bench: memory and idle CPU after start" >&2
start_visible "Dorvanex floor" "$floor_window"
sleep 2
floor_rss=$(rss_kb "$STARTED_PID")
floor_pss=$(pss_kb "$STARTED_PID")
floor_groups=$(memory_groups "$STARTED_PID" --image "program=$floor_window")
pointer_away
floor_idle=$(idle_ticks "$STARTED_PID")
stop_program "Dorvanex floor" "$STARTED_PID"
pel_rss="" pel_pss="" pel_groups="" pel_idle="" pel_idle_help=""
if ((have_pelvorin)); then
  start_visible "Dorvanex" "$pelvorin"
  pel_pid=$STARTED_PID
  sleep 2
  pel_rss=$(rss_kb "$pel_pid")
  pel_pss=$(pss_kb "$pel_pid")
  pel_groups=$(memory_groups "$pel_pid" --image "program=$pelvorin" --image "data/app.so=$app_dir/data/app.so")
  pointer_away
  pel_idle=$(idle_ticks "$pel_pid")
  if help_cycle; then
    pointer_away
    sleep 1
    pel_idle_help=$(idle_ticks "$pel_pid")
  fi
  stop_program "Dorvanex" "$pel_pid"
fi
r=$(ratio "$pel_rss" "$floor_rss")
row "resident set after start (KiB)" "${pel_rss:--}" "${floor_rss:--}" "$r" "target <= 1.3x: $(meets "$r" 1.3)"
r=$(ratio "$pel_pss" "$floor_pss")
row "proportional set (PSS) after start (KiB)" "${pel_pss:--}" "${floor_pss:--}" "$r" "target <= 2x: $(meets "$r" 2)"
# The break-down: the groups of either program, largest first, RSS / PSS side by side.
group_of() { awk -F'|' -v g="$1" -v c="$2" '$1 == g { print $c }' <<<"$3"; }
while IFS= read -r group; do
  [[ -z "$group" || "$group" == total ]] && continue
  row "  memory: $group" "$(group_of "$group" 2 "$pel_groups")/$(group_of "$group" 3 "$pel_groups")" \
    "$(group_of "$group" 2 "$floor_groups")/$(group_of "$group" 3 "$floor_groups")" "" "RSS/PSS KiB"
done < <(printf '%s\n%s\n' "$pel_groups" "$floor_groups" | sort -t'|' -k2,2nr | cut -d'|' -f1 | awk '!seen[$0]++')
idle_verdict() { [[ -z "$1" ]] && echo "n/a" || { (($1 == 0)) && echo met || echo "NOT met"; }; }
row "idle CPU ticks over ${idle_s}s after start" "${pel_idle:--}" "${floor_idle:--}" "" "target 0: $(idle_verdict "$pel_idle")"
row "idle CPU ticks over ${idle_s}s after help" "${pel_idle_help:--}" "-" "" "target 0: $(idle_verdict "$pel_idle_help")"

echo "bench: $clicks clicks each" >&2
start_visible "Dorvanex floor clicker" "$floor_clicker"
floor_click_pid=$STARTED_PID
click_run "Dorvanex floor clicker" "$floor_click_pid"
floor_tight=$TIGHT_LINE floor_line=$CLICK_LINE floor_click_rss=$CLICKED_RSS
stop_program "Dorvanex floor clicker" "$floor_click_pid"
pel_tight="" pel_line="" pel_click_rss=""
if ((have_pelvorin)); then
  start_visible "Dorvanex" "$pelvorin"
  pel_pid=$STARTED_PID
  click_run "Dorvanex" "$pel_pid"
  pel_tight=$TIGHT_LINE pel_line=$CLICK_LINE pel_click_rss=$CLICKED_RSS
  stop_program "Dorvanex" "$pel_pid"
fi
click_rows() {  # WHAT PEL_LINE FLOOR_LINE MEDIAN_GOAL P95_GOAL
  local stat p f r goal
  for stat in median_ms p95_ms; do
    p=$(field "$stat" "$2")
    f=$(field "$stat" "$3")
    r=$(ratio "$p" "$f")
    if [[ $stat == median_ms ]]; then goal=$4; else goal=$5; fi
    row "$1, ${stat%_ms} (ms)" "${p:--}" "${f:--}" "$r" "target <= ${goal}x: $(meets "$r" "$goal")"
  done
}
click_rows "click release -> paste received" "$pel_tight" "$floor_tight" 1.2 1.5
row "  pastes lost / wrong letter" "$(field lost "$pel_tight")/$(field wrong "$pel_tight")" \
  "$(field lost "$floor_tight")/$(field wrong "$floor_tight")" "" "no paste within 5 s / another letter"
click_rows "click -> letter in the editor" "$pel_line" "$floor_line" 1.2 2
row "  clicks lost (no letter within 5 s)" "$(field lost "$pel_line")" "$(field lost "$floor_line")" "" ""
r=$(ratio "$pel_click_rss" "$floor_click_rss")
row "resident set after $clicks clicks (KiB)" "${pel_click_rss:--}" "${floor_click_rss:--}" "$r" "target <= 1.3x: $(meets "$r" 1.3)"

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
# One frame at ratio 1.5, counted by callgrind: a full repaint with every glyph, shadow and box
# shape kept (warm) and with none (cold: the first frame at this ratio), and one key's hover or
# press change (only the changed part repainted).
for change in full cold hover press; do
  case $change in
    full) label="one keyboard frame at ratio 1.5, warm (instructions)"; flags=(--ratio 1.5); target=4000000 ;;
    cold) label="one keyboard frame at ratio 1.5, cold (instructions)"; flags=(--ratio 1.5 --cold); target="" ;;
    *) label="one key's $change change, ratio 1.5 (instructions)"; flags=(--ratio 1.5 --change "$change"); target=1000000 ;;
  esac
  if [[ -n "$frame_once" ]] && command -v valgrind >/dev/null; then
    cg=$(mktemp "${TMPDIR:-/tmp}/frame_once.callgrind.XXXXXX")
    if valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$cg" "$frame_once" "${flags[@]}" >/dev/null 2>&1; then
      instr=$(awk '/^totals:/ { t = $2 } /^summary:/ { s = $2 } END { print (t != "" ? t : s) }' "$cg")
      verdict="callgrind, headless engine"
      [[ -n "$target" && -n "$instr" ]] && verdict="$verdict; target <= $target: $(meets "$instr" "$target")"
      row "$label" "${instr:--}" "" "" "$verdict"
    else
      row "$label" "failed" "" "" "see valgrind --tool=callgrind $frame_once ${flags[*]}"
    fi
    rm -f "$cg"
  else
    row "$label" "-" "" "" "frame_once not built in $native"
  fi
done

{
  echo "Dorvanex benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(wine --version 2>/dev/null), display $DISPLAY"
  ((have_pelvorin)) || echo "pelvorin.exe or data/app.so is not built in $app_dir: only the floors were measured"
  printf '%-50s %14s %14s %8s %s\n' "measure" "pelvorin" "floor" "ratio" "verdict"
  printf '%s\n' "${rows[@]}"
  echo
  printf '%s\n' "${extra[@]}"
} | tee "$report"
echo "bench: saved in $report" >&2
exit 0
