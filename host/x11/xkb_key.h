// One key of the server's XKB map as its requests carry it (the key's symbols with their type per
// group, and which of its components are explicit), read and written a run of keycodes at a time:
// one SetMap changes every key it names, so the keys between the ones that change are sent back as
// they were read.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "xcb_xkb.h"

struct XkbKey {
    std::array<std::uint8_t, 4> types{};  // the key type of each group (an index into the map's types)
    std::uint8_t groupInfo = 0;           // the number of groups (low four bits) and how groups wrap
    std::uint8_t width = 0;               // levels per group
    std::vector<std::uint32_t> syms;      // width × groups keysyms
    std::uint8_t explicitComponents = 0;  // XCB_XKB_EXPLICIT_*
    bool operator==(const XkbKey&) const = default;

    // A keycode with no symbols: what a layout leaves spare.
    bool spare() const { return (groupInfo & 0x0f) == 0; }
};

// A key that gives `lower` on its first level and `upper` on its second in one group, which every
// active group wraps to. Its type is ALPHABETIC and explicit: from the symbols alone the server
// would choose one that leaves Lock to the client, which then writes é as É under Caps Lock.
XkbKey letterPairKey(std::uint32_t lower, std::uint32_t upper);

// Asks for keys first..last of `device`; readXkbKeys takes the answer (every key of the run, in
// order), nothing when the server gave none. Split so that other requests share the round trip.
xcb_xkb_get_map_cookie_t requestXkbKeys(xcb_connection_t* connection, std::int32_t device, xcb_keycode_t first,
                                        xcb_keycode_t last);
std::optional<std::vector<XkbKey>> readXkbKeys(xcb_connection_t* connection, xcb_xkb_get_map_cookie_t cookie);

// One SetMap that gives keys first..first + keys.size() - 1 of `device` these descriptions. Every
// client hears of it once; nothing is sent for an empty run.
void writeXkbKeys(xcb_connection_t* connection, std::int32_t device, xcb_keycode_t first,
                  const std::vector<XkbKey>& keys);
