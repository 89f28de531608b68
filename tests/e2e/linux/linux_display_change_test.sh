#!/usr/bin/env bash
# The keyboard follows the desktop while it runs, with no window manager or under openbox: an
# `xrdb -merge` of Xft.dpi 144 re-scales it to 735 x 277 about its old centre, with its letters
# drawn anew at the new size and help opening at 780 x 960, and Xft.dpi 96 brings back 490 x 185 where it stood; with the
# screen split into two monitors (`xrandr --setmonitor`), deleting the one it stands on moves it
# wholly onto the other. A key types into mousepad after each change.
#
#   linux_display_change_test.sh [openbox]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

command -v xrdb >/dev/null && command -v xrandr >/dev/null && command -v convert >/dev/null ||
  ls_fail "xrdb, xrandr or convert is not installed (scripts/setup.sh installs them)"
ls_start_display "$@"
ls_start_editor mousepad
ls_start_keyboard
typed=""

# Clicks key INDEX at the keyboard's scale now and waits until mousepad holds what was typed.
_ls_clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
type_key() {
  local index=$1 why=$2
  ls_read_rect
  ls_click_key "$index"
  ls_wait_for 5 "the clipboard to hold ${KS_LETTERS[$index]} ($why)" _ls_clipboard_is "${KS_LETTERS[$index]}" ||
    ls_fail "key $index put nothing on the clipboard $why"
  typed+=${KS_LETTERS[$index]}
  _ls_editor_holds() { text=$(ls_editor_text); [[ "$text" == "$typed" ]]; }
  ls_wait_for 10 "mousepad to hold $typed" _ls_editor_holds || ls_fail "mousepad holds '$text', not '$typed' $why"
  # Select-all is on in the editor: the next paste must add, not replace.
  xdotool key --clearmodifiers ctrl+End
}

# The share of dark pixels on key INDEX's face, times its area: the ink of its letter, in
# screen pixels. A letter drawn at 150 % has about 2.25 times the ink of one at 100 %.
key_ink() {
  local lx ly x y w h mean
  read -r lx ly < <(ks_key_logical_point "$1")
  read -r x y < <(_ks_to_screen "$(awk -v x="$lx" 'BEGIN { print x - 20 }')" "$(awk -v y="$ly" 'BEGIN { print y - 13 }')")
  w=$(awk -v s="$KS_SCALE" 'BEGIN { printf "%d\n", 40 * s }')
  h=$(awk -v s="$KS_SCALE" 'BEGIN { printf "%d\n", 26 * s }')
  mean=$(import -window root -crop "${w}x${h}+$x+$y" png:- 2>/dev/null |
    convert png:- -colorspace Gray -threshold 50% -format '%[fx:mean]' info:) || return 1
  awk -v m="$mean" -v w="$w" -v h="$h" 'BEGIN { printf "%d\n", (1 - m) * w * h + 0.5 }'
}

# Sets Xft.dpi as a desktop does, through the resource database.
set_xft_dpi() { printf 'Xft.dpi:\t%s\n' "$1" | xrdb -nocpp -merge || ls_fail "xrdb cannot merge Xft.dpi $1"; }

# The keyboard at W x H with its top-left at X Y, and standing still there.
_ls_placed_at() { ls_read_rect && [[ "$KS_X $KS_Y ${KS_W}x$KS_H" == "$1" ]]; }

ls_read_rect
start_rect="$KS_X $KS_Y ${KS_W}x$KS_H"
ink_at_96=$(key_ink 0)
type_key 0 "at 96 DPI"

# 96 -> 144: the logical 490 x 185 at 150 %, centred where the keyboard's centre was.
ls_read_rect
cx=$((KS_X + KS_W / 2)) cy=$((KS_Y + KS_H / 2))
set_xft_dpi 144
KS_SCALE=1.5
expected="$((cx - 735 / 2)) $((cy - 277 / 2)) 735x277"
ls_wait_for 10 "the keyboard at $expected" _ls_placed_at "$expected" ||
  ls_fail "after Xft.dpi 144 the keyboard is at $KS_X $KS_Y ${KS_W}x$KS_H, not $expected"
