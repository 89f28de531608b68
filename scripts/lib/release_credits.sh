# The help panel's credit settings that a release still leaves at their defaults (sourced by
# scripts/release.sh and its test). The defaults are example.org placeholders that name no one:
# a distributor sets them when configuring (README, "For developers").

# release_credit_defaults UI_CMAKELISTS BUILD_DIR: prints one line "NAME=value" for every
# DORVANEX_HELP_* setting of BUILD_DIR's cache whose value is still the default written in
# UI_CMAKELISTS; fails when the tree is not configured.
release_credit_defaults() {
  local defaults_file=$1 cache="$2/CMakeCache.txt" line name default value
  [[ -f "$cache" ]] || { echo "$cache is missing: configure the build first" >&2; return 1; }
  while IFS= read -r line; do
    [[ "$line" =~ ^set\((DORVANEX_HELP_[A-Z0-9_]+)\ \"(([^\"\\]|\\.)*)\"\ CACHE ]] || continue
    name=${BASH_REMATCH[1]}
    default=${BASH_REMATCH[2]}
    grep -q "^$name:" "$cache" || { echo "$cache has no $name" >&2; return 1; }
    value=$(sed -n "s/^$name:[A-Z]*=//p" "$cache")
    [[ "$value" == "$default" ]] && printf '%s=%s\n' "$name" "$value"
  done <"$defaults_file"
  return 0
}

# release_report_credit_defaults PRESET LINES: says which settings are left and how to set them.
release_report_credit_defaults() {
  local preset=$1 lines=$2 first
  [[ -n "$lines" ]] || return 0
  first=$(head -n1 <<<"$lines")
  echo "release: the help panel of the $preset build still shows these default credits:"
  sed 's/^/release:   /' <<<"$lines"
  echo "release: set each when configuring, then release again, e.g."
  echo "release:   cmake --preset $preset -D${first%%=*}=... && scripts/release.sh"
}

# release_clear_previous DIST SIDE...: removes from DIST the packages an earlier release left
# there for each SIDE (windows: pelvorin-*-win64.zip and pelvorin-*-setup.exe; linux:
# dorvanex_*_amd64.deb), whatever their version, and says which went; nothing else in DIST is
# touched. A refused release leaves no package that could pass for its own.
release_clear_previous() {
  local dist=$1 side file removed=() packages
  shift
  for side in "$@"; do
    case "$side" in
      windows) packages=("$dist"/pelvorin-*-win64.zip "$dist"/pelvorin-*-setup.exe) ;;
      linux) packages=("$dist"/dorvanex_*_amd64.deb) ;;
      *) echo "release_clear_previous: unknown side '$side'" >&2; return 2 ;;
    esac
    for file in "${packages[@]}"; do
      [[ -f "$file" ]] || continue  # a pattern that matched nothing stays as it is
      rm -f -- "$file" || return 1
      removed+=("$(basename "$file")")
    done
  done
  if ((${#removed[@]})); then
    echo "release: removed the earlier release's packages from $dist/: ${removed[*]}"
  else
    echo "release: $dist/ holds no earlier release's package"
  fi
}
