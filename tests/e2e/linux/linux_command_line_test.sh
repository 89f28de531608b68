#!/usr/bin/env bash
# The options of pelvorin, whole program: --help and --version print and exit with 0, an
# unknown option is refused with exit 2 and the short usage on standard error; none of them
# opens a window, so they work without a display. With a display, such a start shows nothing.
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

program="$DORVANEX_APP_DIR/pelvorin"
version=${DORVANEX_VERSION_LABEL:?names the version of the build}

# run ARGS...: sets OUT, ERR and CODE of one run without a display.
run() {
  OUT=$(env -u DISPLAY timeout 10 "$program" "$@" 2>"$LS_RUN_DIR/err")
  CODE=$?
  ERR=$(<"$LS_RUN_DIR/err")
}

# arguments; exit code; standard output's first line; standard error's first line
cases=(
  "--help;0;Usage: pelvorin [--x11 | --wayland] [--help | --version];"
  "-h;0;Usage: pelvorin [--x11 | --wayland] [--help | --version];"
  "--version;0;pelvorin (Dorvanex) $version;"
  "word --version;0;pelvorin (Dorvanex) $version;"
  "--help --bogus;0;Usage: pelvorin [--x11 | --wayland] [--help | --version];"
  "--bogus;2;;pelvorin: unknown option '--bogus'"
  "-x --help;2;;pelvorin: unknown option '-x'"
  "--version=2;2;;pelvorin: unknown option '--version=2'"
  "-;2;;pelvorin: unknown option '-'"
)
for entry in "${cases[@]}"; do
  IFS=';' read -r arguments code out err <<<"$entry"
  read -ra words <<<"$arguments"
  run "${words[@]}"
  ls_assert_eq "$code" "$CODE" "the exit code of '$arguments'"
  ls_assert_eq "$out" "$(head -n1 <<<"$OUT")" "the output of '$arguments'"
  ls_assert_eq "$err" "$(head -n1 <<<"$ERR")" "the first error line of '$arguments'"
  if [[ "$code" == 2 ]]; then
    ls_assert_eq "Usage: pelvorin [--x11 | --wayland] [--help | --version]" "$(sed -n 2p <<<"$ERR")" "the usage after '$arguments'"
  fi
done
run --help
grep -q -- "--version  show the version and exit" <<<"$OUT" || ls_fail "the help does not list --version: $OUT"
# The name it was started by, as through the package's dorvanex link.
ln -s "$program" "$LS_RUN_DIR/dorvanex"
ls_assert_eq "dorvanex (Dorvanex) $version" "$(env -u DISPLAY "$LS_RUN_DIR/dorvanex" --version)" \
  "--version through a link"

# With a display the options still open nothing: no keyboard between start and exit.
ls_start_display
ls_start options "$program" --bogus
options_pid=$LS_LAST_PID
ls_exit_code "$options_pid" 10
ls_assert_eq 2 "$LS_EXIT_CODE" "the exit code of --bogus with a display"
ls_assert_eq "" "$(xdotool search --name '^Dorvanex' 2>/dev/null)" "windows after --bogus"
ls_pass
