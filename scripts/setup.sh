#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need. Idempotent: when
# everything is installed already it changes nothing and returns at once. While another
# package manager runs (an upgrade, a software centre), it waits for it, saying so.
set -euo pipefail
source "$(dirname "$0")/lib/package_lock.sh"
# How long another package manager may keep its lock before setup gives up.
readonly LOCK_WAIT_S=600

PACKAGES=(
  cmake ninja-build g++ git python3
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  wine wine64 xvfb xdotool x11-utils x11-xserver-utils imagemagick
  libstb-dev fonts-liberation2 python3-fonttools
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format
  nsis zip unzip valgrind
  pkg-config libxcb1-dev libxcb-xtest0-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev xclip x11-xkb-utils
  libxcb-shm0-dev libxcb-randr0-dev libxcb-icccm4-dev mousepad featherpad openbox
  xterm xfonts-base lxterminal vim chromium
  dpkg-dev lintian file xvkbd matchbox-keyboard onboard
  libatk1.0-dev libatk-bridge2.0-dev at-spi2-core dbus python3-gi gir1.2-atspi-2.0 appstream desktop-file-utils
  libwayland-dev libwayland-bin wayland-protocols sway foot grim xwayland
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  # Said here, then waited for by apt itself too, should another one start in between.
  [[ -n "$SUDO" ]] || wait_for_package_locks "$LOCK_WAIT_S" "${PACKAGE_LOCKS[@]}"
  $SUDO apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT_S" update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT_S" install -y \
    --no-install-recommends "${missing[@]}"
fi
