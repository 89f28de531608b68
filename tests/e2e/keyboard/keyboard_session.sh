# Sourced by the keyboard's whole-program tests, after tests/e2e/e2e_helpers.sh: where the
# keyboard's keys and buttons are on the screen, and starting the keyboard beside an editor.
#
# Points are computed from the window rectangle that the probe reports (physical pixels) and
# the keyboard's own layout in logical pixels, so they hold at any scaling:
#   - a 32-pixel title bar: "?" and "X" (28 x 22 each, a gap of 6, "X" last) at its right
#     edge with a margin of 10, the caption in the middle;
#   - the key grid below with margins 10 / 6 / 10 / 10 (left, top, right, bottom): 3 rows of
#     8 keys of 53.39512162875 x 33, the first and last key on the margins, equal gaps between
#     keys and equal free space above, between and below the rows;
#   - the help panel (520 x 640) ends with its 120 x 30 close button, centred, 14 above the
#     bottom edge.
#
#   ks_read_scale              sets KS_SCALE, physical pixels per logical pixel (the DPI / 96)
#   ks_read_rect [TITLE]       sets KS_X KS_Y KS_W KS_H (physical) from the probe
#   ks_key_point INDEX         prints "X Y": the screen centre of key INDEX (0..23, row by row)
#   ks_help_point | ks_close_point | ks_caption_point   title-bar points, at any window width
#   ks_help_close_box          prints "X1 Y1 X2 Y2", the help panel's close button on the screen
#   ks_start_editor            starts the fixture editor below the keyboard's place
#   ks_start_keyboard [--watch | --limited]
#                              starts pelvorin.exe (through keyboard_watch, or with a limited,
#                              not elevated token), waits for its window, reads scale and rectangle
#   ks_focus_editor            clicks into the editor and waits until its edit has the focus
#   ks_editor_focused          succeeds while the editor's edit control has the keyboard focus
#   ks_editor_text             the editor's text
#   ks_crop_window NAME        saves the window's part of the screen as NAME.png
#   ks_pixel X Y               prints the screen pixel at X,Y as "#RRGGBB"
#   KS_LETTERS                 the 24 letters in key order

KS_TITLE=Dorvanex
KS_EDITOR_TITLE="Dorvanex fixture"
KS_LETTERS=(Ɓ ɓ Ɗ ɗ À à Ñ ñ Ŋ ŋ Ã ã Ƴ ƴ É é Ë ë Ó ó Ŝ ŝ Ŧ ŧ)
KS_X="" KS_Y="" KS_W="" KS_H="" KS_SCALE=1
KS_PID="" KS_EDITOR_PID="" KS_EDITOR_XID=""

ks_read_scale() {
  local dpi
  dpi=$(e2e_probe_value logpixels dpi) || return 1
  [[ "$dpi" =~ ^[0-9]+$ && "$dpi" -gt 0 ]] || return 1
  KS_SCALE=$(awk -v d="$dpi" 'BEGIN { printf "%.6f\n", d / 96 }')
}

ks_read_rect() {
  local rect
  rect=$(e2e_probe_value rect window "${1:-$KS_TITLE}") || return 1
  read -r KS_X KS_Y KS_W KS_H <<<"$rect"
  [[ "$KS_W" =~ ^[0-9]+$ && "$KS_W" -gt 0 ]]
}

# Logical point (LX, LY) of the window -> screen point, rounded.
_ks_to_screen() {
  awk -v x="$KS_X" -v y="$KS_Y" -v s="$KS_SCALE" -v lx="$1" -v ly="$2" \
    'BEGIN { printf "%d %d\n", x + lx * s + 0.5, y + ly * s + 0.5 }'
}

# The window's logical width, from its rectangle.
_ks_logical_width() { awk -v w="$KS_W" -v s="$KS_SCALE" 'BEGIN { printf "%f\n", w / s }'; }
_ks_logical_height() { awk -v h="$KS_H" -v s="$KS_SCALE" 'BEGIN { printf "%f\n", h / s }'; }

