#!/usr/bin/env bash
# The Debian package, built and read back as its users get it.
#
#   package_deb_test.sh fixture      packages a small runnable folder made here (a real ELF
#                                    program that reports where it runs from, a real shared
#                                    object, the bundled fonts): refused folders, the contents,
#                                    lintian, the same bytes twice, an install into a scratch
#                                    root whose `dorvanex` command runs the program
#   package_deb_test.sh linux-build  packages the Linux build in DORVANEX_LINUX_APP_DIR, installs
#                                    it into a scratch root and starts the keyboard through the
#                                    installed `dorvanex` command on a private Xvfb display;
#                                    fails when that build does not exist
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
package="$here/package_deb.sh"
font_license=/usr/share/doc/fonts-liberation2/copyright
font_dir=/usr/share/fonts/truetype/liberation2
export DORVANEX_VERSION_LABEL=1.0.0+1
deb_name=dorvanex_1.0.0-1_amd64.deb

work=$(mktemp -d "${TMPDIR:-/tmp}/dorvanex-deb-test.XXXXXX")
started_pids=()
cleanup() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
passes=0
check() {  # check WHAT COMMAND...: one named assertion
  local what=$1
  shift
  if "$@"; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    echo "FAIL: $what" >&2
  fi
}
finish() {
  echo "$passes passed, $failures failed"
  ((failures == 0))
  exit $?
}

# A runnable folder as the linux build lays it out, with a program that prints its real path.
make_fixture() {
  local dir=$1
  mkdir -p "$dir/data/assets/fonts" || return 1
  cat >"$work/fixture_program.c" <<'EOF'
#include <stdio.h>
#include <unistd.h>
int main(int argc, char** argv) {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    printf("exe=%s\n", path);
    for (int i = 1; i < argc; ++i) printf("arg=%s\n", argv[i]);
    return 0;
}
EOF
  printf 'int fixtureLibrary(void) { return 1; }\n' >"$work/fixture_library.c"
  cc -O2 -o "$dir/pelvorin" "$work/fixture_program.c" || return 1
  cc -O2 -shared -fPIC -Wl,--no-as-needed -o "$dir/data/app.so" "$work/fixture_library.c" -lc || return 1
  cp "$font_dir/LiberationSans-Regular.ttf" "$font_dir/LiberationMono-Regular.ttf" "$dir/data/assets/fonts/" || return 1
  printf 'unicode data stand-in\n' >"$dir/data/unicode.dat"
  # Build leftovers that must stay out of the package.
  : >"$dir/data/libapp.a"
}

# lintian's verdict: no error and no warning (E:, W:) tag. Informational and pedantic tags are
# printed for the record.
lintian_clean() {
  local out
  out=$(lintian --pedantic "$1" 2>&1)
  printf '%s\n' "$out" | grep -v '^running with root' | sed 's/^/lintian: /' >&2
  ! grep -qE '^(E|W): ' <<<"$out"
}

# What software centres read: the AppStream metadata validates (without the network: its web
# addresses are checked for form only) and names the desktop entry, and the desktop entry itself.
desktop_metadata_valid() {
  local extracted=$1 metainfo="$1/usr/share/metainfo/org.dorvanex.keyboard.metainfo.xml"
  appstreamcli validate --no-net "$metainfo" >&2 || return 1
  grep -q '<launchable type="desktop-id">dorvanex.desktop</launchable>' "$metainfo" || return 1
  ! grep -q '@[A-Z]*@' "$metainfo" || return 1
  desktop-file-validate "$extracted/usr/share/applications/dorvanex.desktop" >&2
}

# A scratch root with an empty dpkg database. The host's libraries stand in for the root's:
# whether the dependencies resolve is asked of apt against this system separately.
install_into_scratch_root() {
  local deb=$1 root=$2
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" || return 1
  : >"$root/var/lib/dpkg/status"
  dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg-install.log" 2>&1 ||
    { cat "$work/dpkg-install.log" >&2; return 1; }
  dpkg --root="$root" -s dorvanex 2>/dev/null | grep -q '^Status: install ok installed$'
}

dependencies_resolve() {
  local out
  out=$(apt-get install --simulate --no-install-recommends "$1" 2>&1) || { printf '%s\n' "$out" >&2; return 1; }
  grep -q '^Inst dorvanex ' <<<"$out" && ! grep -q '^Remv ' <<<"$out"
}

