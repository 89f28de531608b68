#!/usr/bin/env bash
# Bounded fuzz run of the codec's decoders: builds the libFuzzer target with clang-14 (ASan and
# UBSan on) into build/fuzz, runs it for FUZZ_SECONDS (default 60) on a copy of the checked-in
# seed corpus, prints the number of executions, and fails on any crash, leak or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "fuzz: FUZZ_SECONDS must be a positive whole number of seconds, not '$seconds'" >&2
  exit 2
fi
CXX="${FUZZ_CXX:-clang++-14}"
if ! command -v "$CXX" >/dev/null; then
  echo "fuzz: $CXX not found (scripts/setup.sh installs clang-14)" >&2
  exit 2
fi

out=build/fuzz
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Wall -Wextra -Wno-unused-parameter -I engine)
sources=(engine/codec/standard_codec_fuzzer.cpp engine/codec/standard_codec.cpp engine/codec/encodable_value.cpp)

echo "fuzz: building $out/standard_codec_fuzzer"
"$CXX" "${flags[@]}" "${sources[@]}" -o "$out/standard_codec_fuzzer"

# The fuzzer adds what it finds to its corpus: work on a copy so the checked-in seeds stay as they are.
rm -rf "$out/corpus" "$out/artifacts"
mkdir -p "$out/corpus" "$out/artifacts"
cp engine/codec/fuzz_corpus/* "$out/corpus/"

echo "fuzz: running for ${seconds}s"
status=0
"$out/standard_codec_fuzzer" -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 \
  -artifact_prefix="$out/artifacts/" "$out/corpus" >"$out/fuzz.log" 2>&1 || status=$?

execs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$out/fuzz.log" | grep -Eo '[0-9]+$' || true)
echo "fuzz: ${execs:-unknown} executions in ${seconds}s, corpus now $(ls "$out/corpus" | wc -l) inputs"
if ((status != 0)); then
  echo "fuzz: FAILED (exit $status); the tail of $out/fuzz.log and the crashing inputs in $out/artifacts:" >&2
  tail -n 40 "$out/fuzz.log" >&2
  ls -l "$out/artifacts" >&2
  exit 1
fi
echo "fuzz: no crash"
