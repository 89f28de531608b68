/*
 * Reads and changes the window's state flags through X properties and client messages. Nothing is
 * cached: each query asks the server again, so an answer holds only for that moment. A change
 * first finds out whether the window is mapped and a live window manager runs, and from that
 * either sends a request or edits the property itself. A request is only asked for, so a read
 * straight after it may still give the old flags.
 */
#include "x11_net_wm_state.h"

#include <algorithm>

#include "x11/client_message.h"
#include "x11/window_property.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace plugins {
namespace {

constexpr std::uint32_t stateRemove = 0;
constexpr std::uint32_t stateAdd = 1;
constexpr std::uint32_t sourceApplication = 1;
constexpr std::uint32_t iconicState = 3;  // WM_STATE's and WM_CHANGE_STATE's IconicState

}  // namespace

std::vector<xcb_atom_t> X11NetWmState::read() const {
    return x11::read32BitProperty(_connection, _window, _connection.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
}

bool X11NetWmState::has(const char* state) const {
    const std::vector<xcb_atom_t> states = read();
    return std::find(states.begin(), states.end(), _connection.atom(state)) != states.end();
}

// Replaces the whole property, so the caller passes the complete list, not only the changed flags.
// With format 32 the length counts atoms, not bytes.
void X11NetWmState::write(const std::vector<xcb_atom_t>& states) const {
    xcb_change_property(_connection.get(), XCB_PROP_MODE_REPLACE, _window, _connection.atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()), states.data());
}

// With a manager, both flags travel in one message: adding A and B sends {1, A, B, 1, 0}, and a
// missing second flag goes as 0.
void X11NetWmState::set(bool on, const char* state, const char* secondState) {
    const xcb_atom_t first = _connection.atom(state);
    const xcb_atom_t second = secondState != nullptr ? _connection.atom(secondState) : xcb_atom_t{XCB_ATOM_NONE};
    if (mapped() && windowManagerRuns()) {
        x11::sendToWindowManager(_connection, _window, _connection.atom("_NET_WM_STATE"),
                                 {on ? stateAdd : stateRemove, first, second, sourceApplication, 0});
        return;
    }
    // Unmapped, or nobody manages the window: the property is the state.
    std::vector<xcb_atom_t> states = read();
    // Atoms already in the property and not named here survive. Adding A and B to {A, C} gives {A,
    // C, B}.
    for (xcb_atom_t atom : {first, second}) {
        if (atom == XCB_ATOM_NONE) continue;
        const bool present = std::find(states.begin(), states.end(), atom) != states.end();
        if (on && !present) states.push_back(atom);
        if (!on && present) std::erase(states, atom);
    }
    write(states);
}

// WM_STATE is both the property's name and its type. The state is its first item; an empty read
// counts as not minimised.
bool X11NetWmState::iconic() const {
    const xcb_atom_t wmState = _connection.atom("WM_STATE");
    const std::vector<std::uint32_t> state = x11::read32BitProperty(_connection, _window, wmState, wmState);
    return !state.empty() && state[0] == iconicState;
}

void X11NetWmState::iconify() {
    x11::sendToWindowManager(_connection, _window, _connection.atom("WM_CHANGE_STATE"), {iconicState, 0, 0, 0, 0});
}

// Follows the check property from the root to a window, then from that window to itself: if the
// root names W, W must name W too.
bool X11NetWmState::windowManagerRuns() const {
    const xcb_atom_t check = _connection.atom("_NET_SUPPORTING_WM_CHECK");
    const std::vector<xcb_window_t> windows =
        x11::read32BitProperty(_connection, _connection.root(), check, XCB_ATOM_WINDOW);
    if (windows.empty()) return false;
    // A crashed manager leaves its property behind: its check window must name itself.
    const std::vector<xcb_window_t> self = x11::read32BitProperty(_connection, windows[0], check, XCB_ATOM_WINDOW);
    return !self.empty() && self[0] == windows[0];
}

// The list is believed only after the manager proves alive, since it too is a root property that
// can outlast its writer.
bool X11NetWmState::windowManagerSupports(const char* atom) const {
    if (!windowManagerRuns()) return false;
    const std::vector<xcb_atom_t> supported =
        x11::read32BitProperty(_connection, _connection.root(), _connection.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), _connection.atom(atom)) != supported.end();
}

// A window mapped inside an unmapped parent (unviewable) counts as mapped. Without a reply the
// answer is false, which sends set() down the property path.
bool X11NetWmState::mapped() const {
    xcb_connection_t* c = _connection.get();
    const auto attributes =
        x11::takeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, _window), nullptr));
    return attributes != nullptr && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

}  // namespace plugins
