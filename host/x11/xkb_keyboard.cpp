#include "xkb_keyboard.h"

#include <xkbcommon/xkbcommon-x11.h>

#include "xcb_xkb.h"

common::Result<XkbKeyboard, std::string> setUpXkbKeyboard(xcb_connection_t* connection) {
    XkbKeyboard keyboard;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &keyboard.eventBase,
                                     nullptr)) {
        return common::Unexpected("the X server has no usable XKEYBOARD extension: the keyboard layout cannot be read");
    }
    keyboard.deviceId = xkb_x11_get_core_keyboard_device_id(connection);
    if (keyboard.deviceId < 0) {
        return common::Unexpected("the X server names no core keyboard");
    }
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                   XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                   XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                   XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    xcb_xkb_select_events_aux(connection, static_cast<xcb_xkb_device_spec_t>(keyboard.deviceId), events, 0, events,
                              mapParts, mapParts, &details);
    return keyboard;
}
