// An event's type without the bit that marks it as sent by another client (SendEvent).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace x11 {

inline std::uint8_t eventType(const xcb_generic_event_t& event) {
    return static_cast<std::uint8_t>(event.response_type & ~0x80);
}

}  // namespace x11
