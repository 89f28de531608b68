#!/usr/bin/env bash
# Packages the Linux build's runnable folder as a Debian package:
#   OUT_DIR/dorvanex_VERSION-REVISION_amd64.deb
# with the program and its data/ under /usr/lib/dorvanex/, the `dorvanex` command in /usr/bin,
# a desktop entry, the icon in the hicolor theme, a manual page, and a copyright file that
# carries the bundled fonts' licence.
#
# Usage: release/debian/package_deb.sh APP_DIR OUT_DIR [FONT_LICENSE]
#   APP_DIR       the linux build's runnable folder (pelvorin beside data/)
#   FONT_LICENSE  Debian's copyright file of the bundled fonts (default: fonts-liberation2's)
# Environment:
#   DORVANEX_VERSION_LABEL  MAJOR.MINOR.PATCH+BUILD (the root CMakeLists.txt's label); the
#                           package's version is MAJOR.MINOR.PATCH-BUILD
#   DORVANEX_DEB_MAINTAINER "Name <address>" for the package's Maintainer field
#   DORVANEX_HOMEPAGE       the project's web page for software centres; its images/ holds the
#                           screenshots of docs/images
#   SOURCE_DATE_EPOCH       the date the package tells (changelog, AppStream release, files);
#                           unset: the date of the commit checked out
set -euo pipefail

readonly PACKAGE=dorvanex
readonly ARCH=amd64
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

die() { echo "package_deb: $*" >&2; exit 1; }

VERSION="${DORVANEX_VERSION_LABEL:-}"
[[ "$VERSION" =~ ^([0-9]+\.[0-9]+\.[0-9]+)\+([0-9]+)$ ]] ||
  die "DORVANEX_VERSION_LABEL must be MAJOR.MINOR.PATCH+BUILD (got '$VERSION'); scripts/release.sh passes it"
readonly UPSTREAM_VERSION="${BASH_REMATCH[1]}"
readonly DEBIAN_VERSION="${BASH_REMATCH[1]}-${BASH_REMATCH[2]}"
MAINTAINER="${DORVANEX_DEB_MAINTAINER:-Dorvanex developers <support@example.org>}"
# One line "Name <address>": the field and the changelog's trailer take it as it is.
[[ "$MAINTAINER" =~ ^[^\<\>[:cntrl:]]+\ \<[^\<\>[:space:][:cntrl:]]+@[^\<\>[:space:][:cntrl:]]+\>$ ]] ||
  die "DORVANEX_DEB_MAINTAINER must read 'Name <address>' on one line (got '$MAINTAINER')"

