#!/usr/bin/env bash
# The keyboard follows the desktop's high-contrast theme while it runs, as its settings manager
# announces it (XSETTINGS' Net/ThemeName): read back from the screen's pixels, HighContrastInverse
# turns the grey keyboard white on black, HighContrast black on white, and Adwaita brings back
# its own colours; a key still types into mousepad in high contrast.
#
#   linux_high_contrast_test.sh [openbox]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

[[ -x "${DORVANEX_SETTINGS_MANAGER:-}" ]] || ls_fail "DORVANEX_SETTINGS_MANAGER is not the settings manager tool"
command -v convert >/dev/null || ls_fail "convert is not installed (scripts/setup.sh installs it)"
ls_start_display "$@"

# The settings manager reads themes from a pipe this test holds open.
fifo="$LS_RUN_DIR/themes"
mkfifo "$fifo" || ls_fail "cannot make $fifo"
ls_start settings_manager sh -c "exec \"\$0\" <\"\$1\"" "$DORVANEX_SETTINGS_MANAGER" "$fifo"
exec 7>"$fifo"
set_theme() { echo "$1" >&7 || ls_fail "cannot tell the settings manager $1"; }
set_theme Adwaita
_ls_manager_up() { grep -q "published Adwaita" "$LS_ARTIFACTS/settings_manager.log"; }
ls_wait_for 10 "the settings manager" _ls_manager_up || ls_fail "the settings manager did not start"

ls_start_editor mousepad
ls_start_keyboard
ls_read_rect
pointer_away() { xdotool mousemove --sync 5 5; }  # no key under the pointer: their idle colours
pointer_away

# Logical points: the title bar, the screen between the keys, a key's face beside its letter and
# the key's border (its edge, inside the 2-pixel frame high contrast draws).
read -r kx ky < <(ks_key_logical_point 8)
face_x=$(awk -v x="$kx" 'BEGIN { print x + 18 }')
edge_x=$(awk -v x="$kx" 'BEGIN { print x - 53.39512162875 / 2 + 1 }')
colours() { echo "$(ls_pixel 60 4) $(ls_pixel 5 100) $(ls_pixel "$face_x" "$ky") $(ls_pixel "$edge_x" "$ky")"; }
# The four colours, each within a step or two: "TITLE SCREEN FACE EDGE".
_ls_shows() {
  local now i
  read -ra now < <(colours)
  read -ra want <<<"$1"
  ((${#now[@]} == 4)) || return 1
  for i in 0 1 2 3; do ls_colour_near "${now[$i]^^}" "${want[$i]}" || return 1; done
}
expect() {
  local want=$1 why=$2
  ls_wait_for 10 "the keyboard's colours $want ($why)" _ls_shows "$want" ||
    ls_fail "$why: the keyboard shows $(colours), not $want"
  import -window root "$LS_ARTIFACTS/${why// /-}.png" 2>/dev/null
  ls_log "$why: $(colours)"
}

# The key's edge: its own face by default (the shadow lies below it, not beside).
expect "444444 757575 CCCCCC CCCCCC" "the default theme"

set_theme HighContrastInverse
expect "000000 000000 000000 FFFFFF" "HighContrastInverse"
# Still a keyboard: a click on key 8 types its letter.
ls_click_key 8
_ls_typed() { [[ "$(ls_editor_text)" == "${KS_LETTERS[8]}" ]]; }
ls_wait_for 10 "mousepad to hold ${KS_LETTERS[8]}" _ls_typed || ls_fail "mousepad holds '$(ls_editor_text)' in high contrast"
pointer_away

set_theme HighContrast
expect "FFFFFF FFFFFF FFFFFF 000000" "HighContrast"

set_theme Adwaita
expect "444444 757575 CCCCCC CCCCCC" "back to Adwaita"
ls_pass