# The logical centre "LX LY" of key INDEX in the 490 x 185 keyboard: the one place the tests
# know the grid (the key width is 33 x the golden ratio, exactly as the keyboard draws it).
ks_key_logical_point() {
  awk -v r=$(($1 / 8)) -v c=$(($1 % 8)) 'BEGIN {
    keyW = 53.39512162875; keyH = 33
    gridLeft = 10; gridTop = 32 + 6; gridW = 490 - 10 - 10; gridH = 185 - 32 - 6 - 10
    colGap = (gridW - 8 * keyW) / 7; rowGap = (gridH - 3 * keyH) / 4
    printf "%f %f\n", gridLeft + c * (keyW + colGap) + keyW / 2, gridTop + rowGap + r * (keyH + rowGap) + keyH / 2
  }'
}

ks_key_point() {
  local lx ly
  read -r lx ly < <(ks_key_logical_point "$1")
  _ks_to_screen "$lx" "$ly"
}

# The buttons are 22 high, centred in the 32-pixel bar, at its right edge (margin 10): "?",
# a gap of 6, "X". The caption area is the bar's left part.
ks_close_point() { _ks_to_screen "$(awk -v w="$(_ks_logical_width)" 'BEGIN { print w - 10 - 14 }')" 16; }
ks_help_point() { _ks_to_screen "$(awk -v w="$(_ks_logical_width)" 'BEGIN { print w - 10 - 28 - 6 - 14 }')" 16; }
ks_caption_point() { _ks_to_screen 80 16; }

ks_help_close_box() {
  local w h x1 y1 x2 y2
  w=$(_ks_logical_width)
  h=$(_ks_logical_height)
  read -r x1 y1 < <(_ks_to_screen "$(awk -v w="$w" 'BEGIN { print w / 2 - 60 }')" "$(awk -v h="$h" 'BEGIN { print h - 14 - 30 }')")
  read -r x2 y2 < <(_ks_to_screen "$(awk -v w="$w" 'BEGIN { print w / 2 + 60 }')" "$(awk -v h="$h" 'BEGIN { print h - 14 }')")
  echo "$x1 $y1 $x2 $y2"
}

# The editor stands below the keyboard's centred place, so that a click into it cannot land
# on the keyboard (which is always on top).
ks_start_editor() {
  e2e_start editor wine "$DORVANEX_FIXTURE_EDITOR" --title "$KS_EDITOR_TITLE" \
    --x 100 --y 700 --width 600 --height 250 "$@"
  KS_EDITOR_PID=$E2E_LAST_PID
  KS_EDITOR_XID=$(e2e_wait_window "$KS_EDITOR_TITLE" 30) || e2e_fail "the fixture editor did not appear"
}

ks_require_program() {
  [[ -f "${DORVANEX_APP_DIR:-}/pelvorin.exe" && -f "$DORVANEX_APP_DIR/data/app.so" ]] ||
    e2e_fail "DORVANEX_APP_DIR (${DORVANEX_APP_DIR:-unset}) lacks pelvorin.exe or data/app.so"
}

# The keyboard counts as up once the probe sees it visible at its keyboard width (the window
# exists hidden from the start, and the probe may be quicker than the first frame).
_ks_keyboard_up() {
  local output
  output=$(e2e_probe window "$KS_TITLE") || return 1
  grep -qx 'visible=1' <<<"$output"
}

# The rectangle reads the same twice in a row: the start-up's placement is over.
_ks_rect_settled() {
  local before="$KS_X $KS_Y $KS_W $KS_H"
  ks_read_rect && [[ "$before" == "$KS_X $KS_Y $KS_W $KS_H" ]]
}

