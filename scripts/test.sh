#!/usr/bin/env bash
# Builds both presets and runs every test: the bounded fuzz run of the decoder, the native unit
# tests (sanitizers on), then the Windows-side and whole-program tests under Wine on a private
# Xvfb display. Ends with ctest's summary line.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1

status=0
scripts/build.sh native || exit 1
scripts/build.sh windows || exit 1

# Bounded fuzz run of the decoders of outside bytes (clang + libFuzzer, ASan).
FUZZ_SECONDS="${FUZZ_SECONDS:-60}" scripts/fuzz.sh || status=1

ctest --preset native || status=1
# Wine under a heavily loaded machine now and then fails to start a program at all; a test that
# fails is run once more, and ctest's log still shows the failed attempt.
ctest --preset windows --repeat until-pass:2 || status=1
exit $status
