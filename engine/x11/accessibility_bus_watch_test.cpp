// The look for an accessibility bus on a private Xvfb, with the launcher's announcement (the
// root window's AT_SPI_BUS) written by another client, as at-spi-bus-launcher writes it.
#include "x11/accessibility_bus_watch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "x11/testing/private_xvfb.h"
#include "x11/testing/test_client.h"
#include "x11/testing/tool_run.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {
namespace {

using namespace std::chrono_literals;
using Bus = AccessibilityBusWatch::Bus;

// The launcher's side, on a connection of its own.
class Launcher {
public:
    explicit Launcher(const std::string& display) : _c(xcb_connect(display.c_str(), nullptr)) {
        _root = xcb_setup_roots_iterator(xcb_get_setup(_c)).data->root;
    }
    ~Launcher() { xcb_disconnect(_c); }
    void setProperty(const char* name, const std::string& value) {
        xcb_change_property(_c, XCB_PROP_MODE_REPLACE, _root, testing::intern(_c, name), XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(value.size()), value.data());
        xcb_aux_sync();
    }
    void deleteProperty(const char* name) {
        xcb_delete_property(_c, _root, testing::intern(_c, name));
        xcb_aux_sync();
    }

private:
    void xcb_aux_sync() { takeReply(xcb_get_input_focus_reply(_c, xcb_get_input_focus(_c), nullptr)); }
    xcb_connection_t* _c;
    xcb_window_t _root;
};

class AccessibilityBusWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        unsetenv("NO_AT_BRIDGE");
        unsetenv("AT_SPI_BUS_ADDRESS");
        auto opened = Connection::open(_xvfb.display().c_str());
        ASSERT_TRUE(opened.ok()) << opened.error();
        _connection = std::move(opened).value();
        _launcher = std::make_unique<Launcher>(_xvfb.display());
    }
    void TearDown() override {
        unsetenv("NO_AT_BRIDGE");
        unsetenv("AT_SPI_BUS_ADDRESS");
    }
    // Serves the keyboard's connection for `wait`; how many events announced the bus.
    int announcements(AccessibilityBusWatch& watch, std::chrono::milliseconds wait = 300ms) {
        int count = 0;
        testing::serveEvents(
            _connection->get(), [&](const xcb_generic_event_t* event) { count += watch.busAppeared(*event) ? 1 : 0; },
            wait);
        return count;
    }
    std::uint32_t rootEventMask() {
        xcb_connection_t* c = _connection->get();
        const auto attributes =
            takeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, _connection->root()), nullptr));
        return attributes ? attributes->your_event_mask : 0;
    }

    testing::PrivateXvfb _xvfb;
    std::unique_ptr<Connection> _connection;
    std::unique_ptr<Launcher> _launcher;
};

TEST_F(AccessibilityBusWatchTest, FindsTheBusTheDisplayOrTheSessionAnnounces) {
    struct Case {
        const char* name;
        bool announced;          // AT_SPI_BUS on the root window
        const char* address;     // AT_SPI_BUS_ADDRESS, or nullptr
        const char* noAtBridge;  // NO_AT_BRIDGE, or nullptr
        Bus expected;
    };
    const Case cases[] = {
        {"nothing", false, nullptr, nullptr, Bus::absent},
        {"the launcher's property", true, nullptr, nullptr, Bus::present},
        {"the session's address", false, "unix:path=/run/user/0/at-spi/bus", nullptr, Bus::present},
        {"an empty address", false, "", nullptr, Bus::absent},
        {"turned off despite a bus", true, "unix:path=/run/user/0/at-spi/bus", "1", Bus::turnedOff},
        {"NO_AT_BRIDGE other than 1", true, nullptr, "0", Bus::present},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.announced) {
            _launcher->setProperty("AT_SPI_BUS", "unix:path=/tmp/at-spi-test");
        } else {
            _launcher->deleteProperty("AT_SPI_BUS");
        }
        c.address ? setenv("AT_SPI_BUS_ADDRESS", c.address, 1) : unsetenv("AT_SPI_BUS_ADDRESS");
        c.noAtBridge ? setenv("NO_AT_BRIDGE", c.noAtBridge, 1) : unsetenv("NO_AT_BRIDGE");
        AccessibilityBusWatch watch(*_connection);
        EXPECT_EQ(watch.bus(), c.expected);
    }
}

TEST_F(AccessibilityBusWatchTest, HearsTheBusComeOnceAndKeepsTheRootsOtherEvents) {
    xcb_connection_t* c = _connection->get();
    const std::uint32_t before = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, _connection->root(), XCB_CW_EVENT_MASK, &before);
    AccessibilityBusWatch watch(*_connection);
    ASSERT_EQ(watch.bus(), Bus::absent);
    EXPECT_EQ(rootEventMask(), before | XCB_EVENT_MASK_PROPERTY_CHANGE) << "what was selected stays selected";

    // Other properties of the root, and the bus's property going, announce nothing.
    _launcher->setProperty("RESOURCE_MANAGER", "Xft.dpi:\t96\n");
    _launcher->deleteProperty("AT_SPI_BUS");
    EXPECT_EQ(announcements(watch), 0);
    EXPECT_EQ(watch.bus(), Bus::absent);

    _launcher->setProperty("AT_SPI_BUS", "unix:path=/tmp/at-spi-test");
    _launcher->setProperty("AT_SPI_BUS", "unix:path=/tmp/at-spi-again");
    EXPECT_EQ(announcements(watch), 1) << "the bus comes once";
    EXPECT_EQ(watch.bus(), Bus::present);
}

}  // namespace
}  // namespace x11
