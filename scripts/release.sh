#!/usr/bin/env bash
# One command for a release: installs what the build needs, builds the windows preset (which
# packages its runnable folder, release/CMakeLists.txt) and copies the packages to dist/:
#   pelvorin-VERSION-win64.zip    unzip anywhere, start pelvorin.exe
#   pelvorin-VERSION-setup.exe    per-user installer (no admin rights; /S for silent)
# VERSION is the project's version label (the root CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build_cache.sh
scripts/setup.sh
scripts/build.sh windows
zip=$(build_cache_value build/windows DORVANEX_ZIP)
setup=$(build_cache_value build/windows DORVANEX_SETUP)
mkdir -p dist
cp -f "$zip" "$setup" dist/
echo "release: dist/$(basename "$zip")"
echo "release: dist/$(basename "$setup")"