# The frame laid out at the new ratio: title bar, the grey between the keys, a key's face.
_ls_drawn() { ls_colour_near "$(ls_pixel 60 4)" 444444 && ls_colour_near "$(ls_pixel 5 100)" 757575; }
ls_wait_for 5 "the keyboard's pixels at 150 %" _ls_drawn || ls_fail "at 150 % the screen shows $(ls_pixel 60 4), $(ls_pixel 5 100)"
read -r kx ky < <(ks_key_logical_point 8)
key_face=$(ls_pixel "$(awk -v x="$kx" 'BEGIN { print x + 15 }')" "$ky")
ls_colour_near "${key_face^^}" CCCCCC || ls_fail "at 150 % key 8's face is $key_face, not CCCCCC"
sleep 0.3
import -window root "$LS_ARTIFACTS/at-144-dpi.png" 2>/dev/null
ink_at_144=$(key_ink 0)
ls_log "ink of key 0: $ink_at_96 pixels at 96 DPI, $ink_at_144 at 144"
((ink_at_96 > 20)) || ls_fail "key 0 shows no letter at 96 DPI (ink $ink_at_96)"
# 2.25 when drawn anew at the new size; between 1.8 and 2.8 for rounding of the glyph's edges.
((ink_at_144 * 10 >= ink_at_96 * 18 && ink_at_144 * 10 <= ink_at_96 * 28)) ||
  ls_fail "key 0's letter has $ink_at_144 dark pixels at 144 DPI against $ink_at_96 at 96, not about 2.25 times"
type_key 9 "at 144 DPI"
# The interface's own sizes follow the new ratio too: help at 520 x 640 logical, and back.
read -r x y < <(ks_help_point)
ls_click "$x" "$y"
ls_wait_for 10 "the help size 780x960" _ls_keyboard_at_size 780x960 || ls_fail "help at 144 DPI gives $(ls_size)"
read -r x1 y1 x2 y2 < <(ks_help_close_box)
ls_click $(((x1 + x2) / 2)) $(((y1 + y2) / 2))
ls_wait_for 10 "the keyboard size 735x277" _ls_keyboard_at_size 735x277 || ls_fail "closing help at 144 DPI gives $(ls_size)"

# 144 -> 96: back to the keyboard's own size, where it stood before.
set_xft_dpi 96
KS_SCALE=1
ls_wait_for 10 "the keyboard at $start_rect" _ls_placed_at "$start_rect" ||
  ls_fail "after Xft.dpi 96 the keyboard is at $KS_X $KS_Y ${KS_W}x$KS_H, not $start_rect"
ls_wait_for 5 "the keyboard's pixels at 100 %" _ls_drawn || ls_fail "at 100 % the screen shows $(ls_pixel 60 4), $(ls_pixel 5 100)"
type_key 2 "back at 96 DPI"

# Two monitors side by side; the keyboard put on the right one, then that monitor deleted.
xrandr --setmonitor left 640/169x1024/271+0+0 screen && xrandr --setmonitor right 640/169x1024/271+640+0 none ||
  ls_fail "xrandr cannot split the screen into two monitors"
xrandr --listmonitors >"$LS_ARTIFACTS/monitors.txt"
sleep 0.5
xdotool windowmove --sync "$LS_KEYBOARD_XID" 760 500 2>/dev/null
_ls_on_right() { ls_read_rect && ((KS_X >= 640 && KS_X + KS_W <= 1280)); }
ls_wait_for 5 "the keyboard on the right monitor" _ls_on_right || ls_fail "the keyboard did not go to the right monitor"
type_key 4 "on the right monitor"
xrandr --delmonitor right || ls_fail "xrandr cannot delete the right monitor"
_ls_on_left() {
  ls_read_rect && ((KS_X >= 0 && KS_X + KS_W <= 640 && KS_Y >= 0 && KS_Y + KS_H <= 1024)) && [[ "${KS_W}x$KS_H" == 490x185 ]]
}
ls_wait_for 10 "the keyboard wholly on the left monitor" _ls_on_left ||
  ls_fail "with the right monitor deleted the keyboard is at $KS_X $KS_Y ${KS_W}x$KS_H"
import -window root "$LS_ARTIFACTS/after-monitor-deleted.png" 2>/dev/null
type_key 6 "after its monitor was deleted"
ls_log "keyboard at $KS_X $KS_Y ${KS_W}x$KS_H; mousepad holds $typed"
ls_pass
