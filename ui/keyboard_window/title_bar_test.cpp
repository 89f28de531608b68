/*
 * Runs the title bar on a fake engine and checks what it draws, what it tells assistive technology
 * and which window calls it sends. The tests feed in pointer events or blocked-paste reports, move
 * the fake clock by hand and pump frames, then read back the recorded drawing operations,
 * semantics nodes and messages. State changes show up in those records only after a frame has been
 * pumped, and window calls are checked after the pending tasks have run.
 */
#include "ui/keyboard_window/title_bar.h"

#include <gtest/gtest.h>

#include "toolkit/binding.h"
#include "toolkit/flex.h"
#include "toolkit/sized_box.h"
#include "ui/keyboard_window/title_bar_state.h"
#include "ui/testing/ui_test_support.h"

namespace ui {
namespace {

using testing::FakeEngine;

// Mounts the bar at the top of a 490 × 185 surface, with the rest of the column empty so that the
// pointer has somewhere to go outside it.
class TitleBarTest : public ::testing::Test {
protected:
    // The members below have initialisers, so the engine and the notifier exist by the time this
    // body hands them to the app.
    TitleBarTest() {
        toolkit::Binding::instance().runApp(
            toolkit::column({toolkit::sizedBox(std::nullopt, TitleBar::height,
                                               toolkit::make<TitleBar>([this] { ++helpTaps; }, blockedPaste)),
                             toolkit::expanded(nullptr)}));
        engine.pumpFrames();
    }
    // Index 0 is help and 1 is close, as in the row. `at` throws when a button is missing, which
    // fails the test instead of reading past the end.
    toolkit::Rect button(int index) { return testing::rectOf(testing::boxesOfSize(engine, 28, 22).at(index)); }
    static toolkit::Offset centreOf(const toolkit::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    std::uint32_t fillAt(toolkit::Offset p) { return testing::boxOfSizeAt(engine, 28, 22, p).op.fill; }

    // What the caption's place shows: its text and colour; "" when neither caption nor notice is drawn.
    std::pair<std::string, std::uint32_t> captionPlace() {
        // Tries each text the place can hold and returns the first one drawn, so a test that needs
        // the others absent must check that itself.
        for (const char* text : {TitleBar::caption, TitleBarState::elevatedTargetNotice, TitleBarState::noFreeKeyNotice,
                                 TitleBarState::noTargetNotice}) {
            const auto ops = testing::textOps(engine, text);
            if (!ops.empty()) return {text, ops[0].op.style.color};
        }
        return {"", 0};
    }
    // Lets `ms` milliseconds pass, drawing frames as the toolkit asks for them.
    void pass(int ms) {
        // The engine's clock counts microseconds: 4000 ms becomes 4,000,000. Widening before the
        // product keeps a long wait from overflowing an int.
        engine.advance(std::int64_t{ms} * 1000);
        engine.pumpFrames();
    }

    FakeEngine engine{490, 185};
    testing::UncaughtErrors uncaught;
    int helpTaps = 0;
    // The fixture keeps the owning pointer, since the bar holds only a weak one; with no other
    // owner the notifier would expire and no notice would come.
    std::shared_ptr<BlockedPasteNotifier> blockedPaste = std::make_shared<BlockedPasteNotifier>();
};

using CaptionPlace = std::pair<std::string, std::uint32_t>;
// Written out instead of taken from TitleBar, so a changed caption or colour there makes these
// tests fail.
const CaptionPlace idleCaption{"Dorvanex", 0xFFDDDDDD};
const CaptionPlace notice{"Fenêtre administrateur : faites Ctrl+V", 0xFFF7DC6F};

TEST_F(TitleBarTest, ABlockedPasteShowsTheNoticeCentredInPlaceOfTheCaptionForFourSeconds) {
    ASSERT_EQ(captionPlace(), idleCaption);
    const auto buttonsBefore = testing::boxesOfSize(engine, 28, 22);

    // With no reason given, the report counts as an elevated target.
    blockedPaste->notifyBlocked();
    engine.pumpFrames();
    EXPECT_EQ(captionPlace(), notice);
    EXPECT_TRUE(testing::textOps(engine, "Dorvanex").empty()) << "the notice replaces the caption";
    const auto text = testing::textOps(engine, notice.first).at(0);
    EXPECT_EQ(text.family, "Courier New");
    EXPECT_EQ(text.op.style.size, 12);
    // Half of the 490 width. The notice is longer than the caption, so this also shows that the
    // two side halves shrink equally.
    EXPECT_NEAR(text.op.x + text.op.width / 2, 245, 0.01) << "centred in the bar";
    const auto buttons = testing::boxesOfSize(engine, 28, 22);
    ASSERT_EQ(buttons.size(), 2u) << "both buttons stay";
    EXPECT_EQ(testing::rectOf(buttons[1]).right(), testing::rectOf(buttonsBefore[1]).right());

    // 3999 ms, then 1 ms more, pins the end of the notice to the exact millisecond.
    pass(TitleBar::noticeDurationMs - 1);
    EXPECT_EQ(captionPlace(), notice) << "still shown just before the time is up";
    pass(1);
    EXPECT_EQ(captionPlace(), idleCaption);
    EXPECT_FALSE(engine.frameScheduled()) << "nothing left running once the caption is back";
    EXPECT_TRUE(uncaught.messages().empty());
}

TEST_F(TitleBarTest, TheCaptionNodeReadsTheNoticeWhileItShows) {
    // Read after the bar's buttons: "Aide", "Fermer le clavier", then the caption.
    ASSERT_EQ(engine.semantics().size(), 3u);
    EXPECT_EQ(engine.semantics()[2].name, "Dorvanex");
    // Kept to show below that the notice renames this node and does not replace it with a new one.
    const std::uint64_t caption = engine.semantics()[2].id;

    blockedPaste->notifyBlocked();
    engine.pumpFrames();
    ASSERT_EQ(engine.semantics().size(), 3u);
    EXPECT_EQ(engine.semantics()[2].name, notice.first);
    EXPECT_EQ(engine.semantics()[2].role, ENGINE_SEMANTICS_STATIC_TEXT);
    EXPECT_EQ(engine.semantics()[2].id, caption) << "the same node, renamed";

    pass(TitleBar::noticeDurationMs);
    EXPECT_EQ(engine.semantics()[2].name, "Dorvanex");
}

// For a user of another language than French the notices are told in English, drawn as before.
TEST(TitleBarSpokenNotice, AnEnglishUserHearsTheNoticeInEnglishWhileItIsDrawnInFrench) {
    // `drawn` is the French text expected on screen, `spoken` the English name expected on the
    // caption's node.
    const struct {
        BlockedPaste why;
        const char* drawn;
        const char* spoken;
    } cases[] = {
        {BlockedPaste::elevatedTarget, TitleBarState::elevatedTargetNotice, "Administrator window: press Ctrl+V"},
        {BlockedPaste::noFreeKey, TitleBarState::noFreeKeyNotice, "No free key: paste by hand"},
        {BlockedPaste::noTarget, TitleBarState::noTargetNotice, "Click in your text first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        // A new engine and notifier for each case, so that no notice or running timer carries over
        // from the one before.
        FakeEngine engine{490, 185};
        auto blockedPaste = std::make_shared<BlockedPasteNotifier>();
        toolkit::Binding::instance().runApp(toolkit::sizedBox(
            std::nullopt, TitleBar::height, toolkit::make<TitleBar>([] {}, blockedPaste, InterfaceLanguage::english)));
        engine.pumpFrames();
        ASSERT_EQ(engine.semantics().size(), 3u);
        EXPECT_EQ(engine.semantics()[2].name, "Dorvanex");
        blockedPaste->notifyBlocked(c.why);
        engine.pumpFrames();
        EXPECT_EQ(engine.semantics()[2].name, c.spoken);
        EXPECT_EQ(testing::textOps(engine, c.drawn).size(), 1u);
        // The English text must reach assistive technology only, never the screen.
        EXPECT_TRUE(testing::textOps(engine, c.spoken).empty());
    }
}

TEST_F(TitleBarTest, AnotherBlockWhileTheNoticeShowsStartsItsTimeAgain) {
    blockedPaste->notifyBlocked();
    engine.pumpFrames();
    pass(3000);
    blockedPaste->notifyBlocked();
    engine.pumpFrames();
    // Now 6000 ms after the first block but 3000 ms after the second: a timer left from the first
    // would have cleared the notice at 4000 ms.
    pass(3000);
    EXPECT_EQ(captionPlace(), notice) << "four seconds from the second block, not the first";
    pass(1000);
    EXPECT_EQ(captionPlace(), idleCaption);
}

// The first notice is replaced after 1000 ms, and the second must then get its own full 4000 ms.
TEST_F(TitleBarTest, APasteThatNoKeyCouldTypeShowsItsOwnNoticeAndTheLatestBlockIsRead) {
    const CaptionPlace noKey{"Aucune touche libre : collez à la main", 0xFFF7DC6F};
    blockedPaste->notifyBlocked(BlockedPaste::noFreeKey);
    engine.pumpFrames();
    EXPECT_EQ(captionPlace(), noKey);
    const auto text = testing::textOps(engine, noKey.first).at(0);
    EXPECT_NEAR(text.op.x + text.op.width / 2, 245, 0.01) << "centred in the bar";
    EXPECT_EQ(engine.semantics()[2].name, noKey.first);
    pass(1000);
    blockedPaste->notifyBlocked(BlockedPaste::elevatedTarget);
    engine.pumpFrames();
    EXPECT_EQ(captionPlace(), notice);
    pass(TitleBar::noticeDurationMs);
    EXPECT_EQ(captionPlace(), idleCaption);
}

TEST_F(TitleBarTest, ABarThatHasLeftTheScreenNoLongerListens) {
    blockedPaste->notifyBlocked();
    engine.pumpFrames();
    // Running an app without the bar takes it out of the tree, which disposes its state while the
    // notifier lives on in the fixture.
    toolkit::Binding::instance().runApp(toolkit::column({toolkit::expanded(nullptr)}));
    engine.pumpFrames();
    // Under the sanitizers a listener or timer left behind would touch the freed state here.
    blockedPaste->notifyBlocked();
    // Twice the notice's time, well past the moment when the timer started before the removal
    // would have fired.
    pass(TitleBar::noticeDurationMs * 2);
    EXPECT_TRUE(captionPlace().first.empty());
    EXPECT_TRUE(uncaught.messages().empty());
}

TEST_F(TitleBarTest, LaysOutTheCentredCaptionAndTheButtonsAtTheRight) {
    // Found by size: the bar should span the full 490 and be 32 high.
    const auto bars = testing::boxesOfSize(engine, 490, 32);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0].op.fill, 0xFF444444u);
    EXPECT_EQ(bars[0].op.y, 0);

