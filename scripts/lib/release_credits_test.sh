#!/usr/bin/env bash
# The release's check of the help panel's credits, on build caches made here: which settings it
# names as left at their defaults, and that scripts/release.sh --require-credits refuses them.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$here/release_credits.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/dorvanex-credits-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

defaults="$root/ui/CMakeLists.txt"
# A cache as CMake writes it, with every credit at its default; then NAME=VALUE overrides.
make_cache() {
  local dir=$1 line name value
  shift
  mkdir -p "$dir"
  : >"$dir/CMakeCache.txt"
  while IFS= read -r line; do
    [[ "$line" =~ ^set\((DORVANEX_HELP_[A-Z0-9_]+)\ \"(([^\"\\]|\\.)*)\"\ CACHE ]] || continue
    printf '%s:STRING=%s\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" >>"$dir/CMakeCache.txt"
  done <"$defaults"
  for pair in "$@"; do
    name=${pair%%=*}
    value=${pair#*=}
    sed -i "s|^$name:STRING=.*|$name:STRING=$value|" "$dir/CMakeCache.txt"
  done
}

all_settings=$(grep -oE '^set\(DORVANEX_HELP_[A-Z0-9_]+ "' "$defaults" | sed 's/^set(//; s/ "$//')
# Lists compared on one line, so that a case fits one table row.
one_line() { tr '\n' ' ' <<<"$1" | sed 's/ *$//'; }
[[ -n "$all_settings" ]] || fail "no credit setting found in ui/CMakeLists.txt"

# name | overrides | settings expected to be named
cases=(
  "all at their defaults||$(one_line "$all_settings")"
  "the support address set|DORVANEX_HELP_SUPPORT_EMAIL=aide@example.net|$(one_line "$(grep -v SUPPORT_EMAIL <<<"$all_settings")")"
  "a setting emptied is not a default|DORVANEX_HELP_AUTHOR_AFFILIATION_3=|$(one_line "$(grep -v AFFILIATION_3 <<<"$all_settings")")"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name overrides expected <<<"$entry"
  dir="$work/${name// /_}"
  # shellcheck disable=SC2086
  make_cache "$dir" $overrides
  got=$(one_line "$(release_credit_defaults "$defaults" "$dir" | cut -d= -f1)")
  [[ "$got" == "$expected" ]] || fail "$name: named '$got', expected '$expected'"
done

every=()
while IFS= read -r s; do every+=("$s=set by the distributor"); done <<<"$all_settings"
make_cache "$work/all_set" "${every[@]}"
got=$(release_credit_defaults "$defaults" "$work/all_set")
[[ -z "$got" ]] || fail "every credit set: still named '$got'"

release_credit_defaults "$defaults" "$work/nowhere" 2>/dev/null && fail "an unconfigured tree is not refused"

report=$(release_report_credit_defaults windows "$(release_credit_defaults "$defaults" "$work/all_at_their_defaults")")
grep -qF "release:   DORVANEX_HELP_SUPPORT_EMAIL=support@example.org" <<<"$report" || fail "the report does not show the setting with its value: $report"
grep -qF "cmake --preset windows -DDORVANEX_HELP_SUPPORT_EMAIL=" <<<"$report" || fail "the report does not say how to set it: $report"

# A refused release clears dist/ of the earlier releases' packages of the sides it was asked
# for, and only of those: anything else there stays.
dist="$work/dist"
mkdir -p "$dist"
touch "$dist/pelvorin-0.9.0+3-win64.zip" "$dist/pelvorin-1.0.0+1-setup.exe" "$dist/dorvanex_1.0.0-1_amd64.deb" \
  "$dist/notes.txt" "$dist/pelvorin.exe"
said=$(release_clear_previous "$dist" windows)
left=$(one_line "$(cd "$dist" && ls | sort)")
[[ "$left" == "dorvanex_1.0.0-1_amd64.deb notes.txt pelvorin.exe" ]] || fail "clearing the windows side left '$left'"
grep -qF "pelvorin-0.9.0+3-win64.zip" <<<"$said" && grep -qF "pelvorin-1.0.0+1-setup.exe" <<<"$said" ||
  fail "clearing the windows side said '$said'"
said=$(release_clear_previous "$dist" windows linux)
left=$(one_line "$(cd "$dist" && ls | sort)")
[[ "$left" == "notes.txt pelvorin.exe" ]] || fail "clearing both sides left '$left'"
[[ "$said" == "release: removed the earlier release's packages from $dist/: dorvanex_1.0.0-1_amd64.deb" ]] ||
  fail "clearing both sides said '$said'"
said=$(release_clear_previous "$dist" linux)
grep -qF "holds no earlier release's package" <<<"$said" || fail "an empty dist/ said '$said'"
release_clear_previous "$dist" macos 2>/dev/null && fail "an unknown side is not refused"

# The script's own gate, before it builds anything: unknown words are refused with the usage.
out=$("$root/scripts/release.sh" --frobnicate 2>&1); code=$?
((code == 2)) && grep -q -- '--require-credits' <<<"$out" || fail "an unknown argument: exit $code, said '$out'"

((failures == 0)) && echo "release credits: all cases passed"
exit $((failures > 0))
