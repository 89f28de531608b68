#!/usr/bin/env bash
# Quick clicks under load: CLICKS clicks, one every GAP_MS (10 a second by default), on keys
# drawn from a fixed seed, into mousepad while a few busy processes take the processors. Every
# letter must arrive exactly once and in order: a letter pasted late must still be its own, and
# none may be lost, doubled or typed out of turn.
#
#   linux_fast_clicks_test.sh [openbox]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

readonly CLICKS=${DORVANEX_FAST_CLICKS:-150} GAP_MS=${DORVANEX_FAST_GAP_MS:-100}
readonly BUSY=${DORVANEX_FAST_BUSY:-3}
RANDOM=20261231  # the same keys on every run
wm=${1:-none}
[[ "$wm" == none ]] && wm=""

# Everything of the session shares one processor with the load, so the load is felt wherever
# the test runs; the processor is the last this shell may use.
cpu=$(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' | tail -n1 | sed 's/.*-//')
taskset -cp "$cpu" $$ >/dev/null || ls_fail "cannot keep the session on processor $cpu"
ls_start_display $wm
ls_start_editor mousepad
ls_start_keyboard

expected="" sequence="" points=""
for ((n = 0; n < CLICKS; n++)); do
  index=$((RANDOM % 24))
  expected+=${KS_LETTERS[index]}
  sequence+="$index "
done
for ((i = 0; i < 24; i++)); do
  read -r x y < <(ks_key_point "$i")
  points+="$x,$y "
done

# The load: busy loops beside the keyboard and the editor, stopped with the session (and by
# themselves should it be killed).
for ((i = 0; i < BUSY; i++)); do
  ls_start "busy$i" timeout 300 sh -c 'while :; do :; done'
done

python3 "$DORVANEX_E2E_DIR/../../bench/click_latency.py" --keys "$points" --sequence "$sequence" --gap-ms "$GAP_MS" ||
  ls_fail "the clicks could not be sent"
ls_log "sent $CLICKS clicks, one every $GAP_MS ms, beside $BUSY busy processes on processor $cpu"

# Reading the text (select all, copy) while letters still come would mix the two. A letter can
# wait at most its hand-over deadline (1 s), so wait until the clipboard's owner has stood
# still for longer than that. Its TIMESTAMP changes with each letter and, unlike the text,
# asking for it is no paste that would let a waiting letter go on.
_clipboard_stamp() { xclip -o -selection clipboard -t TIMESTAMP 2>/dev/null | od -An -tu4 | tr -d ' '; }
last_stamp=$(_clipboard_stamp) still_since=$(date +%s%N)
_clipboard_settled() {
  local stamp now
  stamp=$(_clipboard_stamp) now=$(date +%s%N)
  if [[ "$stamp" != "$last_stamp" ]]; then
    last_stamp=$stamp still_since=$now
  fi
  ((now - still_since > 1500000000))
}
ls_wait_for 60 "the keyboard to put its last letter" _clipboard_settled || ls_fail "the clipboard kept changing"

text=$(ls_editor_text)
if [[ "$text" != "$expected" ]]; then
  printf 'expected %s\ngot      %s\n' "$expected" "$text" >"$LS_ARTIFACTS/texts.txt"
  ls_fail "mousepad holds ${#text} letters, not the ${#expected} clicked in order (see texts.txt)"
fi
ls_log "all $CLICKS letters arrived once, in order"
ls_pass
