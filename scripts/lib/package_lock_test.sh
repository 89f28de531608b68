#!/usr/bin/env bash
# setup.sh's wait for another package manager, on lock files made here and held as apt and dpkg
# hold theirs (an fcntl write lock): it says whom it waits for and goes on once the lock is let
# go; it gives up after its time, naming the holder; a free lock or none at all holds nothing up.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/package_lock.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/dorvanex-lock-test.XXXXXX")
holder_pid=""
trap '[[ -n "$holder_pid" ]] && kill "$holder_pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Holds LOCK for SECONDS as apt would (a python3 process); holder_pid is its pid.
hold() {
  /usr/bin/python3 -c '
import fcntl, sys, time
with open(sys.argv[1], "w") as f:
    fcntl.lockf(f, fcntl.LOCK_EX)
    open(sys.argv[3], "w").close()
    time.sleep(float(sys.argv[2]))
' "$1" "$2" "$work/held.ready" &
  holder_pid=$!
  local i
  for ((i = 0; i < 50; i++)); do [[ -e "$work/held.ready" ]] && return 0; sleep 0.1; done
  fail "the holder did not take $1"
}

free="$work/free" held="$work/lock-frontend"
: >"$free"
: >"$held"
out=$(wait_for_package_locks 5 "$free" "$work/missing" 2>&1) || fail "a free lock and a missing one held it up: $out"
[[ -z "$out" ]] || fail "nothing to wait for, yet it said '$out'"

rm -f "$work/held.ready"
hold "$held" 2
start=$SECONDS
out=$(wait_for_package_locks 30 "$free" "$held" 2>&1) || fail "it did not go on once the lock was let go: $out"
((SECONDS - start >= 1)) || fail "it did not wait for the holder"
[[ "$out" == "setup: waiting for another package manager, process $holder_pid (python3), which holds $held (up to 30s)" ]] ||
  fail "while waiting it said '$out'"
wait "$holder_pid" 2>/dev/null

rm -f "$work/held.ready"
hold "$held" 30
out=$(wait_for_package_locks 1 "$held" 2>&1) && fail "a lock held past the time did not stop it"
grep -qF "process $holder_pid (python3), still holds $held after 1s" <<<"$out" || fail "giving up it said '$out'"
kill "$holder_pid" 2>/dev/null
wait "$holder_pid" 2>/dev/null
holder_pid=""

((failures == 0)) && echo "package lock: all cases passed"
exit $((failures > 0))
