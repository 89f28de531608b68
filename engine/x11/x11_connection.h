// The host's one connection to the X server: the default screen, atoms looked up by name once,
// and the latest server time seen in an event (a window manager's messages carry one).
#pragma once

#include <xcb/xcb.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/result.h"

namespace x11 {

class Connection {
public:
    // `display` nullptr: $DISPLAY. The failure says which display could not be opened and why.
    static common::Result<std::unique_ptr<Connection>, std::string> open(const char* display = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return _connection; }
    xcb_screen_t* screen() const { return _screen; }
    xcb_window_t root() const { return _screen->root; }
    int screenNumber() const { return _screenNumber; }
    int fileDescriptor() const { return xcb_get_file_descriptor(_connection); }
    // The connection broke (server gone, protocol error that closed it).
    bool failed() const { return xcb_connection_has_error(_connection) != 0; }

    // Interned on first use and remembered; XCB_ATOM_NONE when the server refuses.
    xcb_atom_t atom(std::string_view name);
    // Interns every name not known yet with one wait for all (the requests go together, then the
    // answers are read), so that atom() finds them. What a start needs is asked for this way.
    void internAtoms(std::span<const std::string_view> names);
    // Asks the server about these extensions without waiting: the answer is there when one is used.
    void prefetchExtensions(std::initializer_list<xcb_extension_t*> extensions) const;
    // The name of an atom the server gave us (a monitor's name, for instance); empty on failure.
    // Remembered: an atom keeps its name for as long as the server runs.
    std::string atomName(xcb_atom_t atom);

    // Input and property events carry the server's clock; the latest one stands for "now".
    void noteTime(xcb_timestamp_t time);
    void noteEventTime(const xcb_generic_event_t& event);
    xcb_timestamp_t lastTime() const { return _lastTime; }

    void flush() const { xcb_flush(_connection); }

private:
    Connection(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber)
        : _connection(connection), _screen(screen), _screenNumber(screenNumber) {}

    xcb_connection_t* _connection;
    xcb_screen_t* _screen;
    int _screenNumber;
    std::unordered_map<std::string, xcb_atom_t> _atoms;
    std::unordered_map<xcb_atom_t, std::string> _names;
    xcb_timestamp_t _lastTime = XCB_CURRENT_TIME;
};

}  // namespace x11