test_fixture() {
  local app="$work/app" out="$work/out" deb listing control
  make_fixture "$app" || { echo "cannot make the fixture folder" >&2; exit 1; }

  # Folders and settings the package refuses, with the words that say why.
  local cases=(
    "no folder|rm -rf \$dir|does not exist: build the linux preset"
    "no program|rm \$dir/pelvorin|pelvorin is missing: build the linux preset"
    "a Windows program|printf 'MZ\\x90\\0' >\$dir/pelvorin|is not an x86-64 Linux program"
    "a program that cannot run|chmod -x \$dir/pelvorin|is not executable"
    "no interface library|rm \$dir/data/app.so|data/app.so is missing"
    "a text file as library|echo text >\$dir/data/app.so|app.so is not an x86-64 Linux library"
    "no fonts|rm \$dir/data/assets/fonts/*.ttf|holds no .ttf font"
    "a version without its build|export DORVANEX_VERSION_LABEL=1.0.0|MAJOR.MINOR.PATCH+BUILD"
    "a maintainer on two lines|export DORVANEX_DEB_MAINTAINER=\$'A <a@b.c>\\nB'|must read 'Name <address>'"
  )
  local entry name breakage expected dir message status
  for entry in "${cases[@]}"; do
    IFS='|' read -r name breakage expected <<<"$entry"
    dir="$work/broken"
    rm -rf "$dir" "$out"
    cp -a "$app" "$dir"
    message=$( (eval "$breakage"; "$package" "$dir" "$out" "$font_license") 2>&1 >/dev/null)
    status=$?
    check "$name: refused (exit $status)" test "$status" -ne 0
    check "$name: says '$expected' (said: $message)" grep -qF -- "$expected" <<<"$message"
    check "$name: leaves no package" test ! -e "$out/$deb_name"
  done
  message=$("$package" "$app" "$out" "$work/missing-copyright" 2>&1 >/dev/null)
  check "a missing fonts' licence is refused and named" grep -qF "missing-copyright is missing" <<<"$message"

  rm -rf "$out"
  "$package" "$app" "$out" "$font_license" >/dev/null || { echo "packaging the fixture failed" >&2; exit 1; }
  deb="$out/$deb_name"
  check "the package has the release's name" test -f "$deb"

  listing=$(dpkg-deb -c "$deb" | awk '{ line = $1; for (i = 6; i <= NF; i++) line = line " " $i; print line }')
  local expected_entries=(
    "-rwxr-xr-x ./usr/lib/dorvanex/pelvorin"
    "-rw-r--r-- ./usr/lib/dorvanex/installed-by-package"
    "-rw-r--r-- ./usr/lib/dorvanex/data/app.so"
    "-rw-r--r-- ./usr/lib/dorvanex/data/unicode.dat"
    "-rw-r--r-- ./usr/lib/dorvanex/data/assets/fonts/LiberationSans-Regular.ttf"
    "-rw-r--r-- ./usr/lib/dorvanex/data/assets/fonts/LiberationMono-Regular.ttf"
    "lrwxrwxrwx ./usr/bin/dorvanex -> ../lib/dorvanex/pelvorin"
    "-rw-r--r-- ./usr/share/applications/dorvanex.desktop"
    "-rw-r--r-- ./usr/share/icons/hicolor/48x48/apps/dorvanex.png"
    "-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/dorvanex.png"
    "-rw-r--r-- ./usr/share/doc/dorvanex/copyright"
    "-rw-r--r-- ./usr/share/doc/dorvanex/changelog.Debian.gz"
    "-rw-r--r-- ./usr/share/man/man1/dorvanex.1.gz"
    "-rw-r--r-- ./usr/share/metainfo/org.dorvanex.keyboard.metainfo.xml"
  )
  local e
  for e in "${expected_entries[@]}"; do
    check "the package holds '$e'" grep -qxF -- "$e" <<<"$listing"
  done
  check "build leftovers stay out" bash -c "! grep -q 'libapp.a' <<<\"\$1\"" _ "$listing"
  check "everything is owned by root" bash -c "! dpkg-deb -c \"\$1\" | awk '{ print \$2 }' | grep -vqx root/root" _ "$deb"

  control=$(dpkg-deb -f "$deb")
  check "the version is the label's, MAJOR.MINOR.PATCH-BUILD" grep -qx "Version: 1.0.0-1" <<<"$control"
  check "the dependencies come from the linked libraries" grep -qE "^Depends: .*libc6 \(>= " <<<"$control"

  dpkg-deb -x "$deb" "$work/extracted"
  local copyright="$work/extracted/usr/share/doc/dorvanex/copyright"
  check "the copyright file carries the fonts' licence" grep -q "^License: SIL-OFL-1.1$" "$copyright"
  check "the fonts' paragraph names where they are installed" \
    grep -qx "Files: usr/lib/dorvanex/data/assets/\*" "$copyright"
  check "the fonts' own packaging paragraph is left out" bash -c "! grep -q '^Files: debian/' \"\$1\"" _ "$copyright"
  check "one copyright header" test "$(grep -c '^Format: ' "$copyright")" -eq 1
  local desktop="$work/extracted/usr/share/applications/dorvanex.desktop"
  check "the desktop entry starts the command" grep -qx "Exec=dorvanex" "$desktop"
  check "the desktop entry names the themed icon" grep -qx "Icon=dorvanex" "$desktop"
  local icon
  for icon in "$work"/extracted/usr/share/icons/hicolor/*/apps/dorvanex.png; do
    local size=${icon%/apps/*}
    size=${size##*/}
    check "icon $size is a PNG of that size" \
      bash -c "file \"\$1\" | grep -q \"PNG image data, \${2/x/ x }\"" _ "$icon" "$size"
  done

  local manual
  manual=$(zcat "$work/extracted/usr/share/man/man1/dorvanex.1.gz")
  check "the manual page carries the version" grep -q '"Dorvanex 1.0.0+1"' <<<"$manual"
  local line
  for line in '.SH OPTIONS' '.BR \-h ", " \-\-help' '.B \-\-version'; do
    check "the manual page holds '$line'" grep -qxF -- "$line" <<<"$manual"
  done
  # What a click does, as the formatted page reads: the letter typed itself, Ctrl+V only into
  # Wine's windows; and a later start leaves the keyboard on its own monitor.
  local page
  page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$work/extracted/usr/share/man/man1/dorvanex.1.gz" 2>/dev/null | col -b | tr -s ' \t\n' '   ')
  check "the manual page says a click types the letter itself" grep -qF "A click on a key types that letter into the application" <<<"$page"
  check "the manual page keeps Ctrl+V to Wine's windows" \
    bash -c '[[ "$(grep -o "Ctrl+V[^.]*" <<<"$1")" == "Ctrl+V instead" ]]' _ "$page"
  check "the manual page says a later start keeps the keyboard's place on its monitor" \
    grep -qF "on that monitor it stays where it was put" <<<"$page"
  check "the manual page formats without warnings" \
    bash -c '! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null | grep -q .' _ \
    "$work/extracted/usr/share/man/man1/dorvanex.1.gz"

  check "lintian finds no error and no warning" lintian_clean "$deb"
  check "the AppStream metadata and the desktop entry validate" desktop_metadata_valid "$work/extracted"
  check "the copyright file gives our code the MIT (Expat) licence" \
    bash -c "grep -q '^License: Expat\$' \"\$1\" && grep -q '^ Permission is hereby granted' \"\$1\"" _ "$copyright"

  # The dates it tells are the commit's, with no SOURCE_DATE_EPOCH, and SOURCE_DATE_EPOCH's when
  # it is set: the changelog's trailer line and the AppStream release, as packaging tools read them.
  local commit_time
  commit_time=$(git -C "$here/../.." log -1 --format=%ct)
  check "the changelog is dated as the commit" \
    test "$(zcat "$work/extracted/usr/share/doc/dorvanex/changelog.Debian.gz" | sed -n 's/^ -- .*>  //p')" = \
    "$(LC_ALL=C date -u -R -d "@$commit_time")"
  check "the AppStream release is dated as the commit" grep -qF "date=\"$(date -u +%F -d "@$commit_time")\"" \
    "$work/extracted/usr/share/metainfo/org.dorvanex.keyboard.metainfo.xml"
  SOURCE_DATE_EPOCH=1780000000 "$package" "$app" "$work/dated" "$font_license" >/dev/null
  dpkg-deb -x "$work/dated/$deb_name" "$work/dated/extracted"
  check "SOURCE_DATE_EPOCH dates the changelog" \
    grep -qF "Thu, 28 May 2026" <(zcat "$work/dated/extracted/usr/share/doc/dorvanex/changelog.Debian.gz")
  check "SOURCE_DATE_EPOCH dates the AppStream release" \
    grep -qF 'date="2026-05-28"' "$work/dated/extracted/usr/share/metainfo/org.dorvanex.keyboard.metainfo.xml"
  message=$(SOURCE_DATE_EPOCH=yesterday "$package" "$app" "$work/undated" "$font_license" 2>&1 >/dev/null)
  check "a SOURCE_DATE_EPOCH that is no date is refused (said: $message)" grep -qF "SOURCE_DATE_EPOCH must be" <<<"$message"

  cp "$deb" "$work/first.deb"
  "$package" "$app" "$out" "$font_license" >/dev/null
  check "the same folder gives the same package, byte for byte" cmp -s "$work/first.deb" "$deb"

  local root="$work/root"
  check "dpkg installs it into a scratch root" install_into_scratch_root "$deb" "$root"
  local ran
  ran=$("$root/usr/bin/dorvanex" --probe 2>&1)
  check "the installed command runs the program from /usr/lib/dorvanex (got: $ran)" \
    grep -qx "exe=$root/usr/lib/dorvanex/pelvorin" <<<"$ran"
  check "the installed command passes its arguments on" grep -qx "arg=--probe" <<<"$ran"
  check "apt can install it on this system (dependencies resolve)" dependencies_resolve "$deb"
  dpkg --root="$root" --force-not-root --purge dorvanex >/dev/null 2>&1
  check "purging removes every file it installed" \
    bash -c "test ! -e \"\$1/usr\" || test -z \"\$(find \"\$1/usr\" -type f -o -type l)\"" _ "$root"
  finish
}

