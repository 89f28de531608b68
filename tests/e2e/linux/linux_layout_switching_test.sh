#!/usr/bin/env bash
# Layout changes every 50 ms (setxkbmap fr, us, fr, ...) while 300 quick clicks go into a window
# that only reads keys (xev, which never reads the clipboard): every letter arrives, once and in
# order, with its own key; none is typed as Ctrl+V, which such a window drops (and whose unread
# letter then kept the next ones waiting until they were refused as "busy").
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
command -v xev >/dev/null || ls_fail "xev is not installed (scripts/setup.sh installs x11-utils)"

ls_start_display
setxkbmap -layout us || ls_fail "setxkbmap cannot set us"
ls_start xev stdbuf -oL xev -event keyboard -geometry 300x250+0+0 -name "Dorvanex deaf window"
_xev_up() { XEV_XID=$(_ls_find_window '^Dorvanex deaf window$'); [[ -n "$XEV_XID" ]]; }
ls_wait_for 15 "xev's window" _xev_up || ls_fail "xev did not show its window"
xdotool windowfocus --sync "$XEV_XID" || ls_fail "cannot focus xev"
ls_start_keyboard

points=()
for index in $(seq 0 23); do points+=("$(ks_key_point "$index")"); done
switcher() { while :; do setxkbmap -layout fr; sleep 0.05; setxkbmap -layout us; sleep 0.05; done; }
ls_start switcher switcher
clicks=300
expected=""
for ((i = 0; i < clicks; i++)); do
  index=$((i * 7 % 24))
  read -r x y <<<"${points[$index]}"
  xdotool mousemove "$x" "$y" click 1 || ls_fail "xdotool could not click key $index"
  expected+=${KS_LETTERS[$index]}
  sleep 0.05
done
kill "$LS_LAST_PID"

# The text of each key press in xev's log, in order (modifier keys and keys that give nothing
# left out); a Ctrl+V shows as the press of Control.
typed_letters() {
  python3 - "$LS_ARTIFACTS/xev.log" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
out = []
for block in text.split("\n\n"):
    block = block.strip()
    if not block.startswith("KeyPress"):
        continue
    sym = re.search(r"keysym 0x[0-9a-f]+, (\w+)", block)
    name = sym.group(1) if sym else "?"
    if name in ("Shift_L", "Shift_R", "NoSymbol"):
        continue
    if name.startswith("Control"):
        out.append("<Ctrl>")
        continue
    got = re.search(r'XLookupString gives \d+ bytes: (?:\([0-9a-f ]*\) )?"(.*)"', block)
    out.append(got.group(1) if got and got.group(1) else "<" + name + ">")
print("".join(out))
PY
}
_all_arrived() { text=$(typed_letters); [[ "$text" == "$expected" ]]; }
if ! ls_wait_for 10 "xev to have the $clicks letters" _all_arrived; then
  presses=$(grep -c '^KeyPress' "$LS_ARTIFACTS/xev.log") busy=$(grep -c busy "$LS_ARTIFACTS/keyboard.log")
  ls_fail "xev read $presses key presses ($busy letters refused as busy), not the $clicks letters in order: '$text'"
fi
ls_pass