HOMEPAGE="${DORVANEX_HOMEPAGE:-https://example.org/dorvanex}"
[[ "$HOMEPAGE" =~ ^https://[A-Za-z0-9.-]+(/[A-Za-z0-9._~/-]*)?$ && "$HOMEPAGE" != */ ]] ||
  die "DORVANEX_HOMEPAGE must be an https:// address without a trailing slash (got '$HOMEPAGE')"

[[ $# -ge 2 && $# -le 3 ]] || die "usage: package_deb.sh APP_DIR OUT_DIR [FONT_LICENSE]"
app_dir="$1"
out_dir="$2"
font_license="${3:-/usr/share/doc/fonts-liberation2/copyright}"

# An x86-64 ELF file of the given type (2 executable, 3 shared object or position-independent
# executable): a Windows build or a truncated file must not be packaged as the Linux program.
is_elf64() {
  local head
  head=$(od -An -tx1 -N20 "$1" 2>/dev/null | tr -d ' \n')
  # Magic, 64-bit, little-endian; e_type at byte 16; e_machine 0x3e (x86-64) at byte 18.
  [[ "${head:0:12}" == 7f454c460201 && "${head:36:4}" == 3e00 ]] || return 1
  [[ "${head:32:4}" == 0200 || "${head:32:4}" == 0300 ]]
}

# Refuse an incomplete folder: a package without app.so or fonts would install a keyboard that
# cannot start or shows blank keys.
[[ -d "$app_dir" ]] || die "$app_dir does not exist: build the linux preset first (scripts/build.sh linux)"
[[ -f "$app_dir/pelvorin" ]] || die "$app_dir/pelvorin is missing: build the linux preset first (scripts/build.sh linux)"
is_elf64 "$app_dir/pelvorin" || die "$app_dir/pelvorin is not an x86-64 Linux program"
[[ -x "$app_dir/pelvorin" ]] || die "$app_dir/pelvorin is not executable"
[[ -f "$app_dir/data/app.so" ]] || die "$app_dir/data/app.so is missing (build the linux preset first)"
is_elf64 "$app_dir/data/app.so" || die "$app_dir/data/app.so is not an x86-64 Linux library"
[[ -d "$app_dir/data/assets" ]] || die "$app_dir/data/assets is missing (the bundled fonts)"
find "$app_dir/data/assets" -name '*.ttf' -print -quit | grep -q . || die "$app_dir/data/assets holds no .ttf font"
[[ -f "$font_license" ]] || die "the fonts' licence $font_license is missing (install fonts-liberation2)"
grep -q '^Permission is hereby granted' "$root/LICENSE" 2>/dev/null || die "the program's licence $root/LICENSE is missing"
grep -q '^Format: ' "$font_license" && grep -q '^Files: \*$' "$font_license" ||
  die "$font_license is not a machine-readable copyright file with a 'Files: *' paragraph"
for tool in dpkg-deb dpkg-shlibdeps strip python3 gzip; do
  command -v "$tool" >/dev/null || die "$tool not found (scripts/setup.sh installs it)"
done

mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/dorvanex-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
lib="$stage/usr/lib/$PACKAGE"
doc="$stage/usr/share/doc/$PACKAGE"
mkdir -p "$lib" "$stage/usr/bin" "$stage/usr/share/applications" "$stage/usr/share/metainfo" \
  "$stage/usr/share/man/man1" "$stage/usr/share/lintian/overrides" "$doc"

install -m 0755 "$app_dir/pelvorin" "$lib/pelvorin"
# The program's mark of a package install (host/x11/install_kind.h): a damaged copy then says to
# reinstall the package, not to unzip an archive again.
printf '%s %s\n' "$PACKAGE" "$DEBIAN_VERSION" >"$lib/installed-by-package"
chmod 0644 "$lib/installed-by-package"
# Only what the program reads at run time: build leftovers stay out.
cp -r "$app_dir/data" "$lib/"
find "$lib/data" \( -name '*.a' -o -name '*.map' -o -name '*.debug' \) -delete
find "$lib" -type d -exec chmod 0755 {} +
find "$lib/data" -type f -exec chmod 0644 {} +
# Users get no debug symbols; the build tree keeps them.
strip --remove-section=.comment --remove-section=.note "$lib/pelvorin" || die "cannot strip $app_dir/pelvorin"
# The interface library and the modules loaded at run time (the accessibility bridge).
modules=()
while IFS= read -r -d '' module; do modules+=("$module"); done < <(find "$lib/data" -maxdepth 1 -name '*.so' -print0 | LC_ALL=C sort -z)
for module in "${modules[@]}"; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$module" || die "cannot strip $module"
done

# The program finds data/ beside its real path, so the command is a link to it.
ln -s "../lib/$PACKAGE/pelvorin" "$stage/usr/bin/$PACKAGE"
install -m 0644 "$here/dorvanex.desktop" "$stage/usr/share/applications/$PACKAGE.desktop"
install -m 0644 "$here/lintian-overrides" "$stage/usr/share/lintian/overrides/$PACKAGE"
for size in 16 32 48 128 256; do
  icon_dir="$stage/usr/share/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$icon_dir"
  python3 "$root/host/resources/make_icon.py" --png "$size" "$icon_dir/$PACKAGE.png" || die "cannot draw the icon"
  chmod 0644 "$icon_dir/$PACKAGE.png"
done
sed "s/@VERSION@/$VERSION/g" "$here/dorvanex.1" | gzip -n -9 >"$stage/usr/share/man/man1/$PACKAGE.1.gz"

# The date the package tells (the changelog's, the release's, every file's) is the sources' own,
# not today's: SOURCE_DATE_EPOCH when set, else the date of the commit they are, so the same
# commit gives the same package.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) ||
    die "SOURCE_DATE_EPOCH is unset and $root is no git checkout to take the commit's date from: set it"
fi
[[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] || die "SOURCE_DATE_EPOCH must be whole seconds since 1970 (got '$SOURCE_DATE_EPOCH')"
export SOURCE_DATE_EPOCH
date_rfc2822=$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")
changelog=$(<"$here/changelog")
changelog=${changelog//@DEBIAN_VERSION@/"$DEBIAN_VERSION"}
changelog=${changelog//@MAINTAINER@/"$MAINTAINER"}
changelog=${changelog//@DATE@/"$date_rfc2822"}
printf '%s\n' "$changelog" | gzip -n -9 >"$doc/changelog.Debian.gz"

metainfo="$stage/usr/share/metainfo/org.dorvanex.keyboard.metainfo.xml"
release_date=$(LC_ALL=C date -u +%F -d "@$SOURCE_DATE_EPOCH")
sed -e "s|@HOMEPAGE@|$HOMEPAGE|g" -e "s|@VERSION@|$UPSTREAM_VERSION|g" -e "s|@DATE@|$release_date|g" \
  "$here/dorvanex.metainfo.xml" >"$metainfo"
chmod 0644 "$metainfo"

# The copyright file: our paragraph, then the fonts' upstream paragraphs re-pointed at where the
# fonts are installed (the fonts package's own debian/* paragraphs describe nothing shipped here).
{
  cat "$here/copyright.header"
  awk -v files="usr/lib/$PACKAGE/data/assets/*" '
    BEGIN { RS = ""; ORS = "\n\n" }
    NR == 1 { next }                           # the fonts package header
    /^Files: debian\// { next }
    /^Files: \*\n/ { sub(/^Files: \*/, "Files: " files) }
    { print }
  ' "$font_license"
  # Our own licence, the LICENSE file at the root, as the stand-alone paragraph that "Files: *" names.
  printf 'License: Expat\n'
  sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
} | sed -e '${/^$/d}' >"$doc/copyright"
chmod 0644 "$doc/copyright"

# Dependencies from the libraries the two binaries link against.
mkdir -p "$work/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: %s\n' "$PACKAGE" "$PACKAGE" "$ARCH" >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e"$lib/pelvorin" "${modules[@]/#/-e}" 2>"$work/shlibdeps.log") ||
  { cat "$work/shlibdeps.log" >&2; die "dpkg-shlibdeps failed"; }
depends="${depends#shlibs:Depends=}"
[[ -n "$depends" ]] || die "dpkg-shlibdeps found no dependency"

installed_kb=$(du -sk --apparent-size "$stage" | cut -f1)
mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<EOF
Package: $PACKAGE
Version: $DEBIAN_VERSION
Architecture: $ARCH
Maintainer: $MAINTAINER
Installed-Size: $installed_kb
Depends: $depends
Section: x11
Priority: optional
Description: on-screen keyboard for the letters of Senegalese languages
 A small window, always on top, shows 24 keys with the special letters of
 Wolof, Pulaar, Serer and other Senegalese languages: the hooked B, D and Y,
 the eng, and letters with grave, acute, tilde, diaeresis, circumflex or
 stroke, capital and small. A click on a key types that letter into the
 application being written in; the keyboard never takes the focus.
 .
 It types into X11 applications (under Wayland, XWayland ones only).
EOF
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

# Fixed timestamps: a package says nothing about when it was made.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
deb_name="${PACKAGE}_${DEBIAN_VERSION}_${ARCH}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$work/$deb_name" >/dev/null || die "dpkg-deb failed"
mv -f "$work/$deb_name" "$out_dir/$deb_name"
echo "package_deb: $out_dir/$deb_name ($(stat -c %s "$out_dir/$deb_name") bytes)"