# A private X display; its number in DISPLAY.
start_xvfb() {
  local display_file="$work/xvfb.display" fd deadline=$((SECONDS + 20))
  : >"$display_file"
  exec {fd}>"$display_file"
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$work/xvfb.log" 2>&1 &
  started_pids+=($!)
  exec {fd}>&-
  until grep -q '^[0-9][0-9]*$' "$display_file"; do
    ((SECONDS < deadline)) || { cat "$work/xvfb.log" >&2; return 1; }
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$display_file")"
}

wait_for() {  # wait_for TIMEOUT_S COMMAND...: polls until COMMAND succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

test_linux_build() {
  local app=${DORVANEX_LINUX_APP_DIR:?names the runnable folder of the linux build}
  if [[ ! -x "$app/pelvorin" ]]; then
    echo "FAIL: the linux build is not there ($app/pelvorin); scripts/build.sh linux builds it" >&2
    exit 1
  fi
  local out="$work/out" deb root="$work/root"
  "$package" "$app" "$out" "$font_license" || { echo "FAIL: packaging $app" >&2; exit 1; }
  deb="$out/$deb_name"
  check "lintian finds no error and no warning" lintian_clean "$deb"
  check "the program depends on the X libraries it links" \
    bash -c "dpkg-deb -f \"\$1\" Depends | grep -q libxcb" _ "$deb"
  check "apt can install it on this system (dependencies resolve)" dependencies_resolve "$deb"
  check "dpkg installs it into a scratch root" install_into_scratch_root "$deb" "$root" || finish

  local version
  version=$(env -u DISPLAY "$root/usr/bin/dorvanex" --version 2>&1)
  check "the installed command prints its version (got: $version)" test "$version" = "dorvanex (Dorvanex) 1.0.0+1"

  start_xvfb || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
  "$root/usr/bin/dorvanex" >"$work/keyboard.log" 2>&1 &
  local pid=$!
  started_pids+=("$pid")
  local xid=""
  find_keyboard() { xid=$(xdotool search --onlyvisible --name "^Dorvanex\$" 2>/dev/null | head -n1) && [[ -n "$xid" ]]; }
  check "the installed command shows the keyboard" wait_for 20 find_keyboard
  if [[ -n "$xid" ]]; then
    local geometry
    geometry=$(xdotool getwindowgeometry "$xid")
    check "the keyboard has its 490 x 185 size ($geometry)" grep -q "Geometry: 490x185" <<<"$geometry"
    # The title bar's "X": logical 466,16 of the 490-wide window.
    eval "$(xdotool getwindowgeometry --shell "$xid")"
    xdotool mousemove $((X + 466)) $((Y + 16)) click 1
    gone() { ! kill -0 "$pid" 2>/dev/null; }
    check "\"X\" ends the installed keyboard" wait_for 10 gone
    wait "$pid"
    local code=$?
    check "... with exit code 0 (got $code)" test "$code" -eq 0
  fi
  [[ $failures -eq 0 ]] || sed 's/^/keyboard: /' "$work/keyboard.log" >&2

  # A package install damaged (its interface library emptied) says to reinstall the package, in
  # the error window and on standard error, where the user reads it: there is no archive to unzip.
  : >"$root/usr/lib/dorvanex/data/app.so"
  "$root/usr/bin/dorvanex" >"$work/damaged.log" 2>&1 &
  pid=$!
  started_pids+=("$pid")
  error_window() { xdotool search --onlyvisible --name '^Dorvanex - erreur / error$' >/dev/null 2>&1; }
  check "the damaged package install shows its error window" wait_for 20 error_window
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local said
  said=$(tail -n +2 "$work/damaged.log")
  check "it says to reinstall the package (said: $said)" \
    grep -qF "Reinstall the dorvanex package (sudo apt install --reinstall dorvanex)." <<<"$said"
  check "... in French first" grep -qF "Réinstallez le paquet dorvanex" <<<"$said"
  check "... and nothing of an archive" bash -c '! grep -qiE "archive|unzip|décompressez" <<<"$1"' _ "$said"
  finish
}

case "${1:-}" in
  fixture) test_fixture ;;
  linux-build) test_linux_build ;;
  *) echo "usage: package_deb_test.sh fixture|linux-build" >&2; exit 2 ;;
esac
