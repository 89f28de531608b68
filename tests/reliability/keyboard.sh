# Sourced after tests/e2e/e2e_helpers.sh: where things are on the keyboard window, found from
# the window rectangle that the probe reports (physical pixels) and the keyboard's geometry in
# logical pixels (490 x 185, the grid as tests/e2e/keyboard/keyboard_session.sh knows it), so it
# holds at any scaling.
#
#   kb_read_rect [TITLE]        sets KB_X KB_Y KB_W KB_H (default title "Dorvanex")
#   kb_key_point ROW COLUMN     prints "X Y", the screen centre of a key (0-based)
#   kb_help_point               prints the screen centre of the title bar's "?" button
#   kb_help_close_point         prints the centre of the help panel's close button (window
#                               at help geometry; read the rectangle again first)
#   KB_LETTERS                  the 24 letters, row by row

# shellcheck source=../e2e/keyboard/keyboard_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/keyboard/keyboard_session.sh" || return 1

KB_LETTERS=("${KS_LETTERS[@]}")
KB_X="" KB_Y="" KB_W="" KB_H=""

kb_read_rect() {
  local title=${1:-Dorvanex} rect
  rect=$(e2e_probe_value rect window "$title") || return 1
  read -r KB_X KB_Y KB_W KB_H <<<"$rect"
  [[ "$KB_W" =~ ^[0-9]+$ && "$KB_W" -gt 0 ]]
}

# Logical point (LX, LY) of a window of logical width BASE_W -> screen point.
_kb_to_screen() {
  awk -v x="$KB_X" -v y="$KB_Y" -v w="$KB_W" -v lx="$1" -v ly="$2" -v base="$3" \
    'BEGIN { s = w / base; printf "%d %d\n", x + lx * s + 0.5, y + ly * s + 0.5 }'
}

kb_key_point() {
  local lx ly
  read -r lx ly < <(ks_key_logical_point $(($1 * 8 + $2)))
  _kb_to_screen "$lx" "$ly" 490
}

# The title bar's buttons stand at its right edge (inner margin 10): close 28 wide, a gap of
# 6, the help button 28 wide; both 22 high, centred in the 32-pixel bar.
kb_help_point() { _kb_to_screen $((490 - 10 - 28 - 6 - 14)) 16 490; }

# The help panel (520 wide) ends with its 120 x 30 close button, centred, 14 above the bottom.
kb_help_close_point() {
  awk -v h="$KB_H" -v w="$KB_W" 'BEGIN { s = w / 520; printf "%f\n", h / s - 14 - 15 }' |
    { read -r ly; _kb_to_screen 260 "$ly" 520; }
}

# Index 0..23 -> "ROW COLUMN".
kb_index_cell() { echo "$(($1 / 8)) $(($1 % 8))"; }

readonly KB_EDITOR_TITLE="Dorvanex fixture"
KB_PID="" KB_EDITOR_PID="" KB_EDITOR_XID=""

# Fails the test unless the build's runnable folder holds the program and its interface library.
kb_require_program() {
  [[ -f "$DORVANEX_APP_DIR/pelvorin.exe" && -f "$DORVANEX_APP_DIR/data/app.so" ]] ||
    e2e_fail "$DORVANEX_APP_DIR lacks pelvorin.exe or data/app.so: build the windows preset"
}

# Starts the fixture editor and the keyboard of APP_DIR (default: the build's), and clicks into
# the editor so that it has the keyboard focus. Sets KB_EDITOR_PID, KB_EDITOR_XID and KB_PID.
kb_start_session() {
  local app_dir=${1:-$DORVANEX_APP_DIR}
  # Left of and below the centred keyboard, so that a click into it never lands on a key.
  e2e_start editor wine "$DORVANEX_FIXTURE_EDITOR" --x 20 --y 700 --width 480 --height 240
  KB_EDITOR_PID=$E2E_LAST_PID
  KB_EDITOR_XID=$(e2e_wait_window "$KB_EDITOR_TITLE" 30) || e2e_fail "the fixture editor did not appear"
  e2e_start pelvorin wine "$app_dir/pelvorin.exe"
  KB_PID=$E2E_LAST_PID
  e2e_wait_window "Dorvanex" 60 >/dev/null || e2e_fail "the keyboard window did not appear"
  e2e_click_window "$KB_EDITOR_XID" 100 100
  kb_read_rect || e2e_fail "the probe cannot see the keyboard window"
}

kb_editor_text() { e2e_edit_text "$KB_EDITOR_TITLE"; }

# Clicks key INDEX (0..23) with the harness's click.
kb_click_key() {
  local r c x y
  read -r r c < <(kb_index_cell "$1")
  read -r x y < <(kb_key_point "$r" "$c")
  e2e_click "$x" "$y"
}

# Waits until the editor holds EXPECTED; fails with the first difference otherwise.
kb_expect_text() {
  local expected=$1 timeout=${2:-60} actual
  _kb_text_is() { [[ "$(kb_editor_text)" == "$expected" ]]; }
  _kb_text_long_enough() { actual=$(kb_editor_text); ((${#actual} >= ${#expected})); }
  e2e_wait_for "$timeout" "${#expected} characters in the editor" _kb_text_long_enough
  actual=$(kb_editor_text)
  if [[ "$actual" != "$expected" ]]; then
    local i=0
    while ((i < ${#expected} && i < ${#actual})) && [[ "${expected:i:1}" == "${actual:i:1}" ]]; do ((i++)); done
    e2e_fail "the editor holds ${#actual} characters, expected ${#expected}; first difference at $i:" \
      "expected '${expected:i:10}', got '${actual:i:10}'"
  fi
}

# Closes the keyboard through its window and checks the exit code 0.
kb_close_keyboard() {
  local status=0
  e2e_probe close "Dorvanex" >/dev/null || e2e_fail "cannot close the keyboard"
  e2e_wait_exit "$KB_PID" 30 || status=$?
  e2e_assert_eq 0 "$status" "exit code after closing the keyboard"
}

# Prints the share (0..1) of "ink" in the middle of key INDEX on the screen: pixels that
# differ clearly from the key's own dominant colour. A key whose letter did not render is ~0.
kb_key_ink() {
  local r c x y w h shot dominant
  read -r r c < <(kb_index_cell "$1")
  read -r x y < <(kb_key_point "$r" "$c")
  w=$(awk -v s="$KB_W" 'BEGIN { printf "%d", 30 * s / 490 }')
  h=$(awk -v s="$KB_W" 'BEGIN { printf "%d", 24 * s / 490 }')
  shot="$E2E_ARTIFACTS/key-$1.png"
  import -window root -crop "${w}x${h}+$((x - w / 2))+$((y - h / 2))" +repage "$shot" 2>/dev/null || return 1
  dominant=$(convert "$shot" -format %c histogram:info:- | sort -rn | head -n1 | grep -o '#[0-9A-Fa-f]\{6\}')
  [[ -n "$dominant" ]] || return 1
  convert "$shot" -fuzz 20% -fill black -opaque "$dominant" -fill white +opaque black -colorspace gray \
    -format '%[fx:mean]\n' info:
}
