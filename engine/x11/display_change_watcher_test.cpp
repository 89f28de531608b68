/*
 * Runs the watcher against a private X server and checks what it reports while the desktop around
 * it changes. Desktop plays the other side on a second connection: it writes the resource database
 * and starts, updates and ends settings managers. The fixture serves the watcher's own connection
 * until the expected change is reported or the wait runs out. Changes made after the watcher is
 * built reach it only as events, so a test first makes a change, then waits, and only then reads
 * the watcher's values.
 */
#include "x11/display_change_watcher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/high_contrast_schemes.h"
#include "x11/desktop_theme.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/settings_bytes.h"
#include "x11/testing/tool_run.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {
namespace {

using namespace std::chrono_literals;

// The XSETTINGS property of a manager that publishes only Xft/DPI (LSB first).
std::vector<std::uint8_t> settingsWithDpi(unsigned dpi) {
    // XSETTINGS carries Xft/DPI in 1024ths: 120 becomes 122880, or 0x0001E000, which the last four
    // bytes below hold as 00 E0 01 00.
    const std::uint32_t value = dpi * 1024;
    return {0,
            0,
            0,
            0,
            1,
            0,
            0,
            0,
            1,
            0,
            0,
            0,  // byte order, serial 1, one setting
            0,
            0,
            7,
            0,
            'X',
            'f',
            't',
            '/',
            'D',
            'P',
            'I',
            0,
            1,
            0,
            0,
            0,  // integer "Xft/DPI", serial 1
            static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24)};
}

// The desktop around the keyboard, on a connection of its own: the resource database and a
// settings manager that comes and goes.
class Desktop {
public:
    explicit Desktop(const std::string& display) : _c(xcb_connect(display.c_str(), nullptr)) {
        // The first screen's root, in keeping with the "_XSETTINGS_S0" selection that startManager
        // takes.
        _root = xcb_setup_roots_iterator(xcb_get_setup(_c)).data->root;
    }
    // Closing the connection also makes the server destroy the windows created on it, so a manager
    // that a test leaves running ends here.
    ~Desktop() { xcb_disconnect(_c); }

