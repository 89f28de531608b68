#!/usr/bin/env bash
# Configures and builds one preset (native, windows or linux): all of it, or only the named
# targets and what they need. Usage: scripts/build.sh PRESET [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:?usage: build.sh native|windows|linux [TARGET...]}"
shift
if [[ ! -f "build/$preset/build.ninja" ]]; then
  cmake --preset "$preset" >/dev/null
fi
targets=()
(($# == 0)) || targets=(--target "$@")
cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
