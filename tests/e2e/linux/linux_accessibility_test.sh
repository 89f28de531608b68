#!/usr/bin/env bash
# Screen readers on Linux: on a private session bus with at-spi2-core's accessibility bus and
# registry, an AT-SPI client (atspi_client.py, as Orca reads) finds the keyboard as an
# application with its frame, the 24 keys as push buttons named by their letters with their
# descriptions and places on the screen, the help button, the button that closes the keyboard
# and the caption; pressing « Ŋ » through AT-SPI types Ŋ into mousepad, which keeps the focus,
# and presses after another program took the clipboard type their letters all, in order; the
# help button is heard as a tree change, the panel's close button and the keyboard's are named
# apart, and after « English » the help panel's nodes read in English.
#
#   linux_accessibility_test.sh [fr|en] [late-bus]
# The user's language (fr_FR or en_US in LC_ALL; French when not given): names, descriptions
# and verbs are told in it, the help panel opens in French whatever it is. With late-bus the
# keyboard starts first, without its accessibility module while no bus is on the display; the
# bus then comes.
set -uo pipefail
order=${2:-bus-first}
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
client=(/usr/bin/python3 "$here/atspi_client.py")
[[ -x /usr/libexec/at-spi-bus-launcher ]] || ls_fail "at-spi2-core is not installed (scripts/setup.sh installs it)"
command -v dbus-daemon >/dev/null || ls_fail "dbus-daemon is not installed (scripts/setup.sh installs it)"

case "${1:-fr}" in
  fr)
    user_locale=fr_FR.UTF-8 type_verb=Taper press_verb=Appuyer help_name=Aide help_description="Ouvre l'aide"
    close_name="Fermer le clavier" close_description="Ferme le clavier"
    first_key="B crochet majuscule" last_key="t barré minuscule"
    ;;
  en)
    user_locale=en_US.UTF-8 type_verb=Type press_verb=Press help_name=Help help_description="Opens the help"
    close_name="Close the keyboard" close_description="Closes the keyboard"
    first_key="capital B with hook" last_key="small t with stroke"
    ;;
  *) ls_fail "usage: linux_accessibility_test.sh [fr|en] [late-bus]" ;;
esac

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
LS_USER_LOCALE=$user_locale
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
  ls_assert_eq "$type_verb" "$action" "the action of ${KS_LETTERS[$index]}"
  read -r nx ny nw nh <<<"$place"
  read -r cx cy < <(ks_key_point "$index")
  ((cx >= nx && cx < nx + nw && cy >= ny && cy < ny + nh)) ||
    ls_fail "key ${KS_LETTERS[$index]} is at $place on the screen, but its centre $cx,$cy is outside it"
  [[ ",$states," == *,showing,* ]] || ls_fail "key ${KS_LETTERS[$index]} is not showing ($states)"
done
grep -qxF "push button|Ɓ|$first_key|$(sed -n 1p <<<"$nodes" | cut -d'|' -f4)|showing|$type_verb" <<<"$nodes" ||
  ls_fail "Ɓ does not read '$first_key'"
grep -q "^push button|ŧ|$last_key|" <<<"$nodes" || ls_fail "ŧ does not read '$last_key'"
grep -q "^push button|$help_name|$help_description|.*|$press_verb$" <<<"$nodes" || ls_fail "no « $help_name » button"
grep -q "^push button|$close_name|$close_description|.*|$press_verb$" <<<"$nodes" || ls_fail "no « $close_name » button"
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
heard=$("${client[@]}" press "$help_name" children-changed) ||
  ls_fail "no children-changed event after « $help_name » (exit $?)"
ls_assert_eq "event=children-changed" "$heard" "the event after « $help_name »"
_ls_help_french() { help=$("${client[@]}" tree) && grep -q '^push button|English|' <<<"$help"; }
ls_wait_for 10 "the help panel's nodes" _ls_help_french || ls_fail "the help panel's nodes did not come:"$'\n'"$help"
printf '%s\n' "$help" >"$LS_ARTIFACTS/tree-help-french.txt"
# Two buttons close something: the panel's, named after its French label, and the keyboard's.
grep -q "^push button|Fermer l'aide|Revient aux touches|.*|$press_verb$" <<<"$help" ||
  ls_fail "the panel's close button does not read « Fermer l'aide »:"$'\n'"$help"
grep -q "^push button|$close_name|" <<<"$help" || ls_fail "the keyboard's « $close_name » is missing beside the panel"
ls_assert_eq "" "$(grep '^push button|' <<<"$help" | cut -d'|' -f2 | sort | uniq -d)" "button names read twice"
"${client[@]}" press "English" || ls_fail "the client could not press « English »"
_ls_help_english() {
  help=$("${client[@]}" tree)
  grep -q '^label|Special character editor for Senegalese languages|' <<<"$help" &&
    grep -q '^push button|Close the help|Returns to the keys|' <<<"$help" &&
    grep -q '^push button|English|.*selected' <<<"$help"
}
ls_wait_for 10 "the help panel in English" _ls_help_english || ls_fail "the help panel does not read in English:"$'\n'"$help"
printf '%s\n' "$help" >"$LS_ARTIFACTS/tree-help-english.txt"
ls_assert_eq "$focus_before" "$(ls_focus)" "the X input focus after the help presses"
ls_pass
