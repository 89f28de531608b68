#!/usr/bin/env bash
# The README's figures for scripts/run.sh, held against this build's own plan: run.sh builds
# only what it starts (the program, data/app.so and the rest of data/), and the README says what
# share of the preset's build steps that is.
#
#   run_steps_test.sh BUILD_DIR Windows|Linux
set -uo pipefail
build_dir=${1:?names the build directory}
preset=${2:?names the preset as the README does: Windows or Linux}
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"

# Every command the targets need from a clean tree, as ninja counts its steps.
run_steps=$(ninja -C "$build_dir" -t commands pelvorin app engine_data | wc -l)
all_steps=$(ninja -C "$build_dir" -t commands | wc -l)
((run_steps > 0 && all_steps > run_steps)) || { echo "FAIL: ninja gave $run_steps of $all_steps steps" >&2; exit 1; }

# The README's sentence, read with its line breaks undone. It gives a rounded share, so that a
# source file added or removed does not make it wrong; ten points either way still hold.
said=$(tr -s ' \n' '  ' <"$readme" | grep -o "about [0-9]* % of the $preset preset's build steps")
[[ -n "$said" ]] || { echo "FAIL: the README gives no share of the $preset preset's build steps" >&2; exit 1; }
said_percent=$(grep -o '[0-9]*' <<<"$said" | head -n1)
actual_percent=$((run_steps * 100 / all_steps))
if ((actual_percent < said_percent - 10 || actual_percent > said_percent + 10)); then
  echo "FAIL: the README says '$said', the build plans $run_steps of $all_steps steps ($actual_percent %)" >&2
  exit 1
fi
echo "the README's '$said' holds: $run_steps of $all_steps steps ($actual_percent %)"