# Starts the keyboard; with --watch through keyboard_watch (its log: keyboard_watch.log), so
# that the start-up's window states are recorded; with --limited through limited_launcher, as an
# ordinary program beside the elevated ones that Wine starts by default. KS_PID is the process
# whose exit code is pelvorin's. With KS_USER_LOCALE set (e.g. fr_FR.UTF-8), the keyboard alone
# runs in that Unix locale, from which Wine gives it the user's display language (Wine reads
# the name itself: the system need not have the locale).
ks_start_keyboard() {
  ks_require_program
  if [[ -n "${KS_USER_LOCALE:-}" ]]; then
    e2e_start pelvorin env LC_ALL="$KS_USER_LOCALE" wine "$DORVANEX_APP_DIR/pelvorin.exe"
  elif [[ "${1:-}" == --watch ]]; then
    [[ -f "${DORVANEX_KEYBOARD_WATCH:-}" ]] || e2e_fail "DORVANEX_KEYBOARD_WATCH does not name keyboard_watch.exe"
    e2e_start keyboard_watch wine "$DORVANEX_KEYBOARD_WATCH" launch "$KS_TITLE" 3000 "$DORVANEX_APP_DIR/pelvorin.exe"
  elif [[ "${1:-}" == --limited ]]; then
    [[ -f "${DORVANEX_LIMITED_LAUNCHER:-}" ]] || e2e_fail "DORVANEX_LIMITED_LAUNCHER does not name limited_launcher.exe"
    # The launcher hands its command line on as it is: a Windows path (Wine's Z: drive is /).
    e2e_start pelvorin wine "$DORVANEX_LIMITED_LAUNCHER" "Z:${DORVANEX_APP_DIR//\//\\}\\pelvorin.exe"
  else
    e2e_start pelvorin wine "$DORVANEX_APP_DIR/pelvorin.exe"
  fi
  KS_PID=$E2E_LAST_PID
  e2e_wait_for 60 "the keyboard window to show" _ks_keyboard_up || e2e_fail "the keyboard window did not show"
  ks_read_scale || e2e_fail "the probe cannot read the DPI"
  ks_read_rect || e2e_fail "the probe cannot read the keyboard's rectangle"
  e2e_wait_for 10 "the keyboard's rectangle to settle" _ks_rect_settled || e2e_fail "the keyboard keeps moving"
}

# Clicks key INDEX.
ks_click_key() {
  local x y
  read -r x y < <(ks_key_point "$1")
  e2e_click "$x" "$y"
}

ks_editor_focused() {
  [[ "$(e2e_probe_value focused focus "$KS_EDITOR_TITLE")" == 1 ]]
}

ks_focus_editor() {
  local x y w h
  read -r x y w h < <(e2e_window_geometry "$KS_EDITOR_XID") || e2e_fail "no geometry for the editor"
  e2e_click $((x + w / 2)) $((y + h / 2))
  e2e_wait_for 10 "the editor's edit control to have the focus" ks_editor_focused ||
    e2e_fail "the editor never got the keyboard focus"
}

ks_editor_text() { e2e_edit_text "$KS_EDITOR_TITLE"; }

ks_crop_window() {
  import -window root -crop "${KS_W}x${KS_H}+${KS_X}+${KS_Y}" +repage "$E2E_ARTIFACTS/$1.png" 2>/dev/null
}

ks_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1
}

# Presses at X1,Y1, moves to X2,Y2 in STEPS steps (default 10; 1 is one jump) and releases.
# No --sync: xdotool's --sync waits ~15 s for a motion when the pointer is already where it is
# sent, which is where a drag leaves it. The short pauses let Wine take each event in turn.
ks_drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 steps=${5:-10} i
  xdotool mousemove "$x1" "$y1" sleep 0.05 mousedown 1 sleep 0.1 || return 1
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps)) sleep 0.03 || return 1
  done
  xdotool sleep 0.1 mouseup 1
}

# Moves the pointer away from the keyboard (to the screen's top-left corner).
ks_pointer_away() { xdotool mousemove 2 2 sleep 0.05; }
