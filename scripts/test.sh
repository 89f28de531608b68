#!/usr/bin/env bash
# Checks the layout of the sources, builds the three presets and runs every test: the bounded
# fuzz run of the decoder, the native unit tests (sanitizers on), the X11 program's whole-program
# tests (real editors on private Xvfb displays), then the Windows-side and whole-program tests
# under Wine on a private Xvfb display. Ends with ctest's summary line (and, when the layout
# check failed, a line that says so).
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1

status=0
# First, as it takes seconds; a bad layout fails the run but the tests still run.
format_status=0
scripts/format_check.sh || { format_status=1; status=1; }

scripts/build.sh native || exit 1
scripts/build.sh windows || exit 1
scripts/build.sh linux || exit 1

# Bounded fuzz run of the decoders of outside bytes (clang + libFuzzer, ASan).
FUZZ_SECONDS="${FUZZ_SECONDS:-60}" scripts/fuzz.sh || status=1

ctest --preset native || status=1
ctest --preset linux || status=1

# Wine under a heavily loaded machine now and then fails to start a program at all. Only a test
# whose output carries the harness's sign of that ("wine-start-failure:") is run once more; a
# failed assertion never is. Every rerun is named in the summary.
if ! ctest --preset windows; then
  mapfile -t reruns < <(python3 scripts/lib/wine_start_failures.py build/windows)
  if ((${#reruns[@]} == 0)); then
    status=1
  else
    names=()
    echo "test: Wine could not start a program in ${#reruns[@]} test(s); running them once more:"
    for entry in "${reruns[@]}"; do
      echo "  rerun: ${entry%%$'\t'*} (${entry#*$'\t'})"
      names+=("${entry%%$'\t'*}")
    done
    # Failures that were not start failures keep the run red whatever the reruns do.
    if (($(grep -c . build/windows/Testing/Temporary/LastTestsFailed.log) > ${#reruns[@]})); then
      status=1
    fi
    pattern="^($(IFS='|'; echo "${names[*]}"))\$"
    ctest --preset windows -R "$pattern" || status=1
    echo "test: reruns after a Wine start failure: ${names[*]}"
  fi
fi
if ((format_status)); then
  echo "test: the layout check failed (scripts/format_check.sh lists the files; --fix formats them)"
fi
exit $status
