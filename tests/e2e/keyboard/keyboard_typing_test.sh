#!/usr/bin/env bash
# Typing with the keyboard into the fixture editor, as a user does: a click into the editor,
# then a click on each of the 24 keys. The editor holds exactly the 24 letters in order, the
# clipboard the last one, and the editor keeps the focus throughout. A press that slides off
# its key, or onto another one, types nothing. Prints the median time from a click to its
# letter in the editor.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1
[[ -f "${DORVANEX_KEYBOARD_WATCH:-}" ]] || e2e_fail "DORVANEX_KEYBOARD_WATCH does not name keyboard_watch.exe"

ks_start_editor
ks_start_keyboard
ks_focus_editor

# The editor's length, as it changes, read from inside Wine: one line per change.
coproc EDIT_WATCH { exec wine "$DORVANEX_KEYBOARD_WATCH" edit "$KS_EDITOR_TITLE" 600 2>/dev/null; }
wine_env_track_pid "$EDIT_WATCH_PID"
read -r -t 30 -u "${EDIT_WATCH[0]}" line || e2e_fail "the edit watcher did not start"
e2e_assert_eq "ready 0" "$line" "the edit watcher's first line"

# Waits up to TIMEOUT for the editor's next length; prints it ("" on time-out).
next_length() {
  local line=""
  read -r -t "$1" -u "${EDIT_WATCH[0]}" line
  echo "$line"
}

expect_focus() {
  ks_editor_focused || e2e_fail "$1: the editor lost the keyboard focus"
  [[ "$(e2e_probe_value foreground window "$KS_TITLE")" == 0 ]] || e2e_fail "$1: the keyboard became the foreground window"
}

expected=""
latencies=()
for ((i = 0; i < 24; i++)); do
  start=$(date +%s%N)
  ks_click_key "$i"
  length=$(next_length 10)
  end=$(date +%s%N)
  [[ "$length" == $((i + 1)) ]] ||
    e2e_fail "after key $i (${KS_LETTERS[i]}) the editor's length is '${length:-unchanged}', expected $((i + 1))"
  latencies+=($(((end - start) / 1000000)))
  expected+=${KS_LETTERS[i]}
  ((i % 6 == 5)) && expect_focus "after key $i"
done
e2e_assert_eq "$expected" "$(ks_editor_text)" "the editor's text after the 24 keys"
e2e_assert_eq "ŧ" "$(e2e_clipboard_text)" "the clipboard after the 24 keys"
expect_focus "after the 24 keys"

# Presses that do not end on the key they began on: nothing is typed, the clipboard stays.
slide() {
  local from=$1 to_x=$2 to_y=$3 x y
  read -r x y < <(ks_key_point "$from")
  xdotool mousemove --sync "$x" "$y" mousedown 1 || return 1
  sleep 0.1 # Wine must see the press before the motion
  xdotool mousemove --sync $(((x + to_x) / 2)) $(((y + to_y) / 2)) mousemove --sync "$to_x" "$to_y" || return 1
  sleep 0.1
  xdotool mouseup 1
}
read -r beside_x beside_y < <(ks_key_point 12)
read -r next_x next_y < <(ks_key_point 3)
cases=(
  "5 $((KS_X + KS_W / 2)) $((KS_Y + KS_H + 40)) off the window"
  "12 $beside_x $(awk -v y="$beside_y" -v s="$KS_SCALE" 'BEGIN { printf "%d", y + (33 / 2 + 4) * s }') into the gap below the key"
  "2 $next_x $next_y onto another key"
)
for c in "${cases[@]}"; do
  read -r from to_x to_y what <<<"$c"
  slide "$from" "$to_x" "$to_y" || e2e_fail "xdotool failed sliding $what"
  # Nothing may arrive: a bounded wait for a change that must not come.
  length=$(next_length 1.5)
  [[ -z "$length" ]] || e2e_fail "a press on key $from released $what typed something (length $length)"
done
e2e_assert_eq "$expected" "$(ks_editor_text)" "the editor's text after the slides"
e2e_assert_eq "ŧ" "$(e2e_clipboard_text)" "the clipboard after the slides"
expect_focus "after the slides"

median=$(printf '%s\n' "${latencies[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (v[12] + v[13]) / 2 }')
echo "figure: click to letter in the editor: median ${median} ms, all: ${latencies[*]}"
e2e_pass