    const auto caption = testing::textOps(engine, "Dorvanex");
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0].family, "Courier New");
    EXPECT_EQ(caption[0].op.style.size, 12);
    EXPECT_EQ(caption[0].op.style.weight, 700);
    EXPECT_EQ(caption[0].op.style.color, 0xFFDDDDDDu);
    EXPECT_NEAR(caption[0].op.x + caption[0].op.width / 2, 245, 0.01) << "centred in the bar";

    // From the right edge: close covers 452 to 480, then a gap of 6, then help covers 418 to 446.
    const auto help = button(0), close = button(1);
    EXPECT_NEAR(close.right(), 480, 1e-6) << "right margin 10";
    EXPECT_NEAR(close.x - help.right(), 6, 1e-6);
    EXPECT_NEAR(help.y + help.height / 2, 16, 1e-6) << "centred in the 32-px bar";
    EXPECT_EQ(fillAt(centreOf(help)), 0xFF34495Eu);
    EXPECT_EQ(fillAt(centreOf(close)), 0xFFC0392Bu);
    EXPECT_EQ(testing::boxesOfSize(engine, 28, 22)[0].op.radii[0], 3);

    struct Label {
        const char* text;
        double size;
    };
    for (const Label l : {Label{"?", 14}, Label{"X", 13}}) {
        const auto ops = testing::textOps(engine, l.text);
        ASSERT_EQ(ops.size(), 1u) << l.text;
        EXPECT_EQ(ops[0].op.style.size, l.size);
        EXPECT_EQ(ops[0].op.style.weight, 700);
        EXPECT_EQ(ops[0].op.style.color, 0xFFFFFFFFu);
    }
}

