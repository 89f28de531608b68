/*
 * Opens the display, finds its default screen and answers atom lookups from two caches, one by
 * name and one by atom. A lookup goes to the server only on a cache miss, and only successful
 * answers are stored, so a failed one is asked again next time. Separately, time stamps picked
 * from events are kept as the latest known server time.
 */
#include "x11/x11_connection.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace x11 {

common::Result<std::unique_ptr<Connection>, std::string> Connection::open(const char* display) {
    const char* name = display != nullptr ? display : std::getenv("DISPLAY");
    const std::string shown = name != nullptr && *name != '\0' ? name : "(DISPLAY is not set)";
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(name, &screenNumber);
    // xcb_connect reports failure through an error object rather than null, and that object must
    // be released with xcb_disconnect too.
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr) xcb_disconnect(connection);
        return common::Unexpected("cannot open the X display " + shown);
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen the display name selects. With 2 screens, number 1 takes one step and
    // leaves rem at 1; number 2 runs out at rem 0 and is refused below.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0 || screens.data == nullptr) {
        xcb_disconnect(connection);
        return common::Unexpected("the X display " + shown + " has no screen " + std::to_string(screenNumber));
    }
    // The Connection owns the xcb connection from here; the failure paths above had to disconnect
    // by themselves.
    return std::unique_ptr<Connection>(new Connection(connection, screens.data, screenNumber));
}

Connection::~Connection() { xcb_disconnect(_connection); }

xcb_atom_t Connection::atom(std::string_view name) {
    const std::string key(name);
    if (auto found = _atoms.find(key); found != _atoms.end()) return found->second;
    const auto reply = takeReply(xcb_intern_atom_reply(
        _connection, xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(key.size()), key.data()), nullptr));
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    if (atom != XCB_ATOM_NONE) _atoms.emplace(key, atom);
    return atom;
}

void Connection::internAtoms(std::span<const std::string_view> names) {
    std::vector<std::pair<std::string, xcb_intern_atom_cookie_t>> asked;
    asked.reserve(names.size());
    for (const std::string_view name : names) {
        std::string key(name);
        if (_atoms.contains(key)) continue;
        // A name repeated within the list is not in _atoms yet, as answers are stored only in the
        // second loop. So A, B, A sends two requests.
        const bool twice = std::any_of(asked.begin(), asked.end(), [&](const auto& a) { return a.first == key; });
        if (twice) continue;
        const auto cookie = xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(key.size()), key.data());
        asked.emplace_back(std::move(key), cookie);
    }
    // Reading starts only after the last request was made: the first wait sends them all, so many
    // names cost about one round trip instead of one each.
    for (auto& [name, cookie] : asked) {
        const auto reply = takeReply(xcb_intern_atom_reply(_connection, cookie, nullptr));
        if (reply != nullptr && reply->atom != XCB_ATOM_NONE) _atoms.emplace(std::move(name), reply->atom);
    }
}

void Connection::prefetchExtensions(std::initializer_list<xcb_extension_t*> extensions) const {
    for (xcb_extension_t* extension : extensions) xcb_prefetch_extension_data(_connection, extension);
}

std::string Connection::atomName(xcb_atom_t atom) {
    if (auto found = _names.find(atom); found != _names.end()) return found->second;
    const auto reply = takeReply(xcb_get_atom_name_reply(_connection, xcb_get_atom_name(_connection, atom), nullptr));
    if (reply == nullptr) return {};
    // The name in the reply is not null-terminated, so its length must be passed.
    std::string name(xcb_get_atom_name_name(reply.get()),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    _names.emplace(atom, name);
    return name;
}

void Connection::noteTime(xcb_timestamp_t time) {
    // XCB_CURRENT_TIME is a placeholder, not a clock reading, and must not replace a real time
    // seen earlier.
    if (time != XCB_CURRENT_TIME) _lastTime = time;
}

void Connection::noteEventTime(const xcb_generic_event_t& event) {
    switch (eventType(event)) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
            // The input events share their layout up to the time stamp.
            noteTime(reinterpret_cast<const xcb_button_press_event_t&>(event).time);
            break;
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            noteTime(reinterpret_cast<const xcb_enter_notify_event_t&>(event).time);
            break;
        case XCB_PROPERTY_NOTIFY:
            noteTime(reinterpret_cast<const xcb_property_notify_event_t&>(event).time);
            break;
        default:
            break;
    }
}

}  // namespace x11
