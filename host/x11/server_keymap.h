// The X server's keyboard map as what types keys with XTest reads it (the Ctrl+V injection and the
// letters' own keys): the keymap (xkbcommon) and the core modifier map, read again after each
// keyboard-mapping change; the keycodes that have no symbols; and keystrokes typed with the
// modifiers the user holds lifted out of them.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

struct xkb_context;
struct xkb_keymap;

// Single-threaded, on the host's loop; `connection` is the host's and outlives this object, and
// this object outlives its users.
class ServerKeymap {
public:
    // Fails with the reason when the server lacks XTest or XKB, or its map cannot be read.
    static common::Result<std::unique_ptr<ServerKeymap>, std::string> create(xcb_connection_t* connection);
    ~ServerKeymap();
    ServerKeymap(const ServerKeymap&) = delete;
    ServerKeymap& operator=(const ServerKeymap&) = delete;

    // Keyboard-mapping changes (the core MappingNotify, XKB's NewKeyboard and MapNotify): the map
    // is read again at the next refresh, unless the last read began after the server sent the
    // event (our own changes, read at once, come back that way). True when the event was one of them.
    bool handleEvent(const xcb_generic_event_t* event);
    // The same for a change of our own whose events have not come yet.
    void markStale() { _stale = true; }
    // The same for someone else's change that the server shows and whose events have not come yet.
    void markChanged() { _stale = _changeHeard = true; }
    // Whether a keyboard-mapping event since the last read says the map changed (someone else's
    // change, or ours not read since): what we bound may be gone.
    bool changeHeard() const { return _changeHeard; }
    // Reads the map again when a change made it stale. False when it cannot be read; the map last
    // read then stays, and the next refresh tries again.
    bool refresh();
    // Reads the map now: the server applies our requests before it answers the reads.
    bool reload();
    // How many times the map has been read: a user that compares it with the count it last saw
    // knows whether the map changed meanwhile, whoever read it.
    std::uint64_t readCount() const { return _readCount; }

    xcb_connection_t* connection() const { return _connection; }
    std::int32_t deviceId() const { return _deviceId; }
    // The map as last read.
    xkb_keymap* keymap() const { return _keymap; }

    // The keycodes of the server's range that have no symbols in the map as last read, from the
    // top: high keycodes are the ones real keyboards send least.
    std::vector<xcb_keycode_t> spareKeycodes() const;
    // A key that sets `modifier` (a row of the core modifier map, XCB_MAP_INDEX_SHIFT…) and toggles
    // no lock, the one whose first symbol is `preferred` where there is one; 0 when none does.
    xcb_keycode_t modifierKey(xcb_map_index_t modifier, std::uint32_t preferred) const;

    // Holds the server grabbed, so that no other client's request (a new layout, someone else's
    // binding) comes between what this client reads and what it sends next; nested holds share
    // the one grab, which ends with the outermost.
    void grabServer();
    void ungrabServer();
    // Whether `keycode` gives `keysym` at `level` in the server's map now: one round trip. Under a
    // grab the answer holds for the keys pressed before its end.
    bool keyGivesNow(xcb_keycode_t keycode, std::uint32_t level, std::uint32_t keysym) const;

    // Presses and releases `keycode` through XTest, with `modifier` held around it unless it is 0.
    void tapKey(xcb_keycode_t keycode, xcb_keycode_t modifier = 0) const;
    // Runs `keystroke` with the modifier keys that `keys` (a QueryKeymap reply) shows held released
    // before and pressed again after, so that the target sees the keystroke's own modifiers alone;
    // keys that toggle a lock stay as they are. Then sends it all.
    void withHeldModifiersLifted(const xcb_query_keymap_reply_t& keys, const std::function<void()>& keystroke) const;

private:
    ServerKeymap(xcb_connection_t* connection, std::int32_t deviceId, std::uint8_t xkbEventBase)
        : _connection(connection), _deviceId(deviceId), _xkbEventBase(xkbEventBase) {}

    // Whether pressing `keycode` again would toggle a lock (Caps, Num, group locks…).
    bool isLockKey(xcb_keycode_t keycode) const;
    void fakeKey(std::uint8_t type, xcb_keycode_t keycode) const;

    xcb_connection_t* _connection;
    std::int32_t _deviceId;
    std::uint8_t _xkbEventBase;
    xkb_context* _context = nullptr;
    xkb_keymap* _keymap = nullptr;
    bool _stale = true;
    bool _changeHeard = false;
    std::uint64_t _readCount = 0;
    // The sequence number of the last read's first request: events the server sent before it
    // handled that request carry lower numbers.
    std::uint32_t _readFrom = 0;
    // The keycodes of each of the eight modifiers, as the core modifier map gives them.
    std::vector<xcb_keycode_t> _modifierKeys;
    int _keycodesPerModifier = 0;
    int _grabs = 0;
};

// A server grab held for a scope (ServerKeymap::grabServer); its end sends what was asked.
class ServerGrab {
public:
    explicit ServerGrab(ServerKeymap& keymap) : _keymap(keymap) { _keymap.grabServer(); }
    ~ServerGrab() { _keymap.ungrabServer(); }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    ServerKeymap& _keymap;
};
