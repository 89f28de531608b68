#include "x11_paste_keys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/focused_target.h"
#include "x11/testing/private_xvfb.h"
#include "x11/testing/tool_run.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using namespace x11::testing;
using Typed = X11PasteKeys::Typed;

class X11PasteKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_xvfb.valid()) << _xvfb.problem();
        setenv("DISPLAY", _xvfb.display().c_str(), 1);
        ASSERT_EQ(runTool({"setxkbmap", "-layout", "us"}).status, 0);
        _connection = xcb_connect(_xvfb.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(_connection), 0);
        common::Result<std::unique_ptr<X11PasteKeys>, std::string> keys = X11PasteKeys::create(_connection);
        ASSERT_TRUE(keys.ok()) << keys.error();
        _keys = std::move(keys).value();
        _target = std::make_unique<FocusedTarget>(_xvfb.display());
        _target->discardPending();
    }
    void TearDown() override {
        _target.reset();
        _keys.reset();
        if (_connection != nullptr) xcb_disconnect(_connection);
    }
    // Types é, noting the window each paste was judged by; `verdict` is the judge's answer.
    Typed typeLetter(bool verdict = true) {
        return _keys->typePaste(U'\u00E9', [this, verdict](xcb_window_t focus) {
            judged.push_back(focus);
            return verdict;
        });
    }

    PrivateXvfb _xvfb;
    xcb_connection_t* _connection = nullptr;
    std::unique_ptr<X11PasteKeys> _keys;
    std::unique_ptr<FocusedTarget> _target;
    std::vector<xcb_window_t> judged;
};

// The paste's queries go out ahead, with the clipboard's; their answer serves only the paste of
// that letter in that loop turn. A paste prepared in an earlier turn, or for another letter, is
// judged by the focus of its own moment, and a refused one types nothing.
TEST_F(X11PasteKeysTest, APasteIsJudgedByTheFocusWhenItIsTyped) {
    _keys->preparePaste(U'\u00E9');
    EXPECT_EQ(typeLetter(), Typed::letterKey);
    EXPECT_EQ(judged, std::vector<xcb_window_t>{_target->focus()});
    EXPECT_EQ(_target->typedSyms(1), std::vector<xkb_keysym_t>{XKB_KEY_eacute});

    _keys->preparePaste(U'\u00E9');
    roundTrip(_connection);                       // answered, as the clipboard's wait would have it
    _keys->afterEvents();                         // the turn ends with the paste not typed
    _target->setClass("xterm\0XTerm\0"sv, true);  // and the focus moves to the child
    EXPECT_EQ(typeLetter(), Typed::letterKey);
    EXPECT_EQ(judged.back(), _target->focus()) << "judged by a focus read in an earlier turn";

    _keys->preparePaste(U'\u00E0');  // à's queries, then é's paste
    EXPECT_EQ(typeLetter(), Typed::letterKey);
    EXPECT_EQ(_target->typedSyms(2), (std::vector<xkb_keysym_t>{XKB_KEY_eacute, XKB_KEY_eacute}));

    EXPECT_EQ(typeLetter(false), Typed::refused);
    EXPECT_TRUE(_target->typedSyms(1, 200ms).empty()) << "a refused paste typed";
    EXPECT_EQ(judged.size(), 4u) << "one look at the focus per paste";
}

}  // namespace
