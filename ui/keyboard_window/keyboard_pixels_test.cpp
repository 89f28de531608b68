// The keyboard as it is painted: the real entry in the headless engine, pixels of its frames and
// the platform calls it records.
#include <gtest/gtest.h>

#include <functional>

#include "ui/quelm_key_button/quelm_key_button.h"
#include "ui/testing/headless_keyboard.h"
#include "ui/testing/ui_test_support.h"  // readable values in failures

namespace ui {
namespace {

using headless::ProgrammedReply;

constexpr double keyW = QuelmKeyButton::width;
constexpr double keyH = QuelmKeyButton::height;
// 490 wide: 470 between the margins, seven equal gaps; 137 high below the bar: four equal spaces.
constexpr double keyGap = (470 - 8 * keyW) / 7;
// 185 less the 32 of the title bar, 6 above and 10 below leaves 137. What the three rows do not
// use is split into four: above the first row, twice between rows, and below the last.
constexpr double rowSpace = (185 - 32 - 6 - 10 - 3 * keyH) / 4;

// Frames follow each other at the display rate (about 16.7 ms), so a transition shows its end
// at the first frame after its duration.
constexpr std::int64_t frameMicros = 16'667;
// 96,667 microseconds: the 80 ms transition plus the one frame that shows its end.
constexpr std::int64_t keyTransition = 80'000 + frameMicros;
constexpr std::int64_t barTransition = 120'000 + frameMicros;
// Longer than either transition (96,667 and 136,667), so any fade begun before it has ended.
constexpr std::int64_t settled = 300'000;

// Repeats the layout in logical units from the window's top left corner. The last column ends at
// 10 + 8 widths + 7 gaps = 10 + 470 = 480, which leaves the right margin of 10. A change of the
// window size or margins must be made here too, or the tests sample the wrong pixels.
toolkit::Rect keyRect(int row, int column) {
    return {10 + column * (keyW + keyGap), 32 + 6 + rowSpace + row * (keyH + rowSpace), keyW, keyH};
}
// Inside the key's fill, clear of its corner and of its centred label.
toolkit::Offset fillPoint(const toolkit::Rect& key) { return {key.x + 6, key.y + key.height / 2}; }
// Just below the key, where its shadow falls.
toolkit::Offset shadowPoint(const toolkit::Rect& key) { return {key.x + key.width / 2, key.bottom() + 1}; }

class KeyboardPixelsTest : public ::testing::Test {
protected:
    // At ratio 1.0 a logical unit is one pixel, so the points above can be used directly. Calls
    // made during start-up are dropped, so a test counts only what it causes itself. A failed
    // ASSERT here keeps the test body from running with a null engine.
    void SetUp() override {
        auto started = testing::startHeadlessKeyboard(490, 185, 1.0);
        ASSERT_TRUE(started.ok()) << started.error();
        engine = std::move(started).value();
        engine->clearCalls();
    }
    std::uint32_t at(toolkit::Offset p) const { return engine->pixelAt(p.x, p.y); }

