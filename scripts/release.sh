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
#   scripts/release.sh [all|windows|linux] [--require-credits]     (default all)
#
# The help panel's credits (DORVANEX_HELP_* build settings) and the Debian package's maintainer
# and homepage (DORVANEX_DEB_MAINTAINER, DORVANEX_HOMEPAGE) default to example.org placeholders.
# Every one still at its default is named once the builds are done, with how to set it; with
# --require-credits (or DORVANEX_REQUIRE_CREDITS=1), for distributors, the release stops there
# with exit code 3: it copies nothing to dist/, and removes the packages an earlier release left
# there for the sides asked for, so that none can pass for this release's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build_cache.sh
source scripts/lib/release_credits.sh
usage="usage: scripts/release.sh [all|windows|linux] [--require-credits]"
which=all
require_credits=${DORVANEX_REQUIRE_CREDITS:-0}
for arg in "$@"; do
  case "$arg" in
    all | windows | linux) which=$arg ;;
    --require-credits) require_credits=1 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
[[ "$require_credits" == 0 || "$require_credits" == 1 ]] ||
  { echo "release: DORVANEX_REQUIRE_CREDITS must be 0 or 1 (got '$require_credits')" >&2; exit 2; }

# Says which credits are still defaults; notes a refusal when they must be set.
refused=0
check_credits() {
  local preset=$1 lines
  lines=$(release_credit_defaults ui/CMakeLists.txt "build/$preset")
  if [[ "$preset" == linux ]]; then
    [[ -n "${DORVANEX_DEB_MAINTAINER:-}" ]] || lines+=$'\n'"DORVANEX_DEB_MAINTAINER (environment)=Dorvanex developers <support@example.org>"
    [[ -n "${DORVANEX_HOMEPAGE:-}" ]] || lines+=$'\n'"DORVANEX_HOMEPAGE (environment)=https://example.org/dorvanex"
    lines=$(sed '/^$/d' <<<"$lines")
  fi
  release_report_credit_defaults "$preset" "$lines"
  if [[ -n "$lines" && "$require_credits" == 1 ]]; then refused=1; fi
}
scripts/setup.sh
mkdir -p dist

# Both sides are built and their credits checked before anything reaches dist/: a refusal of
# the second leaves no package of the first there.
sides=()
[[ "$which" != linux ]] && sides+=(windows)
[[ "$which" != windows ]] && sides+=(linux)
for side in "${sides[@]}"; do
  # No Debian package without the Linux program: say so and fail rather than ship nothing.
  if [[ "$side" == linux ]] && ! cmake --list-presets 2>/dev/null | grep -q '"linux"'; then
    echo "release: this tree has no 'linux' preset, so there is no Linux program to put in the Debian package" >&2
    exit 1
  fi
  scripts/build.sh "$side"
  check_credits "$side"
done
if [[ "$refused" == 1 ]]; then
  echo "release: --require-credits: no release with default credits; nothing was copied to dist/" >&2
  release_clear_previous dist "${sides[@]}" >&2
  exit 3
fi

if [[ "$which" != linux ]]; then
  zip=$(build_cache_value build/windows DORVANEX_ZIP)
  setup=$(build_cache_value build/windows DORVANEX_SETUP)
  cp -f "$zip" "$setup" dist/
  echo "release: dist/$(basename "$zip")"
  echo "release: dist/$(basename "$setup")"
fi

if [[ "$which" != windows ]]; then
  # The label as the root CMakeLists.txt makes it from the project's version.
  label=$(sed -n 's/^project(dorvanex VERSION \([0-9]*\.[0-9]*\.[0-9]*\)\.\([0-9]*\).*/\1+\2/p' CMakeLists.txt)
  DORVANEX_VERSION_LABEL=$label release/debian/package_deb.sh build/linux/app dist
fi