    // The 0 is only_if_exists: an atom that no client has interned yet is created, so the order in
    // which the two connections ask for it does not matter.
    xcb_atom_t atom(const char* name) {
        const auto reply =
            takeReply(xcb_intern_atom_reply(_c, xcb_intern_atom(_c, 0, std::strlen(name), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    // Replaces the whole property: a resource set earlier and missing from `text` is gone
    // afterwards.
    void setResources(const std::string& text) {
        xcb_change_property(_c, XCB_PROP_MODE_REPLACE, _root, atom("RESOURCE_MANAGER"), XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
        // Requests wait in xcb's buffer until flushed. Without this the test would wait on the
        // other connection for a change the server has not been told of.
        xcb_flush(_c);
    }
    // Starts a settings manager as the XSETTINGS protocol has it: settings, selection, MANAGER message.
    xcb_window_t startManager(const std::vector<std::uint8_t>& settings) {
        const xcb_window_t window = xcb_generate_id(_c);
        xcb_create_window(_c, XCB_COPY_FROM_PARENT, window, _root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // The settings are in place before the selection is taken, so whoever finds the new owner
        // can read them at once.
        publish(window, settings);
        const xcb_atom_t selection = atom("_XSETTINGS_S0");
        // Taking the selection from an earlier manager leaves that manager's window alive, which
        // lets a test replace one and end it later.
        xcb_set_selection_owner(_c, window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = _root;
        message.type = atom("MANAGER");
        message.data.data32[0] = XCB_CURRENT_TIME;
        // The watcher compares this field with its own selection atom and ignores a MANAGER
        // message that announces another one.
        message.data.data32[1] = selection;
        message.data.data32[2] = window;
        // The event mask picks the receivers: clients that selected structure events on the root,
        // as the watcher's constructor does.
        xcb_send_event(_c, 0, _root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&message));
        xcb_flush(_c);
        return window;
    }
    // Also used on a running manager: the watcher then gets a PropertyNotify for the owner's
    // window and rereads, with no MANAGER message involved.
    void publish(xcb_window_t manager, const std::vector<std::uint8_t>& settings) {
        const xcb_atom_t property = atom("_XSETTINGS_SETTINGS");
        xcb_change_property(_c, XCB_PROP_MODE_REPLACE, manager, property, property, 8,
                            static_cast<std::uint32_t>(settings.size()), settings.data());
        xcb_flush(_c);
    }
    // The server drops a selection whose owner window is destroyed, so the watcher finds no owner
    // afterwards unless a successor has taken over.
    void endManager(xcb_window_t manager) {
        xcb_destroy_window(_c, manager);
        xcb_flush(_c);
    }

private:
    xcb_connection_t* _c;
    xcb_window_t _root;
};

class DisplayChangeWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        // xrandr is run without a display argument and takes its server from this variable.
        setenv("DISPLAY", _xvfb.display().c_str(), 1);
        auto opened = Connection::open(_xvfb.display().c_str());
        ASSERT_TRUE(opened.ok()) << opened.error();
        _connection = std::move(opened).value();
    }

    // Serves the keyboard's connection until the watcher tells of a change of `what`, or `wait`
    // passes (a change that must not come is given a second).
    bool changed(DisplayChangeWatcher& watcher, bool DisplayChangeWatcher::Changes::*what,
                 std::chrono::milliseconds wait = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() < deadline) {
            // handleEvent stands before `|| seen` on purpose: it has to run for each event, also
            // after a hit, or the watcher would miss events and keep stale state. The `|| seen`
            // keeps a hit when a later event in the same round reports nothing.
            testing::serveEvents(
                _connection->get(),
                [&](const xcb_generic_event_t* event) { seen = (watcher.handleEvent(*event).*what) || seen; }, 100ms);
        }
        return seen;
    }
    bool dpiChanged(DisplayChangeWatcher& watcher) { return changed(watcher, &DisplayChangeWatcher::Changes::dpi); }
    // Passes only after the whole second has gone by, which is why its wait is shorter than the
    // default.
    bool dpiStays(DisplayChangeWatcher& watcher) { return !changed(watcher, &DisplayChangeWatcher::Changes::dpi, 1s); }

    // Declared before the connection, so it is destroyed after it: the server outlives its client.
    testing::PrivateXvfb _xvfb;
    std::unique_ptr<Connection> _connection;
};

TEST_F(DisplayChangeWatcherTest, FollowsXftDpiAndTheSettingsManagerAsTheyChange) {
    Desktop desktop(_xvfb.display());
    DisplayChangeWatcher watcher(*_connection);
    // With neither a resource nor a settings manager to name a DPI, it is 96.
    EXPECT_EQ(watcher.dpi(), 96u);

    desktop.setResources("Xcursor.size:\t24\nXft.dpi:\t144\n");
    ASSERT_TRUE(dpiChanged(watcher)) << "xrdb -merge of Xft.dpi 144";
    EXPECT_EQ(watcher.dpi(), 144u);

    // A settings manager starts: its Xft/DPI comes before the resource database's.
    const xcb_window_t manager = desktop.startManager(settingsWithDpi(120));
    ASSERT_TRUE(dpiChanged(watcher)) << "a settings manager with 120";
    EXPECT_EQ(watcher.dpi(), 120u);

    desktop.publish(manager, settingsWithDpi(192));
    ASSERT_TRUE(dpiChanged(watcher)) << "the manager's new Xft/DPI";
    EXPECT_EQ(watcher.dpi(), 192u);

    // The resource database changes under the manager: nothing follows.
    desktop.setResources("Xft.dpi:\t96\n");
    // The rewrite does make the watcher reread, but the manager's 192 still wins, so rereadDpi
    // sees the same value before and after. The 96 written here is what the later steps fall back
    // to.
    EXPECT_TRUE(dpiStays(watcher));
    EXPECT_EQ(watcher.dpi(), 192u);

    // Settings that break the format are no settings: the resource database's DPI again.
    std::vector<std::uint8_t> broken = settingsWithDpi(144);
    // Cuts the last byte of the value, so the property announces an integer it does not hold in
    // full.
    broken.pop_back();
    desktop.publish(manager, broken);
    ASSERT_TRUE(dpiChanged(watcher)) << "a malformed property";
    EXPECT_EQ(watcher.dpi(), 96u);
    desktop.publish(manager, settingsWithDpi(144));
    ASSERT_TRUE(dpiChanged(watcher)) << "well-formed again";
    EXPECT_EQ(watcher.dpi(), 144u);

    // Replaced by another manager, then ended: each owner's settings count in turn.
    const xcb_window_t successor = desktop.startManager(settingsWithDpi(168));
    ASSERT_TRUE(dpiChanged(watcher)) << "a second manager";
    EXPECT_EQ(watcher.dpi(), 168u);
    desktop.endManager(manager);  // the old one's end changes nothing
    // The watcher already follows the successor's window, so the DestroyNotify of the old one does
    // not match its owner.
    EXPECT_TRUE(dpiStays(watcher));
    desktop.endManager(successor);
    ASSERT_TRUE(dpiChanged(watcher)) << "the manager ended";
    EXPECT_EQ(watcher.dpi(), 96u);
}

// The settings manager's theme: a high-contrast one asks for its scheme as it is chosen, the
// usual theme or the manager's end for none; the DPI is left as it is.
TEST_F(DisplayChangeWatcherTest, FollowsTheSettingsManagersHighContrastTheme) {
    Desktop desktop(_xvfb.display());
    // Xft/DPI is the same in each variant, so that only the colours can differ.
    const auto theme = [](const char* name) {
        return testing::SettingsBytes().integer("Xft/DPI", 96 * 1024).string("Net/ThemeName", name).done();
    };
    const xcb_window_t manager = desktop.startManager(theme("HighContrast"));
    // Built after the manager has started, so the scheme comes from the constructor's own reading
    // and not from an event.
    DisplayChangeWatcher watcher(*_connection);
    EXPECT_TRUE(sameColors(watcher.systemColors(), runtime::highContrastWhite)) << "at start";
    const auto colorsChanged = [&] { return changed(watcher, &DisplayChangeWatcher::Changes::colors); };

    desktop.publish(manager, theme("HighContrastInverse"));
    ASSERT_TRUE(colorsChanged()) << "HighContrastInverse";
    EXPECT_TRUE(sameColors(watcher.systemColors(), runtime::highContrastBlack));
    desktop.publish(manager, theme("Adwaita"));
    ASSERT_TRUE(colorsChanged()) << "Adwaita";
    EXPECT_EQ(watcher.systemColors().highContrast, 0);
    // The name changes but both themes give no high contrast, and sameColors keeps rereadColors
    // from reporting it.
    desktop.publish(manager, theme("Adwaita-dark"));
    EXPECT_FALSE(changed(watcher, &DisplayChangeWatcher::Changes::colors, 1s)) << "another usual theme";

    desktop.publish(manager, theme("HighContrast"));
    ASSERT_TRUE(colorsChanged());
    desktop.endManager(manager);
    ASSERT_TRUE(colorsChanged()) << "the manager ended";
    EXPECT_EQ(watcher.systemColors().highContrast, 0);
    EXPECT_EQ(watcher.dpi(), 96u);
}

// 4800 (for 48), 960 (for 96) and 1 are no screen's: the keyboard stays at the last plausible
// DPI, and each value is said once on standard error however often the desktop rewrites it.
TEST_F(DisplayChangeWatcherTest, IgnoresADpiNoScreenHasAndKeepsTheLastPlausibleOne) {
    Desktop desktop(_xvfb.display());
    // Written before the watcher exists, so that an implausible value is met at its first reading,
    // with no earlier plausible one to keep.
    desktop.setResources("Xft.dpi:\t4800\n");
    ::testing::internal::CaptureStderr();
    DisplayChangeWatcher watcher(*_connection);
    EXPECT_EQ(watcher.dpi(), 96u) << "Xft.dpi 4800 at start";

    desktop.setResources("Xft.dpi:\t144\n");
    ASSERT_TRUE(dpiChanged(watcher)) << "Xft.dpi 144";
    desktop.setResources("Xft.dpi:\t960\n");
    EXPECT_TRUE(dpiStays(watcher)) << "Xft.dpi 960";
    // The text is new but the DPI is not: the property is read again, and no second line about 960
    // may appear.
    desktop.setResources("Xcursor.size:\t24\nXft.dpi:\t960\n");
    EXPECT_TRUE(dpiStays(watcher)) << "another resource beside Xft.dpi 960";
    desktop.setResources("Xft.dpi:\t1\n");
    EXPECT_TRUE(dpiStays(watcher)) << "Xft.dpi 1";
    EXPECT_EQ(watcher.dpi(), 144u);

    // 480 is five times 96 and still counts as plausible, unlike the 960 above.
    const xcb_window_t manager = desktop.startManager(settingsWithDpi(480));
    ASSERT_TRUE(dpiChanged(watcher)) << "a settings manager at 500 %";
    EXPECT_EQ(watcher.dpi(), 480u);
    desktop.publish(manager, settingsWithDpi(2400));
    EXPECT_TRUE(dpiStays(watcher)) << "Xft/DPI 2400";
    EXPECT_EQ(watcher.dpi(), 480u);
    desktop.endManager(manager);
    EXPECT_TRUE(dpiStays(watcher)) << "the manager ended: the resource database's Xft.dpi 1 again";
    // The fallback to the resource database meets the 1 a second time; the DPI stays, and the
    // count below shows that it is not reported again.
    EXPECT_EQ(watcher.dpi(), 480u);

    const std::string said = ::testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        // The search resumes one character after each match, so a text that occurs twice counts
        // twice; for "\n" the result is the number of lines.
        for (std::size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("pelvorin: Xft.dpi 4800 is ignored"), 1u) << said;
    EXPECT_EQ(count("pelvorin: Xft.dpi 960 is ignored"), 1u) << said;
    EXPECT_EQ(count("pelvorin: Xft.dpi 1 is ignored"), 1u) << said;
    EXPECT_EQ(count("pelvorin: Xft/DPI 2400 is ignored"), 1u) << said;
    // Four distinct values, four lines: this also fails when anything else was written to standard
    // error.
    EXPECT_EQ(count("\n"), 4u) << said;
}

TEST_F(DisplayChangeWatcherTest, TellsOfMonitorsAddedAndRemoved) {
    DisplayChangeWatcher watcher(*_connection);
    const auto monitors = &DisplayChangeWatcher::Changes::monitors;
    // The geometry is pixels over millimetres, 640 px in 169 mm by 1024 px in 271 mm, at the
    // origin. With "none" the monitor has no output, so the watcher has to learn of it from the
    // root's ConfigureNotify.
    ASSERT_EQ(testing::runTool({"xrandr", "--setmonitor", "left", "640/169x1024/271+0+0", "none"}).status, 0);
    EXPECT_TRUE(changed(watcher, monitors)) << "a monitor added";
    ASSERT_EQ(testing::runTool({"xrandr", "--delmonitor", "left"}).status, 0);
    EXPECT_TRUE(changed(watcher, monitors)) << "a monitor removed";
}

}  // namespace
}  // namespace x11
