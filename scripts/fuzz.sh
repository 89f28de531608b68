#!/usr/bin/env bash
# Bounded fuzz runs of the decoders of outside bytes: the codec's decoders and the font reader.
# Builds each libFuzzer target with clang-14 (ASan and UBSan on) into build/fuzz, runs it for
# FUZZ_SECONDS (default 60) on a copy of its checked-in seed corpus, prints the number of
# executions, and fails on any crash, leak, timeout or sanitizer report. FUZZ_TARGETS picks the
# targets (default: all of them).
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

# target name, seed folder, longest input, then its sources and extra compiler flags.
declare -A corpus max_len sources extra
corpus[standard_codec_fuzzer]=engine/codec/fuzz_corpus
max_len[standard_codec_fuzzer]=4096
sources[standard_codec_fuzzer]="engine/codec/standard_codec_fuzzer.cpp engine/codec/standard_codec.cpp engine/codec/encodable_value.cpp"
extra[standard_codec_fuzzer]=""
corpus[font_face_fuzzer]=engine/raster/font_fuzz_corpus
max_len[font_face_fuzzer]=16384
sources[font_face_fuzzer]="engine/raster/font_face_fuzzer.cpp engine/raster/font_face.cpp engine/raster/font_structure_check.cpp engine/raster/file_bytes_posix.cpp engine/raster/glyph_image.cpp"
extra[font_face_fuzzer]="-I /usr/include/stb"

targets="${FUZZ_TARGETS:-standard_codec_fuzzer font_face_fuzzer}"
for target in $targets; do
  if [[ -z "${corpus[$target]:-}" ]]; then
    echo "fuzz: no fuzz target named '$target'" >&2
    exit 2
  fi
done

failed=0
for target in $targets; do
  echo "fuzz: building $out/$target"
  # shellcheck disable=SC2086 # the source and flag lists are split on purpose
  "$CXX" "${flags[@]}" ${extra[$target]} ${sources[$target]} -o "$out/$target"

  # The fuzzer adds what it finds to its corpus: work on a copy so the checked-in seeds stay as they are.
  work="$out/$target.corpus"
  artifacts="$out/$target.artifacts"
  rm -rf "$work" "$artifacts"
  mkdir -p "$work" "$artifacts"
  cp "${corpus[$target]}"/* "$work/"

  echo "fuzz: running $target for ${seconds}s"
  status=0
  "$out/$target" -max_total_time="$seconds" -print_final_stats=1 -max_len="${max_len[$target]}" -timeout=20 \
    -artifact_prefix="$artifacts/" "$work" >"$out/$target.log" 2>&1 || status=$?

  execs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$out/$target.log" | grep -Eo '[0-9]+$' || true)
  echo "fuzz: $target: ${execs:-unknown} executions in ${seconds}s, corpus now $(ls "$work" | wc -l) inputs"
  if ((status != 0)); then
    echo "fuzz: $target FAILED (exit $status); the tail of $out/$target.log and the crashing inputs in $artifacts:" >&2
    tail -n 40 "$out/$target.log" >&2
    ls -l "$artifacts" >&2
    failed=1
  fi
done
((failed == 0)) || exit 1
echo "fuzz: no crash"
