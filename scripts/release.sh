#!/usr/bin/env bash
# One command for a release: installs what the build needs, builds the windows preset and
# packages its runnable folder into
#   dist/pelvorin-1.0.0+1-win64.zip    unzip anywhere, start pelvorin.exe
#   dist/pelvorin-1.0.0+1-setup.exe    per-user installer (no admin rights; /S for silent)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh windows
release/package.sh build/windows/app dist
