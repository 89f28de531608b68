#!/usr/bin/env bash
# pelvorin (X11), start to exit, with a broken install: the keyboard window never shows, the
# start-up error window does and standard error names the cause in French and then in English
# with the piece's path, and once the error window is closed the program ends with code 1. The
# cases: an interface library whose entry succeeds but which never draws (the program gives up
# once the first-frame limit has passed), one stuck for good in its entry and one stuck in its
# first frame (the program gives up on them too, and a later start shows a keyboard), and a file
# where the data folder belongs.
#
# Needs DORVANEX_APP_DIR (pelvorin and data/ of a build), DORVANEX_NEVER_DRAWS_APP,
# DORVANEX_HANGS_IN_ENTRY_APP and DORVANEX_HANGS_IN_FRAME_APP (the engine's test libraries) and
# DORVANEX_E2E_DIR (tests/e2e).
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

app=${DORVANEX_APP_DIR:?}
never_draws=${DORVANEX_NEVER_DRAWS_APP:?}
hangs_in_entry=${DORVANEX_HANGS_IN_ENTRY_APP:?}
hangs_in_frame=${DORVANEX_HANGS_IN_FRAME_APP:?}
[[ -x "$app/pelvorin" ]] || ls_fail "no $app/pelvorin: build the pelvorin target"
for library in "$never_draws" "$hangs_in_entry" "$hangs_in_frame"; do
  [[ -f "$library" ]] || ls_fail "no $library: build the test_app_* targets"
done
nbsp=$'\xc2\xa0'  # French puts a no-break space before a colon

make_case() {
  local dir="$LS_RUN_DIR/$1"
  mkdir -p "$dir" && cp "$app/pelvorin" "$dir/" && cp -r "$app/data" "$dir/data" || ls_fail "copying the app"
  echo "$dir"
}

# Runs pelvorin in DIR; fails if its keyboard window ever shows, if it still runs after 30 s (well
# past the first-frame limit) or 10 s after its error window showed; closes the error window with
# Escape, then checks the exit code 1 and the two paragraphs on standard error.
expect_refused() {
  local dir=$1 french=$2 english=$3 name pid code error_xid error_seen="" deadline=$((SECONDS + 30))
  name=$(basename "$dir")
  ls_start "$name" "$dir/pelvorin"
  pid=$LS_LAST_PID
  while kill -0 "$pid" 2>/dev/null; do
    [[ -z "$(_ls_find_window '^Dorvanex$')" ]] || ls_fail "$name: a keyboard window showed"
    error_xid=$(_ls_find_window '^Dorvanex - erreur / error$')
    if [[ -n "$error_xid" ]]; then
      error_seen=${error_seen:-$SECONDS}
      ((SECONDS < error_seen + 10)) || ls_fail "$name: pelvorin still runs 10 s after its error window showed"
      xdotool mousemove --sync --window "$error_xid" 20 20 2>/dev/null
      xdotool windowfocus --sync "$error_xid" 2>/dev/null
      xdotool key Escape
    fi
    ((SECONDS < deadline)) || ls_fail "$name: pelvorin still runs 30 s after its start"
    sleep 0.1
  done
  wait "$pid"
  code=$?
  ls_assert_eq 1 "$code" "$name: exit code"
  local log="$LS_ARTIFACTS/$name.log"
  grep -qxF -- "Dorvanex ne peut pas démarrer${nbsp}: $french" "$log" || { cat "$log" >&2; ls_fail "$name: not the French words"; }
  grep -qxF -- "Dorvanex cannot start: $english" "$log" || { cat "$log" >&2; ls_fail "$name: not the English words"; }
}

# The words for an interface that showed nothing in time, with its library in DIR.
expect_showed_nothing() {
  expect_refused "$1" \
    "l'interface n'a rien affiché dans les 5 secondes ($1/data/app.so). Réinstallez Dorvanex, ou décompressez de nouveau toute l'archive." \
    "the interface showed nothing within 5 seconds ($1/data/app.so). Reinstall Dorvanex, or unzip the whole archive again."
}

ls_start_display

dir=$(make_case never-draws) && cp "$never_draws" "$dir/data/app.so" || ls_fail "copying the library"
expect_showed_nothing "$dir"

# Stuck for good: the program leaves the interface's thread behind, says why and ends, so that
# nothing invisible stays and the next start is a keyboard.
_keyboard_shown() { [[ -n "$(_ls_find_window '^Dorvanex$')" ]]; }
for stuck in "$hangs_in_entry" "$hangs_in_frame"; do
  name=$(basename "$stuck" .so)
  dir=$(make_case "$name") && cp "$stuck" "$dir/data/app.so" || ls_fail "copying $name"
  xkbcomp -xkb "$DISPLAY" - >"$LS_ARTIFACTS/$name-keymap-before.xkb" 2>/dev/null || ls_fail "xkbcomp printed no keymap"
  expect_showed_nothing "$dir"
  # Ended without its destructors, it still gave the letters' keys back.
  xkbcomp -xkb "$DISPLAY" - >"$LS_ARTIFACTS/$name-keymap-after.xkb" 2>/dev/null
  diff "$LS_ARTIFACTS/$name-keymap-before.xkb" "$LS_ARTIFACTS/$name-keymap-after.xkb" >&2 ||
    ls_fail "$name: the keymap differs from the one before its start"
  ls_start "after-$name" "$app/pelvorin"
  later=$LS_LAST_PID
  ls_wait_for 30 "a keyboard after $name" _keyboard_shown || ls_fail "no keyboard showed after $name"
  kill "$later"
  ls_exit_code "$later" 10
  ls_assert_eq 0 "$LS_EXIT_CODE" "the exit code of the keyboard after $name once ended"
  ls_wait_for 5 "the keyboard after $name to go" bash -c '! xdotool search --name "^Dorvanex\$" >/dev/null 2>&1' ||
    ls_fail "the keyboard after $name stays"
done

dir=$(make_case data-file) && rm -rf "$dir/data" && echo "not a folder" >"$dir/data" || ls_fail "making data a file"
expect_refused "$dir" \
  "\"data\" à côté de pelvorin est un fichier et non un dossier ($dir/data). Supprimez ou renommez ce fichier, puis réinstallez Dorvanex ou décompressez de nouveau toute l'archive." \
  "\"data\" beside pelvorin is a file, not a folder ($dir/data). Delete or rename that file, then reinstall Dorvanex or unzip the whole archive again."
ls_pass
