#!/usr/bin/env bash
# Screen readers on Linux: on a private session bus with at-spi2-core's accessibility bus and
# registry, an AT-SPI client (atspi_client.py, as Orca reads) finds the keyboard as an
# application with its frame, the 24 keys as push buttons named by their letters with their
# descriptions and places on the screen, « Aide », « Fermer » and the caption; pressing « Ŋ »
# through AT-SPI types Ŋ into mousepad, which keeps the focus, and presses after another program
# took the clipboard type their letters all, in order; « Aide » is heard as a tree change
# and, after « English », the help panel's nodes read in English.
#
#   linux_accessibility_test.sh            the accessibility bus up before the keyboard starts
#   linux_accessibility_test.sh late-bus   the keyboard first, without its accessibility module
#                                          while no bus is on the display; the bus then comes
set -uo pipefail
order=${1:-bus-first}
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
client=(/usr/bin/python3 "$here/atspi_client.py")
[[ -x /usr/libexec/at-spi-bus-launcher ]] || ls_fail "at-spi2-core is not installed (scripts/setup.sh installs it)"
command -v dbus-daemon >/dev/null || ls_fail "dbus-daemon is not installed (scripts/setup.sh installs it)"

ls_start_display openbox
# The session's bus, then the accessibility bus that at-spi2-core launches beside it.
bus_file="$LS_RUN_DIR/session-bus"
ls_start session-bus bash -c 'exec dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$0"' "$bus_file"
ls_wait_for 10 "the session bus" test -s "$bus_file" || ls_fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$bus_file")
start_accessibility_bus() {
  ls_start at-spi-bus /usr/libexec/at-spi-bus-launcher --launch-immediately
  _ls_a11y_bus_up() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
  ls_wait_for 10 "the accessibility bus" _ls_a11y_bus_up || ls_fail "at-spi-bus-launcher did not start"
}
module_loaded() { grep -q '/atspi_bridge\.so$' "/proc/$LS_KEYBOARD_PID/maps"; }
[[ "$order" == late-bus ]] || start_accessibility_bus

ls_start_editor mousepad
# The toolkits' switch: the editor keeps it off, the keyboard is served.
unset NO_AT_BRIDGE
ls_start_keyboard
focus_before=$(ls_focus)
if [[ "$order" == late-bus ]]; then
  # Nothing announces a bus yet (a session bus alone does not): the module and its libraries
  # stay out of the keyboard until the launcher writes the bus on the root window.
  sleep 0.5
  module_loaded && ls_fail "the accessibility module was loaded with no accessibility bus on the display"
  start_accessibility_bus
  ls_wait_for 10 "the keyboard to load its accessibility module" module_loaded ||
    ls_fail "the keyboard did not load its accessibility module once the bus came"
fi

tree=$("${client[@]}" tree) || ls_fail "the AT-SPI client did not find the keyboard (exit $?)"
printf '%s\n' "$tree" >"$LS_ARTIFACTS/tree-keys.txt"
ls_log "the tree as the client reads it:"$'\n'"$tree"
frame=$(head -n1 <<<"$tree")
[[ "$frame" == "frame|frame|Dorvanex|$KS_X $KS_Y $KS_W $KS_H" ]] || ls_fail "the frame reads '$frame', not the window at $KS_X $KS_Y ${KS_W}x$KS_H"
nodes=$(tail -n +2 <<<"$tree")
# The keys first, in key order, each inside the window and where a click finds it.
for index in $(seq 0 23); do
  line=$(sed -n "$((index + 1))p" <<<"$nodes")
  IFS='|' read -r role name description place states action <<<"$line"
  ls_assert_eq "push button|${KS_LETTERS[$index]}" "$role|$name" "node $((index + 1))"
  [[ -n "$description" ]] || ls_fail "key ${KS_LETTERS[$index]} has no description"
  ls_assert_eq "Taper" "$action" "the action of ${KS_LETTERS[$index]}"
  read -r nx ny nw nh <<<"$place"
  read -r cx cy < <(ks_key_point "$index")
  ((cx >= nx && cx < nx + nw && cy >= ny && cy < ny + nh)) ||
    ls_fail "key ${KS_LETTERS[$index]} is at $place on the screen, but its centre $cx,$cy is outside it"
  [[ ",$states," == *,showing,* ]] || ls_fail "key ${KS_LETTERS[$index]} is not showing ($states)"
