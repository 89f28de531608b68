/*
 * Drives one key in a fake engine and checks its look, its transition and the messages it sends.
 * The fixture shows the key centred in the view; tests move the pointer, advance the clock and
 * answer the recorded messages by their index. Since a message is answered only when a test does
 * so, an insertion can be stopped between its clipboard write and its paste request. Each reply is
 * followed by runPendingTasks, so that the waiting insertion goes on before the checks.
 */
#include "ui/quelm_key_button/quelm_key_button.h"

#include <gtest/gtest.h>

#include "toolkit/align.h"
#include "toolkit/binding.h"
#include "ui/quelm_key_button/quelm_key_button_state.h"
#include "ui/testing/ui_test_support.h"

namespace ui {
namespace {

using testing::FakeEngine;
using testing::FakeReply;

constexpr double viewWidth = 490;
constexpr double viewHeight = 185;
// The key stands centred in the view.
constexpr toolkit::Offset keyCentre{viewWidth / 2, viewHeight / 2};
// Outside the key, which covers about x 218 to 272 and y 76 to 109 (centre 245, 92.5).
constexpr toolkit::Offset offKey{10, 10};

// Builds the arguments expected of a paste request. The entries are appended in the order the key
// uses, isMac first, because the comparison is meant to cover the order too.
codec::EncodableValue pasteArguments(bool isMac, const std::string& character) {
    codec::EncodableMap map;
    map.emplace_back(codec::EncodableValue(std::string("isMac")), codec::EncodableValue(isMac));
    map.emplace_back(codec::EncodableValue(std::string("char")), codec::EncodableValue(character));
    return codec::EncodableValue(std::move(map));
}

class QuelmKeyButtonTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the engine and the collector of uncaught
    // errors are in place when the app starts.
    QuelmKeyButtonTest() {
        toolkit::Binding::instance().runApp(toolkit::center(toolkit::make<QuelmKeyButton>(letter, letter)));
        engine.pumpFrames();
    }

    testing::CapturedOp keyBox() {
        return testing::boxOfSizeAt(engine, QuelmKeyButton::width, QuelmKeyButton::height, keyCentre);
    }
    // A complete tap at the key's centre. Running the pending tasks lets the insertion send its
    // clipboard message before this returns; the pointer stays on the key, which therefore remains
    // hovered.
    void tap() {
        engine.move(keyCentre.x, keyCentre.y);
        engine.down(keyCentre.x, keyCentre.y);
        engine.up(keyCentre.x, keyCentre.y);
        engine.runPendingTasks();
    }

    const std::string letter = "\u0253";  // ɓ
    FakeEngine engine{viewWidth, viewHeight};
    testing::UncaughtErrors uncaught;
};

TEST_F(QuelmKeyButtonTest, IdleKeyIsLightGreyWithAShadowAndACentredCourierLabel) {
    const auto box = keyBox();
    EXPECT_NEAR(box.op.width, 53.39512162875, 1e-9);
    EXPECT_EQ(box.op.height, 33);
    EXPECT_EQ(box.op.radii[0], 4);
    EXPECT_EQ(box.op.radii[2], 4);
    EXPECT_EQ(box.op.fill, 0xFFCCCCCCu);
    // 0.35 × 255 = 89.25, rounded to 89, which is 0x59 in the alpha byte.
    EXPECT_EQ(box.op.shadowColor, 0x59000000u);  // black at 35 %
    EXPECT_EQ(box.op.shadowOffsetX, 0);
    EXPECT_EQ(box.op.shadowOffsetY, 2);
    EXPECT_EQ(box.op.shadowBlur, 3);

    const auto labels = testing::textOps(engine, letter);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].family, "Courier New");
    EXPECT_EQ(labels[0].op.style.size, 20);
    EXPECT_EQ(labels[0].op.style.weight, 600);
    EXPECT_EQ(labels[0].op.style.color, 0xDE000000u);
    // Centred on the key.
    const auto label = testing::rectOf(labels[0]);
    const auto key = testing::rectOf(box);
    EXPECT_NEAR(label.x + label.width / 2, key.x + key.width / 2, 0.5);
    EXPECT_NEAR(label.y + label.height / 2, key.y + key.height / 2, 0.5);
}

