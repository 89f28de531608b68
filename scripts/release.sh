#!/usr/bin/env bash
# One command for a release: installs what the builds need, builds the windows preset (which
# packages its runnable folder, release/CMakeLists.txt) and the linux preset, and puts the
# packages in dist/:
#   pelvorin-VERSION-win64.zip           unzip anywhere, start pelvorin.exe
#   pelvorin-VERSION-setup.exe           per-user installer (no admin rights; /S for silent)
#   dorvanex_DEBVERSION_amd64.deb        Debian package of the Linux program (apt install ./…deb)
# VERSION is the project's version label MAJOR.MINOR.PATCH+BUILD (the root CMakeLists.txt);
# the Debian package's version is MAJOR.MINOR.PATCH-BUILD.
#
#   scripts/release.sh [all|windows|linux]     (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build_cache.sh
which=${1:-all}
case "$which" in
  all | windows | linux) ;;
  *) echo "usage: scripts/release.sh [all|windows|linux]" >&2; exit 2 ;;
esac
scripts/setup.sh
mkdir -p dist

if [[ "$which" != linux ]]; then
  scripts/build.sh windows
  zip=$(build_cache_value build/windows DORVANEX_ZIP)
  setup=$(build_cache_value build/windows DORVANEX_SETUP)
  cp -f "$zip" "$setup" dist/
  echo "release: dist/$(basename "$zip")"
  echo "release: dist/$(basename "$setup")"
fi

if [[ "$which" != windows ]]; then
  # No Debian package without the Linux program: say so and fail rather than ship nothing.
  if ! cmake --list-presets 2>/dev/null | grep -q '"linux"'; then
    echo "release: this tree has no 'linux' preset, so there is no Linux program to put in the Debian package" >&2
    exit 1
  fi
  scripts/build.sh linux
  # The label as the root CMakeLists.txt makes it from the project's version.
  label=$(sed -n 's/^project(dorvanex VERSION \([0-9]*\.[0-9]*\.[0-9]*\)\.\([0-9]*\).*/\1+\2/p' CMakeLists.txt)
  DORVANEX_VERSION_LABEL=$label release/debian/package_deb.sh build/linux/app dist
fi
