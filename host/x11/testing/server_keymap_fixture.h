// What every key test starts from: a private X server, a connection to it, the server's keymap and
// the lending of its keycodes, made and released in the right order. A test builds its own objects
// on them in its SetUp and releases them in its TearDown before calling this one's.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "keycode_loans.h"
#include "server_keymap.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"

namespace x11::testing {

class ServerKeymapFixture : public ::testing::Test {
protected:
    enum class StartLayout { asTheServerHasIt, us };

    explicit ServerKeymapFixture(StartLayout layout = StartLayout::asTheServerHasIt) : _startLayout(layout) {}

    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        setenv("DISPLAY", _xvfb.display().c_str(), 1);
        _connection = xcb_connect(_xvfb.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(_connection), 0);
        beforeKeymap();
        if (_startLayout == StartLayout::us) ASSERT_EQ(runTool({"setxkbmap", "-layout", "us"}).status, 0);
        common::Result<std::unique_ptr<ServerKeymap>, std::string> keymap = ServerKeymap::create(_connection);
        ASSERT_TRUE(keymap.ok()) << keymap.error();
        _serverKeymap = std::move(keymap).value();
        _loans = std::make_unique<KeycodeLoans>(*_serverKeymap);
    }

    void TearDown() override {
        _loans.reset();
        _serverKeymap.reset();
        if (_connection != nullptr) xcb_disconnect(_connection);
        _connection = nullptr;
    }

    // Runs on the new connection before the keymap is read (e.g. to select its events first).
    virtual void beforeKeymap() {}

    PrivateXvfb _xvfb;
    xcb_connection_t* _connection = nullptr;
    std::unique_ptr<ServerKeymap> _serverKeymap;
    std::unique_ptr<KeycodeLoans> _loans;

private:
    StartLayout _startLayout;
};

}  // namespace x11::testing
