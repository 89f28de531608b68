# Reads what a configured build tree knows (sourced by the scripts).

# build_cache_value BUILD_DIR NAME: prints the value of the cache entry NAME of BUILD_DIR, or
# fails with a message naming both when the tree is not configured or lacks the entry.
build_cache_value() {
  local cache="$1/CMakeCache.txt" value
  [[ -f "$cache" ]] || { echo "$cache is missing: configure the build first" >&2; return 1; }
  value=$(sed -n "s/^$2:[A-Z]*=//p" "$cache")
  [[ -n "$value" ]] || { echo "$cache has no $2" >&2; return 1; }
  printf '%s\n' "$value"
}
