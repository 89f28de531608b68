#include "ui/keyboard_window/keyboard_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "toolkit/binding.h"
#include "ui/keyboard_window/character_table.h"
#include "ui/keyboard_window/title_bar.h"
#include "ui/keyboard_window/title_bar_state.h"
#include "ui/quelm_key_button/quelm_key_button.h"
#include "ui/testing/ui_test_support.h"

namespace ui {
namespace {

using testing::FakeEngine;
using testing::FakeReply;

constexpr double keyW = QuelmKeyButton::width;
constexpr double keyH = QuelmKeyButton::height;

class KeyboardWindowTest : public ::testing::Test {
protected:
    explicit KeyboardWindowTest(const CharacterTable& table = CharacterTable::standard()) {
        toolkit::Binding::instance().runApp(toolkit::make<KeyboardWindow>(table));
        engine.pumpFrames();
    }

    // The keys' boxes, top to bottom and left to right.
    std::vector<toolkit::Rect> keyRects() {
        std::vector<toolkit::Rect> rects;
        for (const auto& box : testing::boxesOfSize(engine, keyW, keyH)) rects.push_back(testing::rectOf(box));
        std::sort(rects.begin(), rects.end(), [](const toolkit::Rect& a, const toolkit::Rect& b) {
            return std::tie(a.y, a.x) < std::tie(b.y, b.x);
        });
        return rects;
    }
    // The label drawn inside `rect`.
    std::string labelIn(const toolkit::Rect& rect) {
        for (const auto& op : engine.lastFrame()) {
            if (op.op.kind != ENGINE_OP_TEXT) continue;
            const toolkit::Offset centre{op.op.x + op.op.width / 2, op.op.y + op.op.height / 2};
            if (rect.contains(centre)) return op.text;
        }
        return {};
    }
    void tapAt(toolkit::Offset p) { testing::tapAt(engine, p); }
    toolkit::Offset helpButton() {
        const auto r = testing::rectOf(testing::boxesOfSize(engine, 28, 22).at(0));
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    bool showsKeys() { return !testing::boxesOfSize(engine, keyW, keyH).empty(); }
    bool showsHelp() { return !testing::boxesOfSize(engine, 120, 30).empty() && !showsKeys(); }
    toolkit::Offset closeButton() {
        const auto r = testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0));
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void openHelp() {
        tapAt(helpButton());
        testing::answerAll(engine);
        engine.metrics(520, 640);
        engine.pumpFrames();
    }
    void closeHelp() {
        tapAt(closeButton());
        testing::answerAll(engine);
        engine.metrics(490, 185);
        engine.pumpFrames();
    }

    FakeEngine engine{490, 185};
    testing::UncaughtErrors uncaught;
};

TEST_F(KeyboardWindowTest, ShowsTheTableAsThreeRowsOfEightKeysInOrder) {
    const auto rects = keyRects();
    ASSERT_EQ(rects.size(), 24u);
    const auto table = checkEachEntry(CharacterTable::standard());
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 8; ++c) {
            const auto& rect = rects[r * 8 + c];
            EXPECT_EQ(rect.y, rects[r * 8].y) << "one row";
            EXPECT_EQ(labelIn(rect), table[r][c].key.label) << "key " << r + 1 << "." << c + 1;
        }
    }
}

TEST_F(KeyboardWindowTest, SpreadsKeysAcrossTheRowAndRowsDownTheGrid) {
    const auto rects = keyRects();
    ASSERT_EQ(rects.size(), 24u);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        EXPECT_NEAR(rects[r * 8].x, 10, 1e-6) << "first key at the left margin";
        EXPECT_NEAR(rects[r * 8 + 7].right(), 480, 1e-6) << "last key at the right margin";
        for (int c = 1; c < 8; ++c) {
            const double gap = rects[r * 8 + c].x - rects[r * 8 + c - 1].right();
            EXPECT_NEAR(gap, (470 - 8 * keyW) / 7, 1e-6);
            EXPECT_NEAR(gap, 6.1, 0.05);
        }
    }
    // Below the 32-px bar, between top margin 6 and bottom margin 10: equal free height.
    const double top = 32 + 6, bottom = 185 - 10;
    const double above = rects[0].y - top;
    const double between1 = rects[8].y - rects[0].bottom();
    const double between2 = rects[16].y - rects[8].bottom();
    const double below = bottom - rects[16].bottom();
    EXPECT_NEAR(above, (bottom - top - 3 * keyH) / 4, 1e-6);
    EXPECT_NEAR(between1, above, 1e-6);
    EXPECT_NEAR(between2, above, 1e-6);
    EXPECT_NEAR(below, above, 1e-6);
}

