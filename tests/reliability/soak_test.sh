#!/usr/bin/env bash
# A soak: 5000 clicks and 200 help open/close cycles. After a warm-up, the resident set of
# the program's Wine process may grow by 1 MB at most, and its GDI and USER object counts
# (probe objects) may not grow at all. Every click must have typed its letter.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$here/keyboard.sh" || exit 1
kb_require_program
[[ -f "${DORVANEX_KEYBOARD_WATCH:-}" ]] || e2e_fail "DORVANEX_KEYBOARD_WATCH does not name keyboard_watch.exe"
clicker="$here/../../bench/click_latency.py"

readonly ROUNDS=25 CLICKS_PER_ROUND=200 CYCLES_PER_ROUND=8 MAX_GROWTH_KB=1024

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$KB_PID/status"; }
objects() { e2e_probe objects "$WIN_PID" | tr '\n' ' '; }

# Clicks COUNT keys, each confirmed in the editor before the next (seeded by SEED).
click_keys() {
  local count=$1 seed=$2 points="" i r c x y line
  kb_read_rect || e2e_fail "the probe cannot see the keyboard"
  for ((i = 0; i < 24; i++)); do
    read -r r c < <(kb_index_cell "$i")
    read -r x y < <(kb_key_point "$r" "$c")
    points+="$x,$y "
  done
  line=$(python3 "$clicker" --watch "wine $DORVANEX_KEYBOARD_WATCH edit '$KB_EDITOR_TITLE' 3600" --keys "$points" \
    --clicks "$count" --seed "$seed" --pause-ms 5) || e2e_fail "clicks were lost: $line"
}

keyboard_xid() { e2e_find_window "Dorvanex"; }
geometry_is() {  # tall | short, from the X window (fast; the probe costs a Wine start)
  local x y w h
  read -r x y w h < <(e2e_window_geometry "$(keyboard_xid)") || return 1
  if [[ $1 == tall ]]; then ((h > w)); else ((h < w)); fi
}

help_cycle() {
  local x y
  kb_read_rect || return 1
  read -r x y < <(kb_help_point)
  e2e_click "$x" "$y"
  e2e_wait_for 10 "the help geometry" geometry_is tall || e2e_fail "help did not open"
  kb_read_rect || return 1
  read -r x y < <(kb_help_close_point)
  e2e_click "$x" "$y"
  e2e_wait_for 10 "the keyboard geometry" geometry_is short || e2e_fail "help did not close"
}

kb_start_session
WIN_PID=$(e2e_probe_value pid window "Dorvanex") || e2e_fail "no Windows pid for the keyboard"

e2e_log "warm-up"
click_keys 200 1
for ((i = 0; i < 5; i++)); do help_cycle; done
sleep 2
rss_start=$(rss_kb)
objects_start=$(objects)
e2e_log "after warm-up: rss ${rss_start} KiB, objects: $objects_start"

for ((round = 0; round < ROUNDS; round++)); do
  click_keys "$CLICKS_PER_ROUND" $((round + 100))
  for ((i = 0; i < CYCLES_PER_ROUND; i++)); do help_cycle; done
  e2e_log "round $((round + 1))/$ROUNDS: rss $(rss_kb) KiB, objects: $(objects)"
done
sleep 2
rss_end=$(rss_kb)
objects_end=$(objects)
growth=$((rss_end - rss_start))
e2e_log "after $((ROUNDS * CLICKS_PER_ROUND)) clicks and $((ROUNDS * CYCLES_PER_ROUND)) help cycles:" \
  "rss ${rss_end} KiB (growth ${growth} KiB), objects: $objects_end"
((growth <= MAX_GROWTH_KB)) || e2e_fail "the resident set grew by ${growth} KiB (at most $MAX_GROWTH_KB)"
count_of() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" <<<"$2"; }
if [[ "$(count_of gdi "$objects_start")" == 0 && "$(count_of user "$objects_start")" == 0 ]]; then
  # A process with a window always owns some: zero means this Wine does not count them.
  e2e_log "NOTE: GetGuiResources reports no GDI or USER objects under this Wine: object growth not checked"
else
  for kind in gdi user; do
    before=$(count_of "$kind" "$objects_start")
    after=$(count_of "$kind" "$objects_end")
    [[ -n "$before" && -n "$after" ]] || e2e_fail "probe objects gave no $kind count"
    ((after <= before)) || e2e_fail "$kind objects grew from $before to $after"
  done
fi
kb_close_keyboard
e2e_pass