TEST_F(TitleBarTest, ButtonFillsFollowTheHoverOverAHundredAndTwentyMilliseconds) {
    struct Case {
        const char* name;
        int index;
        std::uint32_t idle;
        std::uint32_t hovered;
    };
    for (const Case c : {Case{"help", 0, 0xFF34495E, 0xFF5DADE2}, Case{"close", 1, 0xFFC0392B, 0xFFE74C3C}}) {
        SCOPED_TRACE(c.name);
        // Taken once, before the pointer moves, because the hover changes a button's fill and not
        // its place.
        const auto at = centreOf(button(c.index));
        engine.move(at.x, at.y);
        // This frame lets the hover reach the button and its transition begin; the two steps of
        // 60,000 µs then make up the 120 ms.
        engine.pumpFrame();
        engine.advance(60'000);
        engine.pumpFrame();
        EXPECT_NE(fillAt(at), c.idle);
        EXPECT_NE(fillAt(at), c.hovered) << "still on its way at 60 ms";
        engine.advance(60'000);
        engine.pumpFrame();
        EXPECT_EQ(fillAt(at), c.hovered);
        EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_DEFAULT) << "no cursor change";

        // A point below the 32-high bar, so the hover ends and the fill has to go back to its idle
        // colour.
        engine.move(200, 100);
        engine.pumpFrames(120'000);
        EXPECT_EQ(fillAt(at), c.idle);
    }
}

TEST_F(TitleBarTest, APanOnTheBarStartsTheWindowDrag) {
    // On the bar but far left of the buttons, which begin at x = 418, so the press can only belong
    // to the bar.
    engine.move(60, 16);
    engine.down(60, 16);
    engine.move(90, 16);
    engine.move(120, 20);
    engine.runPendingTasks();
    ASSERT_EQ(testing::callNames(engine), std::vector<std::string>{"window_control startDragging"});
    engine.up(120, 20);
    engine.runPendingTasks();
    // Still one message after the release: neither the further moves nor the end of the pan sends
    // another.
    EXPECT_EQ(engine.messages().size(), 1u);
    EXPECT_EQ(helpTaps, 0);
}

TEST_F(TitleBarTest, TapsRunTheHelpActionAndClose) {
    const auto help = centreOf(button(0));
    engine.move(help.x, help.y);
    engine.down(help.x, help.y);
    engine.up(help.x, help.y);
    engine.runPendingTasks();
    EXPECT_EQ(helpTaps, 1);
    // The buttons lie inside the bar's drag area, so this also shows that a press without movement
    // starts no window drag.
    EXPECT_TRUE(engine.messages().empty());

    const auto close = centreOf(button(1));
    engine.move(close.x, close.y);
    engine.down(close.x, close.y);
    engine.up(close.x, close.y);
    engine.runPendingTasks();
    ASSERT_EQ(testing::callNames(engine), std::vector<std::string>{"window_control close"});
    // Answers the first message, the close call, with an error. Nothing awaits that detached call,
    // so the failure can show up only in the general report.
    engine.reply(0, testing::FakeReply::error("failed", "no window"));
    engine.runPendingTasks();
    ASSERT_EQ(uncaught.messages().size(), 1u) << "a failed close reaches the general report";
    EXPECT_EQ(helpTaps, 1);
}

}  // namespace
}  // namespace ui
