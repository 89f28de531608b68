# Waiting for another package manager (sourced by scripts/setup.sh and its test). apt and dpkg
# hold their locks with fcntl record locks on these files while they run; a second apt-get fails
# at once with "Could not get lock" unless it waits.
PACKAGE_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

# package_lock_holder LOCK: prints "PID (NAME)" of the process that holds LOCK and succeeds;
# fails when nobody holds it, or when it cannot be told (no such file, no right to open it).
package_lock_holder() {
  /usr/bin/python3 - "$1" <<'PY'
import fcntl, os, struct, sys
try:
    fd = os.open(sys.argv[1], os.O_RDWR)
except OSError:
    sys.exit(1)
# struct flock on x86-64 Linux: l_type, l_whence (short), l_start, l_len (off_t), l_pid (pid_t).
layout = "hhqqi4x"
asked = struct.pack(layout, fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0)
kind, _, _, _, pid = struct.unpack(layout, fcntl.fcntl(fd, fcntl.F_GETLK, asked))
if kind == fcntl.F_UNLCK:
    sys.exit(1)
try:
    with open(f"/proc/{pid}/comm") as comm:
        name = comm.read().strip()
except OSError:
    name = "?"
print(f"{pid} ({name})")
PY
}

# wait_for_package_locks TIMEOUT_S LOCK...: returns once none of the LOCKs is held, saying once
# which program it waits for; fails after TIMEOUT_S seconds, naming it.
wait_for_package_locks() {
  local timeout=$1 deadline lock holder said=""
  shift
  deadline=$((SECONDS + timeout))
  while :; do
    holder=""
    for lock in "$@"; do
      if holder=$(package_lock_holder "$lock"); then break; fi
      holder=""
    done
    [[ -z "$holder" ]] && return 0
    if ((SECONDS >= deadline)); then
      echo "setup: another package manager, process $holder, still holds $lock after ${timeout}s; let it finish, then run scripts/setup.sh again" >&2
      return 1
    fi
    if [[ "$said" != "$holder $lock" ]]; then
      echo "setup: waiting for another package manager, process $holder, which holds $lock (up to ${timeout}s)"
      said="$holder $lock"
    fi
    sleep 1
  done
}
