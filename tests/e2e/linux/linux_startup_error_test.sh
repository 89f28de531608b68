#!/usr/bin/env bash
# A damaged install says so on screen: without data/, or with an empty data/app.so, pelvorin
# shows its error window (never a keyboard) with the words of the Windows box, drawn on the
# screen; the window closes by its OK button, by Escape, or (under openbox) by the window
# manager's close, and the program then exits with 1, its line on standard error kept. A folder
# path of 4,044 characters still gives a window on the screen, OK on it, the path's middle
# elided there and whole on standard error. With no display at all there is the line only.
#
#   linux_startup_error_test.sh [openbox]
set -uo pipefail
source "$DORVANEX_E2E_DIR/linux/linux_session.sh" || exit 1

ERROR_TITLE='Dorvanex - erreur / error'
wm=""
[[ "${1:-}" == openbox ]] && wm=openbox

# A private copy of the program's folder, broken by COMMAND (run inside it); prints its path.
broken_copy() {
  local name=$1 dir="$LS_RUN_DIR/$1"
  shift
  cp -r "$DORVANEX_APP_DIR" "$dir" && (cd "$dir" && eval "$*") || ls_fail "cannot prepare $name"
  echo "$dir"
}

# The share of dark pixels (0..1) in the rectangle W H X Y of image FILE.
dark_share() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace Gray -threshold 50% -negate -format '%[fx:mean]' info:
}

# Runs the program in DIR until its error window shows; sets ERROR_PID, ERROR_XID, ERROR_TEXT
# (the words of standard error after its first line) and ERROR_SHOT (the window's pixels).
show_error() {
  local name=$1 dir=$2
  ls_start "$name" "$dir/pelvorin"
  ERROR_PID=$LS_LAST_PID
  _shown() {
    [[ -z "$(_ls_find_window '^Dorvanex$')" ]] || ls_fail "$name showed a keyboard window"
    kill -0 "$ERROR_PID" 2>/dev/null || ls_fail "$name ended without an error window: $(cat "$LS_ARTIFACTS/$name.log")"
    ERROR_XID=$(_ls_find_window "^$ERROR_TITLE\$")
    [[ -n "$ERROR_XID" ]]
  }
  ls_wait_for 20 "the error window of $name" _shown || ls_fail "no error window for $name"
  ERROR_TEXT=$(tail -n +2 "$LS_ARTIFACTS/$name.log")
  ERROR_SHOT="$LS_ARTIFACTS/$name.png"
  sleep 0.3  # the first Expose is drawn
  import -window "$ERROR_XID" "$ERROR_SHOT" 2>/dev/null || ls_fail "cannot take a picture of $name's window"
}

