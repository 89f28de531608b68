#!/usr/bin/env bash
# The keyboard as assistive technology finds it through MSAA, from another process (the probe):
# on the keyboard screen 24 push buttons named by their letters in table order, each with its
# spoken description, then the help button and the button that closes the keyboard, then the
# caption as static text, each where it is drawn on the screen; the help panel (after the help
# button, and after « English ») with its language buttons and their selection, its texts and
# its close button, named apart from the keyboard's. The default action of « Ŋ » types Ŋ into
# the editor and the editor keeps the focus, as with a click. Each tree as the probe prints it
# is kept in the artefacts (keyboard.txt, help-fr.txt, help-en.txt).
#
# DORVANEX_USER_LOCALE (default fr_FR.UTF-8) is the keyboard's Unix locale, from which Wine gives
# it the user's display language: names, descriptions and verbs are told in French for French
# and in English for any other; the help panel opens in French whatever it is.
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1

user_locale=${DORVANEX_USER_LOCALE:-fr_FR.UTF-8}
if [[ "$user_locale" == fr_* ]]; then
  DESCRIPTIONS=("B crochet majuscule" "b crochet minuscule" "D crochet majuscule" "d crochet minuscule"
    "A accent grave majuscule" "a accent grave minuscule" "N tilde majuscule" "n tilde minuscule"
    "eng majuscule" "eng minuscule" "A tilde majuscule" "a tilde minuscule"
    "Y crochet majuscule" "y crochet minuscule" "E accent aigu majuscule" "e accent aigu minuscule"
    "E tréma majuscule" "e tréma minuscule" "O accent aigu majuscule" "o accent aigu minuscule"
    "S accent circonflexe majuscule" "s accent circonflexe minuscule" "T barré majuscule" "t barré minuscule")
  TYPE_VERB=Taper PRESS_VERB=Appuyer HELP_NAME=Aide CLOSE_NAME="Fermer le clavier"
else
  DESCRIPTIONS=("capital B with hook" "small b with hook" "capital D with hook" "small d with hook"
    "capital A with grave" "small a with grave" "capital N with tilde" "small n with tilde"
    "capital eng" "small eng" "capital A with tilde" "small a with tilde"
    "capital Y with hook" "small y with hook" "capital E with acute" "small e with acute"
    "capital E with diaeresis" "small e with diaeresis" "capital O with acute" "small o with acute"
    "capital S with circumflex" "small s with circumflex" "capital T with stroke" "small t with stroke")
  TYPE_VERB=Type PRESS_VERB=Press HELP_NAME=Help CLOSE_NAME="Close the keyboard"
fi
SELECTED_STATE=0x00200002    # selectable and selected
UNSELECTED_STATE=0x00200000  # selectable
TEXT_STATE=0x00000040        # read-only

ks_start_editor
# Only the keyboard has the user's language: the probe names roles in English.
KS_USER_LOCALE=$user_locale
ks_start_keyboard
ks_focus_editor

# Reads the tree into TREE (the probe's lines) and CHILDREN (its child count).
read_tree() {
  TREE=$(e2e_probe accessible "$KS_TITLE") || return 1
  CHILDREN=$(sed -n 's/^children=//p' <<<"$TREE")
}
# Field N (1 role, 2 name, 3 description, 4 state, 5 location, 6 action) of child I.
field() { awk -F'|' -v i="$1" -v n="$2" '$1 == "child=" i { print $(n + 1) }' <<<"$TREE"; }
# The child whose name is NAME, first from child FROM on.
child_named() {
  awk -F'|' -v name="$1" -v from="${2:-1}" '/^child=/ { sub(/^child=/, "", $1) } $1 + 0 >= from + 0 && $3 == name { print $1; exit }' <<<"$TREE"
}
# Succeeds when the screen point X Y lies inside child I's location.
covers() {
  local left top width height
  read -r left top width height <<<"$(field "$1" 5)"
  (($2 >= left && $2 < left + width && $3 >= top && $3 < top + height))
}
tree_has() { read_tree && [[ -n "$(child_named "$1")" ]]; }
expect_focus() {
  ks_editor_focused || e2e_fail "$1: the editor lost the keyboard focus"
  [[ "$(e2e_probe_value foreground window "$KS_TITLE")" == 0 ]] || e2e_fail "$1: the keyboard became the foreground window"
}
do_action() { e2e_probe accessible-do "$KS_TITLE" "$1" >/dev/null || e2e_fail "the probe cannot do the default action of '$1'"; }

# ---- the keyboard screen ----
read_tree || e2e_fail "the probe cannot read the keyboard's accessible object"
echo "$TREE" >"$E2E_ARTIFACTS/keyboard.txt"
e2e_assert_eq 27 "$CHILDREN" "the keyboard's child count"
e2e_assert_eq "client|Dorvanex" "$(sed -n 's/^self=//p' <<<"$TREE" | cut -d'|' -f1,2)" "the window's role and name"
for ((i = 0; i < 24; i++)); do
  c=$((i + 1))
  e2e_assert_eq "push button|${KS_LETTERS[i]}|${DESCRIPTIONS[i]}|0x00000000" "$(field $c 1)|$(field $c 2)|$(field $c 3)|$(field $c 4)" \
    "key $c's role, name, description and state"
  e2e_assert_eq "$TYPE_VERB" "$(field $c 6)" "key $c's default action"
  read -r x y < <(ks_key_point "$i")
  covers "$c" "$x" "$y" || e2e_fail "key $c's location ($(field $c 5)) does not hold its centre $x $y on the screen"
