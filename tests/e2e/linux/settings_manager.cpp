// A settings manager as a desktop runs one, for the whole-program tests: it owns the screen's
// XSETTINGS selection and publishes "Net/ThemeName" (the GTK theme) as the first line of its
// standard input says, then again for every further line, until the input ends.
//
//   settings_manager < fifo        # each line: a theme's name, e.g. HighContrastInverse
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
}

void card16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
}
void card32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void padded(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    while (out.size() % 4 != 0) out.push_back(0);
}

// The property with one string setting, least significant byte first.
std::vector<std::uint8_t> settings(const std::string& theme, std::uint32_t serial) {
    std::vector<std::uint8_t> out = {0, 0, 0, 0};
    card32(out, serial);
    card32(out, 1);
    const std::string name = "Net/ThemeName";
    out.insert(out.end(), {1, 0});  // a string
    card16(out, static_cast<std::uint16_t>(name.size()));
    padded(out, name);
    card32(out, serial);
    card32(out, static_cast<std::uint32_t>(theme.size()));
    padded(out, theme);
    return out;
}

}  // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "settings_manager: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = atom(c, "_XSETTINGS_SETTINGS");
    const xcb_atom_t selection = atom(c, "_XSETTINGS_S" + std::to_string(screenNumber));

    std::string theme;
    std::uint32_t serial = 0;
    bool owning = false;
    while (std::getline(std::cin, theme)) {
        const std::vector<std::uint8_t> data = settings(theme, ++serial);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, property, 8,
                            static_cast<std::uint32_t>(data.size()), data.data());
        if (!owning) {
            // The settings first, then the selection and the MANAGER message, as the protocol asks.
            xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = root;
            message.type = atom(c, "MANAGER");
            message.data.data32[0] = XCB_CURRENT_TIME;
            message.data.data32[1] = selection;
            message.data.data32[2] = window;
            xcb_send_event(c, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&message));
            owning = true;
        }
        xcb_flush(c);
        std::printf("published %s\n", theme.c_str());
        std::fflush(stdout);
    }
    xcb_disconnect(c);
    return 0;
}
