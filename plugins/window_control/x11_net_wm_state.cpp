#include "x11_net_wm_state.h"

#include <algorithm>
#include <cstdlib>

#include "x11/x11_connection.h"

namespace plugins {
namespace {

constexpr std::uint32_t stateRemove = 0;
constexpr std::uint32_t stateAdd = 1;
constexpr std::uint32_t sourceApplication = 1;

std::vector<xcb_atom_t> atomProperty(x11::Connection& connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type) {
    xcb_connection_t* c = connection.get();
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr);
    std::vector<xcb_atom_t> values;
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

}  // namespace

std::vector<xcb_atom_t> X11NetWmState::read() const {
    return atomProperty(_connection, _window, _connection.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
}

bool X11NetWmState::has(const char* state) const {
    const std::vector<xcb_atom_t> states = read();
    return std::find(states.begin(), states.end(), _connection.atom(state)) != states.end();
}

void X11NetWmState::write(const std::vector<xcb_atom_t>& states) const {
    xcb_change_property(_connection.get(), XCB_PROP_MODE_REPLACE, _window, _connection.atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()), states.data());
}

void X11NetWmState::set(bool on, const char* state, const char* secondState) {
    const xcb_atom_t first = _connection.atom(state);
    const xcb_atom_t second = secondState != nullptr ? _connection.atom(secondState) : xcb_atom_t{XCB_ATOM_NONE};
    if (mapped() && windowManagerRuns()) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = _window;
        message.type = _connection.atom("_NET_WM_STATE");
        message.data.data32[0] = on ? stateAdd : stateRemove;
        message.data.data32[1] = first;
        message.data.data32[2] = second;
        message.data.data32[3] = sourceApplication;
        xcb_send_event(_connection.get(), 0, _connection.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        return;
    }
    // Unmapped, or nobody manages the window: the property is the state.
    std::vector<xcb_atom_t> states = read();
    for (xcb_atom_t atom : {first, second}) {
        if (atom == XCB_ATOM_NONE) continue;
        const bool present = std::find(states.begin(), states.end(), atom) != states.end();
        if (on && !present) states.push_back(atom);
        if (!on && present) std::erase(states, atom);
    }
    write(states);
}

bool X11NetWmState::windowManagerRuns() const {
    const xcb_atom_t check = _connection.atom("_NET_SUPPORTING_WM_CHECK");
    const std::vector<xcb_atom_t> windows = atomProperty(_connection, _connection.root(), check, XCB_ATOM_WINDOW);
    if (windows.empty()) return false;
    // A crashed manager leaves its property behind: its check window must name itself.
    const std::vector<xcb_atom_t> self = atomProperty(_connection, windows[0], check, XCB_ATOM_WINDOW);
    return !self.empty() && self[0] == windows[0];
}

bool X11NetWmState::windowManagerSupports(const char* atom) const {
    if (!windowManagerRuns()) return false;
    const std::vector<xcb_atom_t> supported =
        atomProperty(_connection, _connection.root(), _connection.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), _connection.atom(atom)) != supported.end();
}

bool X11NetWmState::mapped() const {
    xcb_connection_t* c = _connection.get();
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, _window), nullptr);
    const bool mapped = attributes != nullptr && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return mapped;
}

}  // namespace plugins