done
e2e_assert_eq "push button|$HELP_NAME|$PRESS_VERB" "$(field 25 1)|$(field 25 2)|$(field 25 6)" "child 25"
e2e_assert_eq "push button|$CLOSE_NAME|$PRESS_VERB" "$(field 26 1)|$(field 26 2)|$(field 26 6)" "child 26"
e2e_assert_eq "static text|Dorvanex|$TEXT_STATE" "$(field 27 1)|$(field 27 2)|$(field 27 4)" "child 27, the caption"
read -r x y < <(ks_help_point)
covers 25 "$x" "$y" || e2e_fail "« $HELP_NAME » ($(field 25 5)) is not where \"?\" is drawn ($x $y)"
read -r x y < <(ks_close_point)
covers 26 "$x" "$y" || e2e_fail "« $CLOSE_NAME » ($(field 26 5)) is not where \"X\" is drawn ($x $y)"

# ---- pressing a key without a click ----
do_action "Ŋ"
text_is() { [[ "$(ks_editor_text)" == "$1" ]]; }
e2e_wait_for 15 "Ŋ in the editor" text_is "Ŋ" || e2e_fail "the default action of « Ŋ » typed '$(ks_editor_text)'"
e2e_assert_eq "Ŋ" "$(e2e_clipboard_text)" "the clipboard after the default action of « Ŋ »"
expect_focus "after the default action of « Ŋ »"

# ---- the help panel, in French ----
do_action "$HELP_NAME"
e2e_wait_for 15 "the help panel in the tree" tree_has "Français" ||
  e2e_fail "« $HELP_NAME » did not bring the help panel into the tree"
echo "$TREE" >"$E2E_ARTIFACTS/help-fr.txt"
e2e_assert_eq "push button|Français|$SELECTED_STATE" "$(field 1 1)|$(field 1 2)|$(field 1 4)" "child 1 of the help panel"
e2e_assert_eq "push button|English|$UNSELECTED_STATE" "$(field 2 1)|$(field 2 2)|$(field 2 4)" "child 2 of the help panel"
for text in "Dorvanex" "Éditeur de caractères spéciaux des langues sénégalaises" "Contacter le support" "Auteur" "Co-auteur"; do
  c=$(child_named "$text")
  [[ -n "$c" ]] || e2e_fail "the help panel's tree lacks the text « $text »"
  e2e_assert_eq "static text|$TEXT_STATE" "$(field "$c" 1)|$(field "$c" 4)" "« $text »'s role and state"
done
# Two buttons close something: the panel's, named after its French label, and the keyboard's.
panel_close=$(child_named "Fermer l'aide")
[[ -n "$panel_close" ]] || e2e_fail "the help panel's tree lacks « Fermer l'aide »"
e2e_assert_eq "push button|Revient aux touches|$PRESS_VERB" \
  "$(field "$panel_close" 1)|$(field "$panel_close" 3)|$(field "$panel_close" 6)" "the panel's close button"
e2e_assert_eq "" "$(awk -F'|' '/^child=/ && $2 == "push button" { print $3 }' <<<"$TREE" | sort | uniq -d)" \
  "button names read twice"
help_size() { ks_read_rect && ((KS_H > 185 * ${KS_SCALE%.*})); }
e2e_wait_for 15 "the help window's size" help_size || e2e_fail "the window did not grow for the help panel"
e2e_wait_for 10 "the help window to settle" _ks_rect_settled || e2e_fail "the help window keeps moving"
read -r x1 y1 x2 y2 < <(ks_help_close_box)
covers "$panel_close" $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) ||
  e2e_fail "the panel's « Fermer » ($(field "$panel_close" 5)) is not where it is drawn ($x1 $y1 $x2 $y2)"
# The title bar stays: its buttons and caption follow the panel.
e2e_assert_eq "$HELP_NAME|$CLOSE_NAME|Dorvanex" \
  "$(field $((CHILDREN - 2)) 2)|$(field $((CHILDREN - 1)) 2)|$(field "$CHILDREN" 2)" "the title bar's nodes after the panel"
expect_focus "with the help panel"

# ---- switched to English ----
do_action "English"
e2e_wait_for 15 "the English texts in the tree" tree_has "Co-author" || e2e_fail "« English » did not switch the tree's texts"
echo "$TREE" >"$E2E_ARTIFACTS/help-en.txt"
e2e_assert_eq "Français|$UNSELECTED_STATE" "$(field 1 2)|$(field 1 4)" "« Français » after « English »"
e2e_assert_eq "English|$SELECTED_STATE" "$(field 2 2)|$(field 2 4)" "« English » after « English »"
[[ -n "$(child_named "Special character editor for Senegalese languages")" && -n "$(child_named "Close the help")" ]] ||
  e2e_fail "the English subtitle or « Close the help » is missing from the tree"

# ---- back to the keys ----
do_action "Close the help"
keys_back() { read_tree && [[ "$CHILDREN" == 27 && "$(field 1 2)" == "Ɓ" ]]; }
e2e_wait_for 15 "the keys back in the tree" keys_back ||
  e2e_fail "« Close the help » did not bring the keys back (children $CHILDREN)"
expect_focus "after the help panel"
e2e_assert_eq "Ŋ" "$(ks_editor_text)" "the editor's text at the end"
e2e_pass
