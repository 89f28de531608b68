#!/usr/bin/env bash
# Our own definitions of the layer-shell, virtual-keyboard and data-control interfaces speak the
# compositor's wire: sway offers the globals, configures a 490 x 185 overlay layer surface as
# asked, takes a virtual keyboard's keymap and a data-control selection without a protocol error. The harness's seat devices work too.
source "$DORVANEX_E2E_DIR/linux/wayland/wayland_session.sh" "$@" || exit 1

ws_start_compositor
answer=$(ws_as_user "$DORVANEX_WAYLAND_SEAT_TOOL" protocols 2>"$WS_ARTIFACTS/protocols.log") ||
  ws_fail "the compositor refused our protocols: $(cat "$WS_ARTIFACTS/protocols.log")"
printf '%s\n' "$answer" >"$WS_ARTIFACTS/protocols.txt"
ws_log "compositor answered: $(tr '\n' ';' <<<"$answer")"

layer_version=$(sed -n 's/^zwlr_layer_shell_v1 //p' <<<"$answer")
keyboard_version=$(sed -n 's/^zwp_virtual_keyboard_manager_v1 //p' <<<"$answer")
[[ "$layer_version" =~ ^[1-4]$ ]] || ws_fail "layer-shell bound at version '$layer_version'"
ws_assert_eq 1 "$keyboard_version" "virtual-keyboard manager's version"
grep -qx 'layer surface configured 490x185' <<<"$answer" || ws_fail "the layer surface was not configured at 490x185"
grep -qx 'virtual keyboard keymap accepted' <<<"$answer" || ws_fail "the keymap was not accepted"
ws_assert_eq 1 "$(sed -n 's/^zwlr_data_control_manager_v1 //p' <<<"$answer")" "data-control manager's version"
grep -qx 'data-control selection accepted' <<<"$answer" || ws_fail "the data-control selection was not accepted"

# The seat has no pointer nor keyboard until the tool's devices exist.
ws_start_devices
seat=$(ws_swaymsg -t get_seats)
grep -q '"pointer"' <<<"$seat" || ws_fail "the seat has no pointer after the virtual pointer"
grep -q '"keyboard"' <<<"$seat" || ws_fail "the seat has no keyboard after the virtual keyboard"
ws_pass