TEST_F(KeyboardWindowTest, HelpButtonShowsThePanelThenAppliesTheHelpGeometry) {
    tapAt(helpButton());
    EXPECT_TRUE(showsHelp()) << "the screen switches before any window call completes";
    ASSERT_EQ(engine.messages().size(), 1u) << "one call at a time";
    testing::answerAll(engine);
    EXPECT_EQ(testing::callNames(engine),
              (std::vector<std::string>{"window_control setResizable", "window_control setMaximumSize",
                                        "window_control setMinimumSize", "window_control setSize",
                                        "window_control setResizable"}));
    const auto& m = engine.messages();
    EXPECT_EQ(*m[0].arguments.find("value"), codec::EncodableValue(true));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(m[i].arguments, testing::sizeArguments(520, 640)) << m[i].method;
    EXPECT_EQ(*m[4].arguments.find("value"), codec::EncodableValue(false));
    EXPECT_TRUE(uncaught.messages().empty());
}

TEST_F(KeyboardWindowTest, CloseReturnsFreshKeysAndTheKeyboardGeometry) {
    tapAt(helpButton());
    testing::answerAll(engine);
    engine.metrics(520, 640);
    engine.pumpFrames();
    const std::size_t first = engine.messages().size();
    const auto close = testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0));
    tapAt({close.x + close.width / 2, close.y + close.height / 2});
    EXPECT_TRUE(showsKeys());
    testing::answerAll(engine);
    EXPECT_EQ(testing::callNames(engine, first),
              (std::vector<std::string>{"window_control setResizable", "window_control setMinimumSize",
                                        "window_control setMaximumSize", "window_control setSize",
                                        "window_control setResizable"}));
    for (std::size_t i = first + 1; i <= first + 3; ++i)
        EXPECT_EQ(engine.messages()[i].arguments, testing::sizeArguments(490, 185));
    EXPECT_EQ(*engine.messages()[first + 4].arguments.find("value"), codec::EncodableValue(false));

    engine.metrics(490, 185);
    engine.pumpFrames();
    // New keys: all idle, and they answer the pointer again.
    for (const auto& box : testing::boxesOfSize(engine, keyW, keyH)) EXPECT_EQ(box.op.fill, 0xFFCCCCCCu);
    const auto key = keyRects().at(3);
    engine.move(key.x + 3, key.y + 3);
    engine.pumpFrames();
    EXPECT_EQ(testing::boxOfSizeAt(engine, keyW, keyH, {key.x + 3, key.y + 3}).op.fill, 0xFFE0E0E0u);
}

TEST_F(KeyboardWindowTest, HelpTwiceKeepsThePanelAndAppliesTheSameGeometryAgain) {
    tapAt(helpButton());
    testing::answerAll(engine);
    const auto once = engine.messages();
    tapAt(helpButton());
    testing::answerAll(engine);
    EXPECT_TRUE(showsHelp());
    ASSERT_EQ(engine.messages().size(), 2 * once.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(engine.messages()[once.size() + i].method, once[i].method);
        EXPECT_EQ(engine.messages()[once.size() + i].arguments, once[i].arguments);
    }
}