# What a person reads: the title and words, the text drawn in the upper part, the OK button
# in the bottom-right corner (16 px from the edges, at least 72 x 25).
check_error_window() {
  local name=$1 expected=$2 props width height
  grep -qF -- "$expected" <<<"$ERROR_TEXT" || ls_fail "$name's standard error lacks '$expected': $ERROR_TEXT"
  grep -q "^pelvorin: " "$LS_ARTIFACTS/$name.log" || ls_fail "$name's standard error lacks its technical line"
  props=$(xprop -id "$ERROR_XID" -notype _NET_WM_NAME _DORVANEX_MESSAGE _NET_WM_WINDOW_TYPE WM_CLASS)
  grep -qF "_NET_WM_NAME = \"$ERROR_TITLE\"" <<<"$props" || ls_fail "$name's window title: $props"
  grep -q '_NET_WM_WINDOW_TYPE = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" || ls_fail "$name's window is no dialog"
  local message
  message=$(xprop -id "$ERROR_XID" -notype -len 100000 _DORVANEX_MESSAGE |
    sed -e 's/^_DORVANEX_MESSAGE = "//' -e 's/"$//')
  # xprop writes a new line as \n and quotes with \".
  ls_assert_eq "$ERROR_TEXT" "$(printf '%b' "${message//\\\"/\"}")" "the words of $name's window"
  ls_read_rect "$ERROR_XID" || ls_fail "cannot read $name's window"
  width=$KS_W height=$KS_H
  local text_ink button_ink margin_ink
  text_ink=$(dark_share "$ERROR_SHOT" $((width - 32)) $((height - 80)) 16 16)
  button_ink=$(dark_share "$ERROR_SHOT" 60 20 $((width - 80)) $((height - 38)))
  margin_ink=$(dark_share "$ERROR_SHOT" "$width" 12 0 0)
  awk -v t="$text_ink" 'BEGIN { exit !(t > 0.03 && t < 0.5) }' || ls_fail "$name's text area is $text_ink dark"
  awk -v b="$button_ink" 'BEGIN { exit !(b > 0.02) }' || ls_fail "$name's button shows no label or border ($button_ink)"
  awk -v m="$margin_ink" 'BEGIN { exit !(m == 0) }' || ls_fail "$name's top margin is not blank ($margin_ink)"
}

close_and_check_exit() {
  local name=$1
  ls_exit_code "$ERROR_PID" 10
  ls_assert_eq 1 "$LS_EXIT_CODE" "the exit code of $name once its error window closed"
  ls_wait_for 5 "$name's window to go" bash -c '! xwininfo -id "$1" >/dev/null 2>&1' _ "$ERROR_XID" ||
    ls_fail "$name's window stays"
}

ls_start_display $wm
no_data=$(broken_copy no_data 'rm -rf data')
empty_library=$(broken_copy empty_library ': >data/app.so')

show_error no_data "$no_data"
check_error_window no_data "le dossier \"data\" est introuvable à côté de pelvorin ($no_data/data)."
no_data_shot=$ERROR_SHOT
ls_read_rect "$ERROR_XID"
xdotool mousemove --sync $((KS_X + KS_W - 16 - 20)) $((KS_Y + KS_H - 16 - 8)) click 1
close_and_check_exit no_data

show_error empty_library "$empty_library"
check_error_window empty_library "the file \"app.so\""
grep -qF "($empty_library/data/app.so)" <<<"$ERROR_TEXT" || ls_fail "the empty library's path is not named: $ERROR_TEXT"
# Other words, other pixels: the text drawn is the message, not a fixed picture.
[[ "$(compare -metric AE "$no_data_shot" "$ERROR_SHOT" null: 2>&1)" != 0 ]] ||
  ls_fail "the two error windows look the same"
# A click beside the button closes nothing.
ls_read_rect "$ERROR_XID"
xdotool mousemove --sync $((KS_X + 20)) $((KS_Y + KS_H - 20)) click 1
sleep 0.3
kill -0 "$ERROR_PID" 2>/dev/null || ls_fail "a click beside the button closed the window"
[[ -n "$wm" ]] && xdotool windowactivate --sync "$ERROR_XID" 2>/dev/null
xdotool key Escape
close_and_check_exit empty_library

if [[ -n "$wm" ]]; then
  # The window manager's close (openbox: Alt+F4) asks the window to close.
  show_error closed_by_wm "$no_data"
  xdotool windowactivate --sync "$ERROR_XID" 2>/dev/null
  xdotool key alt+F4
  close_and_check_exit closed_by_wm
fi

# A folder path of 4,044 characters: the window still fits the screen, its OK button on it. The
# path's middle gives way to "…" in the window; standard error keeps it whole.
long_dir=$LS_RUN_DIR/long
while ((${#long_dir} + 200 < 4039)); do long_dir+=/$(printf 'd%.0s' $(seq 199)); done
long_dir+=/$(printf 'e%.0s' $(seq $((4039 - ${#long_dir} - 1))))
mkdir -p "$long_dir" && cp "$DORVANEX_APP_DIR/pelvorin" "$long_dir/" || ls_fail "cannot prepare the long folder"
ls_assert_eq 4044 "$((${#long_dir} + 5))" "the length of the long folder's path with /data"
show_error long_path "$long_dir"
grep -qF "($long_dir/data)." <<<"$ERROR_TEXT" || ls_fail "standard error lacks the whole long path"
ls_read_rect "$ERROR_XID" || ls_fail "cannot read the long path's window"
ls_log "the long path's window: $KS_X $KS_Y ${KS_W}x$KS_H"
((KS_X >= 0 && KS_Y >= 0 && KS_X + KS_W <= 1280 && KS_Y + KS_H <= 1024)) ||
  ls_fail "the long path's window is at $KS_X $KS_Y ${KS_W}x$KS_H, not on the 1280 x 1024 screen"
long_message=$(xprop -id "$ERROR_XID" -notype -len 100000 _DORVANEX_MESSAGE)
grep -qF "(${long_dir:0:40}" <<<"$long_message" || ls_fail "the window's words lose the path's start: ${long_message:0:300}"
grep -qF "${long_dir: -20}/data)." <<<"$long_message" || ls_fail "the window's words lose the path's end"
grep -qF "…" <<<"$long_message" || ls_fail "the window's words show no ellipsis"
grep -qF "$long_dir" <<<"$long_message" && ls_fail "the window holds the whole long path"
button_ink=$(dark_share "$ERROR_SHOT" 60 20 $((KS_W - 80)) $((KS_H - 38)))
awk -v b="$button_ink" 'BEGIN { exit !(b > 0.02) }' || ls_fail "the long path's window shows no OK button ($button_ink)"
xdotool mousemove --sync $((KS_X + KS_W - 16 - 20)) $((KS_Y + KS_H - 16 - 8)) click 1
close_and_check_exit long_path

# No display: standard error only, at once.
env -u DISPLAY "$no_data/pelvorin" >"$LS_ARTIFACTS/no_display.out" 2>"$LS_ARTIFACTS/no_display.err" &
no_display_pid=$!
ls_exit_code "$no_display_pid" 10
ls_assert_eq 1 "$LS_EXIT_CODE" "the exit code without a display"
grep -qF "Dorvanex cannot start" "$LS_ARTIFACTS/no_display.err" ||
  ls_fail "no words on standard error without a display"
ls_pass
