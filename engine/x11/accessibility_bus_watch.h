// Whether the display has an accessibility bus for the keyboard to be served on, and when one
// comes. at-spi2-core's launcher announces its bus as the root window's AT_SPI_BUS property when
// it starts the bus (for Xwayland too, through its session script), and a session may give the
// address in AT_SPI_BUS_ADDRESS; without either no assistive technology is listening, so the
// accessibility module and its libraries need not be loaded. NO_AT_BRIDGE=1 turns it all off,
// as for every toolkit.
#pragma once

#include <xcb/xcb.h>

namespace x11 {

class Connection;

class AccessibilityBusWatch {
public:
    enum class Bus { turnedOff, absent, present };

    // Looks once. While the bus is absent, the root window's property changes are heard (this
    // client's other events there are kept) so that busAppeared can tell when it comes.
    explicit AccessibilityBusWatch(Connection& connection);
    AccessibilityBusWatch(const AccessibilityBusWatch&) = delete;
    AccessibilityBusWatch& operator=(const AccessibilityBusWatch&) = delete;

    Bus bus() const { return _bus; }
    // True once, for the event that announces the bus while it was absent.
    bool busAppeared(const xcb_generic_event_t& event);

private:
    Connection& _connection;
    xcb_atom_t _property = XCB_ATOM_NONE;
    Bus _bus = Bus::absent;
};

}  // namespace x11
