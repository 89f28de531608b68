#!/usr/bin/env bash
# pelvorin (X11), start to exit, with an interface library whose entry succeeds but which never
# draws: the window never shows, and within the first-frame limit the program says on standard
# error that the interface showed nothing, naming the library, and ends with code 1.
#
# Needs DORVANEX_APP_DIR (pelvorin and data/ of a build), DORVANEX_NEVER_DRAWS_APP (the
# never-drawing test library) and DORVANEX_E2E_DIR (tests/e2e).
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

app=${DORVANEX_APP_DIR:?}
never_draws=${DORVANEX_NEVER_DRAWS_APP:?}
[[ -x "$app/pelvorin" ]] || ls_fail "no $app/pelvorin: build the pelvorin target"
[[ -f "$never_draws" ]] || ls_fail "no $never_draws: build the test_app_never_draws target"

dir="$LS_RUN_DIR/never-draws"
mkdir -p "$dir" && cp "$app/pelvorin" "$dir/" && cp -r "$app/data" "$dir/data" && cp "$never_draws" "$dir/data/app.so" ||
  ls_fail "copying the app"

ls_start_display
ls_start never-draws "$dir/pelvorin"
pid=$LS_LAST_PID
shown() { [[ -n "$(_ls_find_window '^Dorvanex$')" ]]; }
# Well past the limit: the program must have ended by then, and never shown its window.
deadline=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null; do
  shown && ls_fail "a keyboard window showed although the interface never drew"
  ((SECONDS < deadline)) || ls_fail "pelvorin still runs 30 s after its start, with nothing on screen"
  sleep 0.1
done
wait "$pid"
ls_assert_eq 1 $? "exit code when the interface never draws"

log="$LS_ARTIFACTS/never-draws.log"
library="$dir/data/app.so"
nbsp=$'\xc2\xa0'  # French puts a no-break space before a colon
expected_french="Dorvanex ne peut pas démarrer${nbsp}: l'interface n'a rien affiché dans les 5 secondes ($library). Réinstallez Dorvanex, ou décompressez de nouveau toute l'archive."
expected_english="Dorvanex cannot start: the interface showed nothing within 5 seconds ($library). Reinstall Dorvanex, or unzip the whole archive again."
grep -qxF -- "$expected_french" "$log" || { cat "$log" >&2; ls_fail "the French words are not on standard error"; }
grep -qxF -- "$expected_english" "$log" || { cat "$log" >&2; ls_fail "the English words are not on standard error"; }
ls_pass