    std::unique_ptr<headless::HeadlessEngine> engine;
};

TEST_F(KeyboardPixelsTest, KeysPaintIdleHoveredAndPressed) {
    const auto key = keyRect(1, 3);
    EXPECT_EQ(at(fillPoint(key)), 0xFFCCCCCCu);
    // Half-way across the gap and 2 above the key's top, out of reach of the shadow that falls
    // below the keys.
    EXPECT_EQ(at({key.x + keyW + keyGap / 2, key.y - 2}), 0xFF757575u) << "background between keys";
    // The shadow's shade is a blend, so it is not fixed as a number; it is kept to check that the
    // very same shade returns after the release.
    const std::uint32_t shadowed = at(shadowPoint(key));
    EXPECT_NE(shadowed, 0xFF757575u) << "the idle key casts a shadow";

    engine->pointerMove(fillPoint(key).x, fillPoint(key).y);
    // Half of the 80 ms transition: the colour must be neither end value, which a change without
    // animation would give.
    engine->advanceTime(40'000);
    const std::uint32_t halfway = at(fillPoint(key));
    EXPECT_NE(halfway, 0xFFCCCCCCu);
    EXPECT_NE(halfway, 0xFFE0E0E0u);
    // The remaining 56,667 microseconds complete the 96,667 since the pointer arrived.
    engine->advanceTime(keyTransition - 40'000);
    EXPECT_EQ(at(fillPoint(key)), 0xFFE0E0E0u);

    engine->pointerDown(fillPoint(key).x, fillPoint(key).y);
    engine->advanceTime(keyTransition);
    EXPECT_EQ(at(fillPoint(key)), 0xFF888888u);
    EXPECT_EQ(at(shadowPoint(key)), 0xFF757575u) << "no shadow while pressed";

    engine->pointerUp(fillPoint(key).x, fillPoint(key).y);
    engine->advanceTime(keyTransition);
    // The pointer has not left the key, so release leads back to the hovered colour, not the idle
    // one.
    EXPECT_EQ(at(fillPoint(key)), 0xFFE0E0E0u);
    EXPECT_EQ(at(shadowPoint(key)), shadowed);

    engine->pointerMove(250, 2);  // the title bar
    engine->advanceTime(keyTransition);
    EXPECT_EQ(at(fillPoint(key)), 0xFFCCCCCCu);
    EXPECT_EQ(engine->cursor(), ENGINE_CURSOR_DEFAULT);
}

TEST_F(KeyboardPixelsTest, PressMoveOffReleaseSendsNothing) {
    const auto key = keyRect(0, 0);
    engine->pointerMove(fillPoint(key).x, fillPoint(key).y);
    engine->pointerDown(fillPoint(key).x, fillPoint(key).y);
    // The release happens 30 below the key where the press began. That must cancel the tap and, as
    // the pointer has gone, return the key to idle.
    engine->pointerMove(fillPoint(key).x, key.bottom() + 30);
    engine->pointerUp(fillPoint(key).x, key.bottom() + 30);
    engine->advanceTime(settled);
    EXPECT_TRUE(engine->calls().empty());
    EXPECT_EQ(at(fillPoint(key)), 0xFFCCCCCCu);
}

TEST_F(KeyboardPixelsTest, EveryKeyTypesItsOwnLetter) {
    // Indexed as keyRect is, by row then column, so the table has to follow the keys' order on
    // screen.
    const char* const letters[3][8] = {
        {"\u0181", "\u0253", "\u018A", "\u0257", "\u00C0", "\u00E0", "\u00D1", "\u00F1"},
        {"\u014A", "\u014B", "\u00C3", "\u00E3", "\u01B3", "\u01B4", "\u00C9", "\u00E9"},
        {"\u00CB", "\u00EB", "\u00D3", "\u00F3", "\u015C", "\u015D", "\u0166", "\u0167"},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 8; ++c) {
            const auto p = fillPoint(keyRect(r, c));
            // Cleared for each key, so the count of two below belongs to this tap alone: the
            // clipboard is set first, then the paste is requested.
            engine->clearCalls();
            engine->pointerMove(p.x, p.y);
            engine->click(p.x, p.y);
            const auto& calls = engine->calls();
            ASSERT_EQ(calls.size(), 2u) << r << "." << c;
            EXPECT_EQ(calls[0].method, "setText");
            EXPECT_EQ(*calls[0].arguments.find("text"), codec::EncodableValue(letters[r][c]));
            codec::EncodableMap paste;
            paste.emplace_back(codec::EncodableValue("isMac"), codec::EncodableValue(false));
            paste.emplace_back(codec::EncodableValue("char"), codec::EncodableValue(letters[r][c]));
            EXPECT_EQ(calls[1].channel, "quelm.keyboard/simulate");
            EXPECT_EQ(calls[1].arguments, codec::EncodableValue(paste));
        }
    }
    EXPECT_TRUE(engine->logLines().empty());
}

// The letter does not wait for pixels: the clipboard call and the paste request that follows its
// reply both reach the host before the frame that shows the released key.
TEST_F(KeyboardPixelsTest, ATapsClipboardCallAndPasteRequestComeBeforeItsFrame) {
    const auto p = fillPoint(keyRect(0, 2));
    engine->pointerMove(p.x, p.y);
    // Hover and press are both allowed to finish first, so a frame after the release comes from
    // the release and not from a fade still running.
    engine->advanceTime(keyTransition);
    engine->pointerDown(p.x, p.y);
    engine->advanceTime(keyTransition);
    ASSERT_EQ(at(p), 0xFF888888u);
    engine->clearCalls();
    // Read just before the release. A call whose framesBefore equals this number was made before
    // any new frame.
    const int framesAtRelease = engine->frameCount();
    engine->pointerUp(p.x, p.y);
    const auto& calls = engine->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "setText");
    EXPECT_EQ(calls[0].framesBefore, framesAtRelease);
    EXPECT_EQ(calls[1].method, "paste");
    EXPECT_EQ(calls[1].framesBefore, framesAtRelease) << "the paste request left before the frame";
    EXPECT_GT(engine->frameCount(), framesAtRelease) << "the frame follows without waiting for time to pass";
    engine->advanceTime(keyTransition);
    EXPECT_EQ(at(p), 0xFFE0E0E0u) << "released, still hovered";
}

// A host that does not answer the clipboard call delays the picture by one frame at most.
TEST_F(KeyboardPixelsTest, AnUnansweredClipboardCallDelaysTheReleasedKeyByOneFrameAtMost) {
    engine->setReply("engine/clipboard", "setText", ProgrammedReply::hold());
    const auto p = fillPoint(keyRect(2, 2));
    engine->pointerMove(p.x, p.y);
    engine->advanceTime(keyTransition);
    engine->pointerDown(p.x, p.y);
    engine->advanceTime(keyTransition);
    const int framesAtRelease = engine->frameCount();
    engine->pointerUp(p.x, p.y);
    EXPECT_EQ(engine->frameCount(), framesAtRelease) << "held for the reply";
    // One frame interval is the limit of the wait; the reply is still held at this point, so the
    // frame cannot be due to it.
    engine->advanceTime(frameMicros);
    EXPECT_GT(engine->frameCount(), framesAtRelease) << "drawn anyway after one frame interval";
    engine->advanceTime(keyTransition);
    EXPECT_EQ(at(p), 0xFFE0E0E0u);
    EXPECT_TRUE(engine->callsTo("quelm.keyboard/simulate").empty()) << "no paste request before the clipboard is set";
    // The paste request hangs on the clipboard's reply: none was sent while it was held, and
    // exactly one follows its release.
    ASSERT_TRUE(engine->releaseOldestHeld());
    EXPECT_EQ(engine->callsTo("quelm.keyboard/simulate", "paste").size(), 1u);
}

TEST_F(KeyboardPixelsTest, ASecondTapDoesNotWaitForTheFirst) {
    engine->setReply("engine/clipboard", "setText", ProgrammedReply::hold());
    const auto first = fillPoint(keyRect(0, 1)), second = fillPoint(keyRect(2, 6));
    engine->pointerMove(first.x, first.y);
    engine->click(first.x, first.y);
    engine->pointerMove(second.x, second.y);
    engine->click(second.x, second.y);
    ASSERT_EQ(engine->heldCount(), 2u) << "both insertions are under way";
    engine->setReply("engine/clipboard", "setText", ProgrammedReply::success());
    // Index 1 is the second tap. Answering it before the first shows that each insertion carries
    // its own letter and does not queue behind the other.
    ASSERT_TRUE(engine->releaseHeld(1));
    const auto pastes = engine->callsTo("quelm.keyboard/simulate", "paste");
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_EQ(*pastes[0].arguments.find("char"), codec::EncodableValue("\u0166")) << "the second key's letter, \u0166";
    ASSERT_TRUE(engine->releaseHeld(0));
    EXPECT_EQ(engine->callsTo("quelm.keyboard/simulate", "paste").size(), 2u);
}

TEST_F(KeyboardPixelsTest, AFailedPasteIsLoggedOnce) {
    engine->setReply("quelm.keyboard/simulate", "paste", ProgrammedReply::notImplemented());
    const auto p = fillPoint(keyRect(0, 4));
    engine->pointerMove(p.x, p.y);
    engine->click(p.x, p.y);
    const auto lines = engine->logLines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests the prefix; the rest
    // of the message is left open.
    EXPECT_EQ(lines[0].rfind("Erreur: ", 0), 0u) << lines[0];
}

TEST_F(KeyboardPixelsTest, TitleBarButtonsBrightenUnderThePointer) {
    struct Case {
        const char* name;
        toolkit::Offset point;  // inside the button, clear of its label
        std::uint32_t idle;
        std::uint32_t hovered;
    };
    for (const Case c :
         {Case{"help", {420, 8}, 0xFF34495E, 0xFF5DADE2}, Case{"close", {454, 8}, 0xFFC0392B, 0xFFE74C3C}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(c.point), c.idle);
        engine->pointerMove(c.point.x, c.point.y);
        // Half of the 120 ms transition; the 76,667 microseconds further down bring it to the end.
        engine->advanceTime(60'000);
        EXPECT_NE(at(c.point), c.idle);
        EXPECT_NE(at(c.point), c.hovered);
        engine->advanceTime(barTransition - 60'000);
        EXPECT_EQ(at(c.point), c.hovered);
        // Below the title bar, among the keys, so neither bar button stays hovered for the next
        // case.
        engine->pointerMove(250, 100);
        engine->advanceTime(barTransition);
        EXPECT_EQ(at(c.point), c.idle);
    }
    EXPECT_EQ(at({100, 16}), 0xFF444444u) << "the bar";
}

TEST_F(KeyboardPixelsTest, HelpPanelKeepsItsLanguageRowAndCloseButtonInPlace) {
    engine->pointerMove(432, 16);
    engine->click(432, 16);
    // The headless host only records the request. The window keeps its old size until the test
    // sets the new one.
    const auto sizes = engine->callsTo("window_control", "setSize");
    ASSERT_EQ(sizes.size(), 1u);
    engine->setSize(520, 640);  // what the window does in answer
    engine->advanceTime(settled);
    // Language row: "Français" selected, "English" not; the close button at the bottom.
    const double rowTop = 32 + 14, closeTop = 640 - 14 - 30;
    EXPECT_EQ(at({166, rowTop + 14}), 0xFF5DADE2u);
    EXPECT_EQ(at({266, rowTop + 14}), 0xFF34495Eu);
    EXPECT_EQ(at({260 - 55, closeTop + 4}), 0xFFC0392Bu);
    // A short window: the content scrolls under the wheel, the row and the button stay.
    engine->setSize(520, 400);
    engine->advanceTime(settled);
    const double shortCloseTop = 400 - 14 - 30;
    // Kept by value, so the frame drawn after the wheel can be compared with it.
    const auto before = engine->frame();
    engine->pointerScroll(260, 200, 80);
    engine->advanceTime(settled);
    EXPECT_EQ(at({166, rowTop + 14}), 0xFF5DADE2u);
    EXPECT_EQ(at({260 - 55, shortCloseTop + 4}), 0xFFC0392Bu);
    // Without this the two checks above would also pass if the wheel did nothing.
    EXPECT_NE(engine->frame().pixels, before.pixels) << "the content moved";
}

// The keyboard goes through the same steps twice, once repainting only what changed, once every
// pixel of every frame (one interface runs at a time). After each step the frames must hold the
// same bytes.
TEST(KeyboardDamageTest, RepaintingOnlyWhatChangedGivesTheBytesOfAFullRepaint) {
    using Engine = headless::HeadlessEngine;
    struct Step {
        const char* name;
        std::function<void(Engine&)> act;
        bool partial;  // ends with a frame that repainted a part only
    };
    const auto key = fillPoint(keyRect(1, 3)), neighbour = fillPoint(keyRect(1, 4));
    // Each step starts from the state the one before it left, so the order matters and a step
    // cannot be moved or dropped alone. The half-way stops compare blended colours, where a stale
    // or twice-blended pixel would differ although the end colours agree.
    const std::vector<Step> steps = {
        {"hover in, half-way",
         [&](Engine& e) {
             e.pointerMove(key.x, key.y);
             e.advanceTime(40'000);
         },
         true},
        {"hover in, done", [](Engine& e) { e.advanceTime(keyTransition); }, true},
        {"press, half-way",
         [&](Engine& e) {
             e.pointerDown(key.x, key.y);
             e.advanceTime(40'000);
         },
         true},
        {"press, done", [](Engine& e) { e.advanceTime(keyTransition); }, true},
        {"release",
         [&](Engine& e) {
             e.pointerUp(key.x, key.y);
             e.advanceTime(keyTransition);
         },
         true},
        {"to the next key, half-way",
         [&](Engine& e) {
             e.pointerMove(neighbour.x, neighbour.y);
             e.advanceTime(40'000);
         },
         true},
        {"help button's fill, half-way",
         [](Engine& e) {
             e.pointerMove(420, 8);
             e.advanceTime(60'000);
         },
         true},
        {"help opened",
         [](Engine& e) {
             e.click(420, 8);
             e.setSize(520, 640);
             e.advanceTime(settled);
         },
         false},
        {"English hovered, half-way",
         [](Engine& e) {
             e.pointerMove(266, 60);
             e.advanceTime(60'000);
         },
         true},
        {"help in English: new texts",
         [](Engine& e) {
             // The middle of the language row: 32 + 14 + 14 = 60.
             e.click(266, 60);
             e.advanceTime(settled);
         },
         false},
        {"help scrolled",
         [](Engine& e) {
             e.setSize(520, 400);
             e.pointerScroll(260, 200, 80);
             e.advanceTime(settled);
         },
         false},
        {"help closed",
         [](Engine& e) {
             // The centre of the close button in the 400 high window: 400 - 14 - 30 = 356, plus
             // half of its 30. The window is resized by the step itself, before the keys are used
             // again.
             e.click(260, 371);
             e.setSize(490, 185);
             e.advanceTime(settled);
         },
         false},
        {"a key hovered after the help",
         [&](Engine& e) {
             e.pointerMove(key.x, key.y);
             e.advanceTime(40'000);
         },
         true},
    };
    struct Shown {
        raster::Bitmap frame;
        runtime::FrameDamage damage;
    };
    // Results go out through a parameter because ASSERT needs a function returning void. A failure
    // leaves only this lambda, so the caller checks the number of results before indexing them.
    // The engine is destroyed on return, before the next run starts its own.
    const auto run = [&](double ratio, runtime::Repaint repaint, std::vector<Shown>& shown) {
        auto started = testing::startHeadlessKeyboard(490, 185, ratio, repaint);
        ASSERT_TRUE(started.ok()) << started.error();
        const auto engine = std::move(started).value();
        for (const Step& step : steps) {
            step.act(*engine);
            shown.push_back({engine->frame(), engine->lastDamage()});
        }
    };
    // At 1.5 logical edges can fall inside a pixel (185 x 1.5 = 277.5), so the repainted area has
    // to take in partly covered pixels as well.
    for (const double ratio : {1.0, 1.5}) {
        std::vector<Shown> changed, everything;
        run(ratio, runtime::Repaint::changedParts, changed);
        run(ratio, runtime::Repaint::everything, everything);
        ASSERT_EQ(changed.size(), steps.size());
        ASSERT_EQ(everything.size(), steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(std::string(steps[i].name) + " at ratio " + std::to_string(ratio));
            const Shown& part = changed[i];
            const Shown& whole = everything[i];
            // Checked in one direction only: steps marked false may repaint any amount, but their
            // pixels are still compared.
            if (steps[i].partial) {
                ASSERT_FALSE(part.damage.full);
                ASSERT_FALSE(part.damage.rects.empty());
                // Overlapping rectangles are counted twice, so the sum can only overstate the
                // area. At 490 x 185 the limit is 90,650 / 4 = 22,662 pixels.
                long long area = 0;
                for (const auto& rect : part.damage.rects) area += rect.area();
                EXPECT_LT(area, static_cast<long long>(part.frame.width) * part.frame.height / 4) << "a part only";
            }
            // Confirms that the reference run really repainted everything, or the comparison would
            // prove nothing.
            EXPECT_TRUE(whole.damage.full);
            // Equal sizes come first, as the loop below uses one index for both pixel arrays.
            ASSERT_EQ(part.frame.width, whole.frame.width);
            ASSERT_EQ(part.frame.height, whole.frame.height);
            // Counted rather than expected one by one, so a mismatch gives one message with its
            // extent.
            std::size_t differing = 0;
            for (std::size_t p = 0; p < part.frame.pixels.size(); ++p)
                differing += part.frame.pixels[p] != whole.frame.pixels[p];
            EXPECT_EQ(differing, 0u) << "pixels that differ from the full repaint";
        }
    }
}

}  // namespace
}  // namespace ui