TEST_F(KeyboardWindowTest, AFailingWindowCallStopsItsSequence) {
    struct Case {
        const char* name;
        std::size_t failingStep;
    };
    for (const Case c : {Case{"first call", 0}, Case{"maximum size", 1}, Case{"size", 3}}) {
        SCOPED_TRACE(c.name);
        const std::size_t first = engine.messages().size();
        const std::size_t reportsBefore = uncaught.messages().size();
        tapAt(helpButton());
        testing::answerAll(engine, [&](const testing::RecordedMessage&) {
            return engine.messages().size() - 1 - first == c.failingStep ? FakeReply::error("failed", "no window")
                                                                         : FakeReply::success();
        });
        EXPECT_EQ(engine.messages().size() - first, c.failingStep + 1) << "nothing after the failed call";
        ASSERT_EQ(uncaught.messages().size(), reportsBefore + 1);
        EXPECT_NE(uncaught.messages().back().find("no window"), std::string::npos);
        EXPECT_TRUE(showsHelp()) << "the screen has switched anyway";
    }
}

TEST_F(KeyboardWindowTest, OpenAndCloseAreNotSerialised) {
    tapAt(helpButton());  // the open sequence waits on its first call
    ASSERT_EQ(engine.messages().size(), 1u);
    engine.metrics(520, 640);
    engine.pumpFrames();
    const auto close = testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0));
    tapAt({close.x + close.width / 2, close.y + close.height / 2});
    EXPECT_EQ(engine.messages().size(), 2u) << "closing starts its own sequence at once";
    EXPECT_TRUE(showsKeys());
    testing::answerAll(engine);
    EXPECT_EQ(engine.messages().size(), 10u) << "both sequences ran to their end";
}

TEST_F(KeyboardWindowTest, HelpReopensInFrench) {
    openHelp();
    const auto english = testing::rectOf(testing::boxesOfSize(engine, 92, 28).at(1));
    tapAt({english.x + 10, english.y + 10});
    ASSERT_FALSE(testing::textOps(engine, "Close").empty());
    closeHelp();
    ASSERT_TRUE(showsKeys());
    openHelp();
    EXPECT_FALSE(testing::textOps(engine, "Fermer").empty());
    EXPECT_TRUE(testing::textOps(engine, "Close").empty());
    EXPECT_EQ(testing::boxesOfSize(engine, 92, 28).at(0).op.fill, 0xFF5DADE2u) << "Fran\u00E7ais selected";
}

// Whether `text` is drawn in the title bar (the help panel has a "Dorvanex" of its own).
bool inTitleBar(const FakeEngine& engine, const char* text) {
    const auto ops = testing::textOps(engine, text);
    return std::any_of(ops.begin(), ops.end(),
                       [](const auto& op) { return op.op.y + op.op.height <= TitleBar::height; });
}
// The notice that stands in place of the caption; nullptr when none does.
const char* shownNotice(const FakeEngine& engine) {
    if (inTitleBar(engine, TitleBar::caption)) return nullptr;
    for (const char* notice :
         {TitleBarState::elevatedTargetNotice, TitleBarState::noFreeKeyNotice, TitleBarState::noTargetNotice}) {
        if (inTitleBar(engine, notice)) return notice;
    }
    return nullptr;
}
bool showsNotice(const FakeEngine& engine) { return shownNotice(engine) == TitleBarState::elevatedTargetNotice; }
bool showsCaption(const FakeEngine& engine) {
    return inTitleBar(engine, TitleBar::caption) && !inTitleBar(engine, TitleBarState::elevatedTargetNotice) &&
           !inTitleBar(engine, TitleBarState::noFreeKeyNotice) && !inTitleBar(engine, TitleBarState::noTargetNotice);
}