done
grep -qxF "push button|Ɓ|B crochet majuscule|$(sed -n 1p <<<"$nodes" | cut -d'|' -f4)|showing|Taper" <<<"$nodes" ||
  ls_fail "Ɓ does not read 'B crochet majuscule'"
grep -q "^push button|ŧ|t barré minuscule|" <<<"$nodes" || ls_fail "ŧ does not read 't barré minuscule'"
grep -q "^push button|Aide|Ouvre l'aide|.*|Appuyer$" <<<"$nodes" || ls_fail "no « Aide » button"
grep -q "^push button|Fermer|Ferme le clavier|.*|Appuyer$" <<<"$nodes" || ls_fail "no « Fermer » button"
grep -q "^label|Dorvanex||.*read-only" <<<"$nodes" || ls_fail "no caption text « Dorvanex »"

# A press through assistive technology types as a tap does, into the focused editor.
"${client[@]}" press "Ŋ" || ls_fail "the client could not press « Ŋ » (exit $?)"
_ls_editor_holds() { text=$(ls_editor_text); [[ "$text" == "Ŋ" ]]; }
ls_wait_for 10 "mousepad to hold Ŋ" _ls_editor_holds || ls_fail "mousepad holds '$text', not 'Ŋ'"
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus after the press"

# Such a press brings the keyboard no X event: after another program took the clipboard (a copy
# elsewhere, a clipboard manager) the keyboard still gets it back for each letter, in order.
ls_start xclip bash -c 'printf "copied elsewhere" | exec xclip -quiet -selection clipboard'
_ls_xclip_owns() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "copied elsewhere" ]]; }
ls_wait_for 10 "xclip to own the clipboard" _ls_xclip_owns || ls_fail "xclip did not take the clipboard"
# The editor's text is selected still: the first letter replaces it.
"${client[@]}" presses 0.3 Ɓ ɗ Ñ ŧ || ls_fail "the client could not press « Ɓ ɗ Ñ ŧ » (exit $?)"
_ls_editor_holds_all() { text=$(ls_editor_text); [[ "$text" == "ƁɗÑŧ" ]]; }
ls_wait_for 10 "mousepad to hold ƁɗÑŧ" _ls_editor_holds_all || ls_fail "mousepad holds '$text', not 'ƁɗÑŧ'"
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus after the presses"

# Help: the tree change is heard, then the panel reads in English once chosen.
heard=$("${client[@]}" press "Aide" children-changed) || ls_fail "no children-changed event after « Aide » (exit $?)"
ls_assert_eq "event=children-changed" "$heard" "the event after « Aide »"
_ls_help_french() { help=$("${client[@]}" tree) && grep -q '^push button|English|' <<<"$help"; }
ls_wait_for 10 "the help panel's nodes" _ls_help_french || ls_fail "the help panel's nodes did not come:"$'\n'"$help"
"${client[@]}" press "English" || ls_fail "the client could not press « English »"
_ls_help_english() {
  help=$("${client[@]}" tree)
  grep -q '^label|Special character editor for Senegalese languages|' <<<"$help" &&
    grep -q '^push button|Close|' <<<"$help" && grep -q '^push button|English|.*selected' <<<"$help"
}
ls_wait_for 10 "the help panel in English" _ls_help_english || ls_fail "the help panel does not read in English:"$'\n'"$help"
printf '%s\n' "$help" >"$LS_ARTIFACTS/tree-help-english.txt"
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus after the help presses"
ls_pass