TEST_F(QuelmKeyButtonTest, HoverAndPressChangeTheFillOverEightyMilliseconds) {
    engine.move(keyCentre.x, keyCentre.y);
    engine.pumpFrame();
    // The clock counts microseconds: 40'000 is half of the 80 ms transition. The frame before it
    // lets the key take up the hover and start the transition.
    engine.advance(40'000);
    engine.pumpFrame();
    const auto halfway = keyBox().op.fill;
    EXPECT_NE(halfway, 0xFFCCCCCCu) << "the fill changes gradually";
    EXPECT_NE(halfway, 0xFFE0E0E0u);
    engine.advance(40'000);
    engine.pumpFrame();
    EXPECT_EQ(keyBox().op.fill, 0xFFE0E0E0u);

    engine.down(keyCentre.x, keyCentre.y);
    // 80'000 µs covers the whole transition, so the colour read next is the final one.
    engine.pumpFrames(80'000);
    EXPECT_EQ(keyBox().op.fill, 0xFF888888u);
    // Only the alpha byte is compared: at zero alpha the other bytes do not show.
    EXPECT_EQ(keyBox().op.shadowColor >> 24, 0u) << "no shadow while pressed";

    engine.up(keyCentre.x, keyCentre.y);
    engine.pumpFrames(80'000);
    EXPECT_EQ(keyBox().op.fill, 0xFFE0E0E0u) << "released under the pointer: hovered again";
    EXPECT_EQ(keyBox().op.shadowColor, 0x59000000u);

    engine.move(offKey.x, offKey.y);
    engine.pumpFrames(80'000);
    EXPECT_EQ(keyBox().op.fill, 0xFFCCCCCCu);
    EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_DEFAULT);
}

TEST_F(QuelmKeyButtonTest, LeavingWhileHeldClearsHoverAndPressAndSendsNothing) {
    engine.move(keyCentre.x, keyCentre.y);
    engine.down(keyCentre.x, keyCentre.y);
    engine.pumpFrames(80'000);
    ASSERT_EQ(keyBox().op.fill, 0xFF888888u);
    // The button is still down here. The hover callback clears both flags, so the fill goes to
    // idle and not to hovered.
    engine.move(offKey.x, offKey.y);
    engine.pumpFrames(80'000);
    EXPECT_EQ(keyBox().op.fill, 0xFFCCCCCCu);
    // Released off the key, the press completes no tap. Pending tasks are run first, so that an
    // insertion started by mistake would show up as a message.
    engine.up(offKey.x, offKey.y);
    engine.runPendingTasks();
    EXPECT_TRUE(engine.messages().empty());
}

TEST_F(QuelmKeyButtonTest, TapSetsTheClipboardThenSendsThePasteRequest) {
    tap();
    ASSERT_EQ(engine.messages().size(), 1u) << "the request waits for the clipboard";
    EXPECT_EQ(engine.messages()[0].channel, "engine/clipboard");
    EXPECT_EQ(engine.messages()[0].method, "setText");
    EXPECT_EQ(*engine.messages()[0].arguments.find("text"), codec::EncodableValue(letter));

    // Answers message 0, the clipboard write, which lets the insertion go on to its paste request.
    engine.reply(0, FakeReply::success());
    engine.runPendingTasks();
    ASSERT_EQ(engine.messages().size(), 2u);
    EXPECT_EQ(engine.messages()[1].channel, "quelm.keyboard/simulate");
    EXPECT_EQ(engine.messages()[1].method, "paste");
    // Exactly these two keys, in this order.
    EXPECT_EQ(engine.messages()[1].arguments, pasteArguments(false, letter));

    engine.reply(1, FakeReply::success());
    engine.runPendingTasks();
    EXPECT_TRUE(engine.logs().empty());
    EXPECT_TRUE(uncaught.messages().empty());
    // The successful paste ends the insertion: no third message follows.
    EXPECT_EQ(engine.messages().size(), 2u);
}

TEST_F(QuelmKeyButtonTest, AFailedPasteRequestIsLoggedAsOneLine) {
    struct Case {
        const char* name;
        FakeReply reply;
        const char* expectedLine;
    };
    // A null expectedLine means that only the prefix is checked. The code "failed" is none of the
    // three refusal codes, so that case ends with the log line like the others.
    const Case cases[] = {
        {"error reply", FakeReply::error("failed", "SendInput failed"),
         "Erreur: PlatformError(failed, SendInput failed, null)"},
        {"not implemented", FakeReply::notImplemented(),
         "Erreur: NotImplementedError: method paste on channel quelm.keyboard/simulate is not implemented"},
        {"no handler", FakeReply::noHandler(),
         "Erreur: MissingPluginError: no implementation found for method paste on channel quelm.keyboard/simulate"},
        {"undecodable reply", FakeReply::raw({0xFF}), nullptr},
    };
    std::size_t logsBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages add up over the cases, so indices are relative: in the second case first is 2,
        // the clipboard write is message 2 and the paste request message 3.
        const std::size_t first = engine.messages().size();
        tap();
        ASSERT_EQ(engine.messages().size(), first + 1);
        engine.reply(first, FakeReply::success());
        engine.runPendingTasks();
        ASSERT_EQ(engine.messages().size(), first + 2);
        engine.reply(first + 1, c.reply);
        engine.runPendingTasks();
        ASSERT_EQ(engine.logs().size(), logsBefore + 1);
        const std::string& line = engine.logs().back();
        if (c.expectedLine) {
            EXPECT_EQ(line, c.expectedLine);
        } else {
            // With position 0, rfind can match only at the start, so this tests for a prefix.
            EXPECT_EQ(line.rfind("Erreur: ", 0), 0u) << line;
        }
        logsBefore = engine.logs().size();
        engine.pumpFrames(80'000);
        EXPECT_EQ(keyBox().op.fill, 0xFFE0E0E0u) << "back to its resting look under the pointer";
    }
    EXPECT_TRUE(uncaught.messages().empty());
}

TEST_F(QuelmKeyButtonTest, AClipboardFailureSendsNoRequestAndReachesTheGeneralReport) {
    tap();
    ASSERT_EQ(engine.messages().size(), 1u);
    // This error leaves the insertion before its try block, so it arrives in uncaught and not in
    // the log.
    engine.reply(0, FakeReply::error("failed", "clipboard busy"));
    engine.runPendingTasks();
    EXPECT_EQ(engine.messages().size(), 1u) << "no paste request";
    ASSERT_EQ(uncaught.messages().size(), 1u);
    EXPECT_NE(uncaught.messages()[0].find("clipboard busy"), std::string::npos);
    for (const auto& line : engine.logs()) EXPECT_EQ(line.rfind("Erreur: ", 0), std::string::npos) << line;
}

TEST_F(QuelmKeyButtonTest, TwoQuickTapsRunTwoInsertionsSideBySide) {
    tap();
    tap();
    // Both clipboard writes are out before either is answered.
    ASSERT_EQ(testing::callNames(engine),
              (std::vector<std::string>{"engine/clipboard setText", "engine/clipboard setText"}));
    // Answered out of order: message 1 is the second tap's clipboard write. Its paste request
    // becomes message 2 while the first tap still waits for message 0.
    engine.reply(1, FakeReply::success());
    engine.runPendingTasks();
    ASSERT_EQ(engine.messages().size(), 3u);
    EXPECT_EQ(engine.messages()[2].method, "paste") << "the second runs while the first is held";
    engine.reply(0, FakeReply::success());
    engine.runPendingTasks();
    ASSERT_EQ(engine.messages().size(), 4u);
    EXPECT_EQ(engine.messages()[3].method, "paste");
}

TEST_F(QuelmKeyButtonTest, ARefusalForAnElevatedTargetOrForWantOfAKeyOrWindowTellsTheNotifierWhileItLives) {
    auto notifier = std::make_shared<BlockedPasteNotifier>();
    std::vector<BlockedPaste> blocked;
    notifier->addListener([&](BlockedPaste why) { blocked.push_back(why); });
    // Replaces the fixture's app by a key that knows the notifier. The key holds it weakly, so the
    // reset() further down really ends it.
    toolkit::Binding::instance().runApp(toolkit::center(toolkit::make<QuelmKeyButton>(letter, letter, notifier)));
    engine.pumpFrames();
    // Runs one insertion up to its refusal: the clipboard write succeeds, then the paste request
    // fails with the given code. An ASSERT in here leaves only the lambda, not the test.
    const auto refuse = [&](const char* code, const char* message) {
        const std::size_t first = engine.messages().size();
        tap();
        engine.reply(first, FakeReply::success());
        engine.runPendingTasks();
        ASSERT_EQ(engine.messages().size(), first + 2);
        engine.reply(first + 1, FakeReply::error(code, message));
        engine.runPendingTasks();
    };
    refuse("elevated-target", "runs as administrator");
    EXPECT_EQ(blocked, std::vector<BlockedPaste>{BlockedPaste::elevatedTarget});
    ASSERT_EQ(engine.logs().size(), 1u);
    EXPECT_EQ(engine.logs()[0], "Erreur: PlatformError(elevated-target, runs as administrator, null)");
    refuse("no-free-key", "no key for the letter");
    EXPECT_EQ(blocked, (std::vector<BlockedPaste>{BlockedPaste::elevatedTarget, BlockedPaste::noFreeKey}));
    ASSERT_EQ(engine.logs().size(), 2u);
    EXPECT_EQ(engine.logs()[1], "Erreur: PlatformError(no-free-key, no key for the letter, null)");
    refuse("no-target", "no window has the focus");
    EXPECT_EQ(blocked, (std::vector<BlockedPaste>{BlockedPaste::elevatedTarget, BlockedPaste::noFreeKey,
                                                  BlockedPaste::noTarget}));
    ASSERT_EQ(engine.logs().size(), 3u);

    // The screen that owned the notifier is gone: the key only logs.
    notifier.reset();
    // The host refuses as before, but the key's weak pointer is now empty: blocked stays at three
    // entries while the log gains its fourth line.
    refuse("elevated-target", "runs as administrator");
    EXPECT_EQ(blocked.size(), 3u);
    EXPECT_EQ(engine.logs().size(), 4u);
    EXPECT_TRUE(uncaught.messages().empty());
}

}  // namespace
}  // namespace ui
