#include "x11/accessibility_bus_watch.h"

#include <cstdlib>
#include <cstring>

#include "x11/event_type.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {
namespace {

bool turnedOff() {
    const char* value = std::getenv("NO_AT_BRIDGE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

bool addressInEnvironment() {
    const char* value = std::getenv("AT_SPI_BUS_ADDRESS");
    return value != nullptr && *value != '\0';
}

}  // namespace

AccessibilityBusWatch::AccessibilityBusWatch(Connection& connection) : _connection(connection) {
    if (turnedOff()) {
        _bus = Bus::turnedOff;
        return;
    }
    if (addressInEnvironment()) {
        _bus = Bus::present;
        return;
    }
    xcb_connection_t* c = connection.get();
    _property = connection.atom("AT_SPI_BUS");
    if (_property == XCB_ATOM_NONE) return;
    // The mask goes on before the property is read: a bus announced in between is read or heard.
    const auto attributesCookie = xcb_get_window_attributes(c, connection.root());
    const auto attributes = takeReply(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    if (attributes != nullptr) {
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, connection.root(), XCB_CW_EVENT_MASK, &mask);
    }
    const auto property = takeReply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection.root(), _property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    if (property != nullptr && property->type != XCB_ATOM_NONE) _bus = Bus::present;
}

bool AccessibilityBusWatch::busAppeared(const xcb_generic_event_t& event) {
    if (_bus != Bus::absent || eventType(event) != XCB_PROPERTY_NOTIFY) return false;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (notify.window != _connection.root() || notify.atom != _property || notify.state != XCB_PROPERTY_NEW_VALUE) {
        return false;
    }
    _bus = Bus::present;
    return true;
}

}  // namespace x11
