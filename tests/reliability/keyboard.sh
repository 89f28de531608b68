# Sourced after tests/e2e/e2e_helpers.sh: where things are on the keyboard window, found from
# the window rectangle that the probe reports (physical pixels) and the keyboard's geometry in
# logical pixels (490 x 185: a 32-pixel title bar over a 3 x 8 grid of 53.4 x 33 keys with
# margins 10/6/10/10), so it holds at any scaling.
#
#   kb_read_rect [TITLE]        sets KB_X KB_Y KB_W KB_H (default title "Dorvanex")
#   kb_key_point ROW COLUMN     prints "X Y", the screen centre of a key (0-based)
#   kb_help_point               prints the screen centre of the title bar's "?" button
#   kb_help_close_point         prints the centre of the help panel's close button (window
#                               at help geometry; read the rectangle again first)
#   KB_LETTERS                  the 24 letters, row by row

KB_LETTERS=(Ɓ ɓ Ɗ ɗ À à Ñ ñ Ŋ ŋ Ã ã Ƴ ƴ É é Ë ë Ó ó Ŝ ŝ Ŧ ŧ)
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
  local row=$1 column=$2
  awk -v r="$row" -v c="$column" 'BEGIN {
    gridW = 490 - 10 - 10; gridH = 185 - 32 - 6 - 10
    colGap = (gridW - 8 * 53.4) / 7; rowGap = (gridH - 3 * 33) / 4
    printf "%f %f\n", 10 + c * (53.4 + colGap) + 53.4 / 2, 32 + 6 + rowGap + r * (33 + rowGap) + 33 / 2
  }' | { read -r lx ly; _kb_to_screen "$lx" "$ly" 490; }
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