TEST_F(KeyboardWindowTest, OnlyAPasteRefusedForAnElevatedTargetOrForWantOfAKeyOrWindowShowsANoticeUntilItsTimeIsUp) {
    struct Case {
        const char* name;
        FakeReply reply;
        const char* notice;
    };
    const Case cases[] = {
        {"elevated target", FakeReply::error("elevated-target", "the foreground window runs as administrator"),
         TitleBarState::elevatedTargetNotice},
        {"no free key", FakeReply::error("no-free-key", "no key for the letter"), TitleBarState::noFreeKeyNotice},
        {"no window to type into", FakeReply::error("no-target", "no window has the focus"),
         TitleBarState::noTargetNotice},
        {"another error", FakeReply::error("failed", "SendInput failed"), nullptr},
        {"the code only in the message", FakeReply::error("failed", "elevated-target"), nullptr},
        {"not implemented", FakeReply::notImplemented(), nullptr},
        {"no handler", FakeReply::noHandler(), nullptr},
        {"undecodable reply", FakeReply::raw({0xFF}), nullptr},
        {"success", FakeReply::success(), nullptr},
    };
    const auto key = keyRects().at(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t first = engine.messages().size();
        const std::size_t logsBefore = engine.logs().size();
        tapAt({key.x + key.width / 2, key.y + key.height / 2});
        engine.reply(first, FakeReply::success());  // the clipboard
        engine.runPendingTasks();
        ASSERT_EQ(testing::callNames(engine, first),
                  (std::vector<std::string>{"engine/clipboard setText", "quelm.keyboard/simulate paste"}));
        engine.reply(first + 1, c.reply);
        engine.pumpFrames();
        EXPECT_EQ(shownNotice(engine), c.notice);
        EXPECT_EQ(showsCaption(engine), c.notice == nullptr);
        // Every failure, the refused one too, is still the key's one "Erreur: " line.
        const bool failed = c.reply.kind != FakeReply::Kind::success;
        ASSERT_EQ(engine.logs().size(), logsBefore + (failed ? 1 : 0));
        if (failed) {
            EXPECT_EQ(engine.logs().back().rfind("Erreur: ", 0), 0u) << engine.logs().back();
        }

        engine.advance(std::int64_t{TitleBar::noticeDurationMs} * 1000);
        engine.pumpFrames();
        EXPECT_TRUE(showsCaption(engine)) << "the caption is back";
        EXPECT_TRUE(showsKeys());
    }
    EXPECT_TRUE(uncaught.messages().empty());
}

TEST_F(KeyboardWindowTest, ARefusalThatArrivesAfterTheKeysHaveGoneStillShowsTheNotice) {
    const auto key = keyRects().at(0);
    tapAt({key.x + key.width / 2, key.y + key.height / 2});
    engine.reply(0, FakeReply::success());
    engine.runPendingTasks();
    ASSERT_EQ(engine.messages().size(), 2u);
    tapAt(helpButton());  // the help panel replaces the key while its paste is pending
    ASSERT_TRUE(showsHelp());
    engine.reply(1, FakeReply::error("elevated-target", "administrator"));
    testing::answerAll(engine);
    engine.metrics(520, 640);
    engine.pumpFrames();
    EXPECT_TRUE(showsNotice(engine));
    EXPECT_TRUE(showsHelp());
    engine.advance(std::int64_t{TitleBar::noticeDurationMs} * 1000);
    engine.pumpFrames();
    EXPECT_TRUE(showsCaption(engine));
    EXPECT_TRUE(uncaught.messages().empty());
}

class FaultyTableTest : public KeyboardWindowTest {
protected:
    static const CharacterTable& table() {
        static const CharacterTable faulty = [] {
            auto rows = CharacterTable::standard().rows();
            rows[1][4] = CharacterEntry{{{"label", "\u01B3"}}};  // Ƴ without "char"
            return CharacterTable(std::move(rows));
        }();
        return faulty;
    }
    FaultyTableTest() : KeyboardWindowTest(table()) {}
};

TEST_F(FaultyTableTest, AnEntryMissingAKeyIsLoggedOnceAndShownAsBroken) {
    ASSERT_EQ(engine.logs().size(), 1u);
    EXPECT_EQ(engine.logs()[0], "Character table fault: entry 2.5 has no \"char\"");
    const auto rects = keyRects();
    ASSERT_EQ(rects.size(), 24u) << "the broken key keeps its place";
    const auto broken = rects[8 + 4];
    EXPECT_EQ(testing::boxOfSizeAt(engine, keyW, keyH, {broken.x + 1, broken.y + 1}).op.fill,
              KeyboardWindow::faultyKeyFill);
    EXPECT_EQ(labelIn(broken), "!");
    tapAt({broken.x + 5, broken.y + 5});
    EXPECT_TRUE(engine.messages().empty()) << "a broken key inserts nothing";
    // Rebuilds (hover, press) do not log again.
    tapAt({rects[0].x + 5, rects[0].y + 5});
    EXPECT_EQ(engine.logs().size(), 1u);
}

}  // namespace
}  // namespace ui
