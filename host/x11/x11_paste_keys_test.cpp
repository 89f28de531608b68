#include "x11_paste_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "testing/focused_target.h"
#include "testing/keymap_changes.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"

namespace {

using namespace x11::testing;

TEST(X11PasteKeysTest, BindsTheLettersOnceTheKeyboardWindowIsMappedAndGivesThemBack) {
    PrivateXvfb xvfb;
    ASSERT_TRUE(xvfb.valid()) << xvfb.problem();
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    ASSERT_EQ(runTool({"setxkbmap", "-layout", "us"}).status, 0);
    const std::string before = runTool({"xkbcomp", "-xkb", xvfb.display(), "-"}).output;
    xcb_connection_t* connection = xcb_connect(xvfb.display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    KeymapChangeWatch watch(xvfb.display());
    common::Result<std::unique_ptr<X11PasteKeys>, std::string> created = X11PasteKeys::create(connection, window);
    ASSERT_TRUE(created.ok()) << created.error();
    std::unique_ptr<X11PasteKeys> keys = std::move(created).value();
    // As the host's loop does.
    const auto serve = [&] {
        roundTrip(connection);
        while (const auto event = x11::takeReply(xcb_poll_for_event(connection))) keys->handleEvent(event.get());
        keys->afterEvents();
        roundTrip(connection);
    };
    serve();
    EXPECT_EQ(watch.count(), 0) << "the keymap changed before the window was mapped";
    xcb_map_window(connection, window);
    serve();
    EXPECT_EQ(watch.count() > 0, true) << "nothing bound once the window was mapped";
    const std::string bound = runTool({"xkbcomp", "-xkb", xvfb.display(), "-"}).output;
    EXPECT_NE(bound.find("eacute"), std::string::npos);
    keys.reset();
    EXPECT_EQ(runTool({"xkbcomp", "-xkb", xvfb.display(), "-"}).output, before);
    xcb_disconnect(connection);
}

}  // namespace
