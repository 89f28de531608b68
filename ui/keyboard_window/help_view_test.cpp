/*
 * Drives the help panel in a fake engine and checks what it records: texts, boxes, lines, clips,
 * cursor and frame count. The fixture mounts the view and pumps a first frame, so a test body
 * starts with something painted. Controls have no identifiers here; the helpers find them in the
 * last frame by box size or exact text, and taps go to the positions found that way. After an
 * action that does not go through the tap helper, a test must pump frames before it reads the
 * result, or it would see the earlier picture.
 */
#include "ui/keyboard_window/help_view.h"

#include <gtest/gtest.h>

#include "toolkit/binding.h"
#include "toolkit/scroll_view.h"
#include "ui/keyboard_window/help_credits.h"
#include "ui/keyboard_window/help_texts.h"
#include "ui/keyboard_window/keyboard_window.h"
#include "ui/keyboard_window/title_bar.h"
#include "ui/testing/ui_test_support.h"

namespace ui {
namespace {

using testing::FakeEngine;

// Spelled with an escape so that the label does not depend on how this source file is encoded. Two
// tests below declare a local rectangle with the same name, which hides this constant there.
const char* const french = "Fran\u00E7ais";

class HelpViewTest : public ::testing::Test {
protected:
    // The engine is a member, so it already exists when this body mounts the view. The callback
    // captures the fixture and only counts, which lets a test tell one close from several.
    HelpViewTest() {
        toolkit::Binding::instance().runApp(toolkit::make<HelpView>([this] { ++closeTaps; }));
        engine.pumpFrames();
    }
    static toolkit::Offset centreOf(const toolkit::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    void tapAt(toolkit::Offset p) { testing::tapAt(engine, p); }
    // The language buttons are recognised by their 92 x 28 size, in paint order: 0 is French, 1 is
    // English. Another box of that size painted earlier would shift the indexes, and a change of
    // the button size makes at() throw. The position is read from the last frame at each call.
    toolkit::Rect langButton(int index) { return testing::rectOf(testing::boxesOfSize(engine, 92, 28).at(index)); }
    testing::CapturedOp langBox(int index) { return testing::boxesOfSize(engine, 92, 28).at(index); }
    std::vector<std::string> texts() { return engine.lastFrameTexts(); }
    // Matches a whole painted text, not a part of one. A paragraph that wraps is therefore not
    // found by its full string, which is why the language check below treats the subtitle and
    // description differently.
    bool shows(std::string_view text) {
        const auto all = texts();
        return std::find(all.begin(), all.end(), std::string(text)) != all.end();
    }
    // Every text of one language is shown and none of the other's.
    void expectLanguage(HelpLanguage shown, HelpLanguage hidden) {
        const auto& s = helpTexts(shown);
        const auto& h = helpTexts(hidden);
        // The hidden half of each pair is meaningful only while the two languages use different
        // strings for it; a heading spelled the same in both would fail here.
        for (auto [a, b] : {std::pair{s.supportHeading, h.supportHeading},
                            {s.authorHeading, h.authorHeading},
                            {s.coAuthorHeading, h.coAuthorHeading},
                            {s.closeLabel, h.closeLabel}}) {
            EXPECT_TRUE(shows(a)) << a;
            EXPECT_FALSE(shows(b)) << b;
        }
        // Wrapped texts: look for their first words.
        const auto firstWords = [](std::string_view t) { return std::string(t.substr(0, t.find(' ', 12))); };
        // The prefix ends at the first space at or after index 12, so it is at least 12 characters
        // long if the text is: "abcdefghij klm nop" has spaces at 10 and 14 and gives "abcdefghij
        // klm". With no such space the whole text is used. The painted texts are joined with line
        // breaks, so the prefix must fit on the first wrapped line to be found.
        const auto joined = [&] {
            std::string all;
            for (const auto& t : texts()) all += t + "\n";
            return all;
        }();
        EXPECT_NE(joined.find(firstWords(s.subtitle)), std::string::npos);
        EXPECT_NE(joined.find(firstWords(s.description)), std::string::npos);
        EXPECT_EQ(joined.find(firstWords(h.subtitle)), std::string::npos);
        EXPECT_EQ(joined.find(firstWords(h.description)), std::string::npos);
    }

    // 608 high: the 640 of the help geometry less the 32 of the title bar, because the view is
    // mounted here without the window around it.
    FakeEngine engine{520, 640 - 32};
    int closeTaps = 0;
};

TEST_F(HelpViewTest, OpensInFrenchWithFrancaisSelected) {
    expectLanguage(HelpLanguage::french, HelpLanguage::english);
    EXPECT_EQ(langBox(0).op.fill, 0xFF5DADE2u);
    // Alpha is the top byte: 0.70 x 255 = 178.5, rounded to 179 = 0xB3. The 24 % below works the
    // same way: 61.2 becomes 61 = 0x3D.
    EXPECT_EQ(langBox(0).op.borderColor, 0xB3FFFFFFu);  // white at 70 %
    EXPECT_EQ(langBox(1).op.fill, 0xFF34495Eu);
    EXPECT_EQ(langBox(1).op.borderColor, 0x3DFFFFFFu);  // white at 24 %
    EXPECT_EQ(langBox(0).op.borderWidth, 1);
    EXPECT_FALSE(testing::textOps(engine, french).empty());
    EXPECT_FALSE(testing::textOps(engine, "English").empty());
}

TEST_F(HelpViewTest, EnglishSwitchesTheLanguageTextsOnly) {
    // Collects only the credits that are on screen, so a credit that vanishes shortens the list
    // instead of failing inside the helper.
    const auto creditLines = [&] {
        std::vector<std::string> lines;
        for (auto t : {help_credits::supportEmail, help_credits::authorName, help_credits::coAuthorName,
                       help_credits::coAuthorEmail, help_credits::authoredIn}) {
            if (shows(t)) lines.emplace_back(t);
        }
        return lines;
    };
    const auto before = creditLines();
    // Without this count, two equally incomplete lists would compare equal further down.
    EXPECT_EQ(before.size(), 5u);
    tapAt(centreOf(langButton(1)));
    expectLanguage(HelpLanguage::english, HelpLanguage::french);
    EXPECT_EQ(langBox(0).op.fill, 0xFF34495Eu);
    EXPECT_EQ(langBox(1).op.fill, 0xFF5DADE2u);
    EXPECT_EQ(creditLines(), before) << "credits are the same in both languages";
    EXPECT_TRUE(shows("Dorvanex"));

    tapAt(centreOf(langButton(0)));
    expectLanguage(HelpLanguage::french, HelpLanguage::english);
}

TEST_F(HelpViewTest, TappingTheSelectedLanguageChangesNothing) {
    // Equal texts alone could not tell an identical repaint from none, so the frame count is kept
    // as well.
    const auto frame = texts();
    const int frames = engine.submittedFrames();
    tapAt(centreOf(langButton(0)));
    EXPECT_EQ(texts(), frame);
    EXPECT_EQ(engine.submittedFrames(), frames) << "not even a repaint";
}

TEST_F(HelpViewTest, ItemsComeInTheirOrderWithDividersBeforeEachSection) {
    const auto& fr = helpTexts(HelpLanguage::french);
    // The single-line items, top to bottom.
    const std::vector<std::string> expected = {
        "Dorvanex",
        std::string(fr.supportHeading),
        std::string(help_credits::supportEmail),
        std::string(fr.authorHeading),
        std::string(help_credits::authorName),
        std::string(help_credits::affiliationLines[0]),
        std::string(help_credits::affiliationLines[1]),
        std::string(help_credits::affiliationLines[2]),
        std::string(authorEmailPrefix) + std::string(help_credits::authorEmail),
        std::string(help_credits::authoredIn),
        std::string(fr.coAuthorHeading),
        std::string(help_credits::coAuthorName),
        std::string(help_credits::coAuthorEmail),
    };
    // A view tall enough for every item to be painted.
    engine.metrics(520, 2000);
    engine.pumpFrames();
    std::vector<double> tops;
    // Each line has to be painted exactly once; with a duplicate, the first match might not be the
    // item whose position is meant. The ASSERTs also stop the test before an empty result is
    // indexed.
    for (const auto& line : expected) {
        const auto ops = testing::textOps(engine, line);
        ASSERT_FALSE(ops.empty()) << line;
        ASSERT_EQ(ops.size(), 1u) << line;
        tops.push_back(ops[0].op.y);
    }
    // Strictly increasing tops prove the order and also that no two items share a row.
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_LT(tops[i - 1], tops[i]) << expected[i];

    std::vector<double> dividers;
    for (const auto& op : engine.lastFrame()) {
        if (op.op.kind == ENGINE_OP_LINE) dividers.push_back(op.op.y);
    }
    ASSERT_EQ(dividers.size(), 3u);
    // Each divider is held between two tops: below that of the last single-line item of the
    // section before, above that of the heading it introduces.
    const auto top = [&](const std::string& t) { return testing::textOps(engine, t).back().op.y; };
    EXPECT_LT(dividers[0], top(std::string(fr.supportHeading)));
    EXPECT_GT(dividers[0], top("Dorvanex"));
    EXPECT_LT(dividers[1], top(std::string(fr.authorHeading)));
    EXPECT_GT(dividers[1], top(std::string(help_credits::supportEmail)));
    EXPECT_LT(dividers[2], top(std::string(fr.coAuthorHeading)));
    EXPECT_GT(dividers[2], top(std::string(help_credits::authoredIn)));
}

TEST_F(HelpViewTest, OnlyTheContentScrolls) {
    engine.metrics(520, 300);  // too short for the content
    engine.pumpFrames();
    const auto langBefore = langButton(0);
    const auto closeBefore = testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0));
    // The title serves as the marker for the content's movement. The exact shift of 120 below
    // needs at least that much overflow, which the height of 300 has to leave.
    const double titleBefore = testing::textOps(engine, "Dorvanex").at(0).op.y;
    engine.scroll(260, 150, 120);
    engine.pumpFrames();
    EXPECT_EQ(testing::textOps(engine, "Dorvanex").at(0).op.y, titleBefore - 120) << "the content moved up";
    EXPECT_EQ(langButton(0), langBefore);
    EXPECT_EQ(testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0)), closeBefore);
}

// A work area shorter than the help geometry gives a shorter window: the scrolling region gives
// up the difference, the language row and the close button stay whole in the window, and the
// last item can still be scrolled into view.
TEST_F(HelpViewTest, AShorterWindowShrinksOnlyTheScrollingRegion) {
    // The scrolling region is identified as the only clip in the frame. A second clip anywhere in
    // the panel fails the count, and an empty rectangle is returned rather than indexing an empty
    // list.
    const auto scrollClip = [&] {
        std::vector<toolkit::Rect> clips;
        for (const auto& op : engine.lastFrame()) {
            if (op.op.kind == ENGINE_OP_PUSH_CLIP) clips.push_back(testing::rectOf(op));
        }
        EXPECT_EQ(clips.size(), 1u);
        return clips.empty() ? toolkit::Rect{} : clips[0];
    };
    // The region's height at full size is the baseline; each shorter window is measured against
    // it, so the test needs no figure for the row and button heights.
    const double fullHeight = KeyboardWindow::helpSize.height - TitleBar::height;
    engine.metrics(520, fullHeight);
    engine.pumpFrames();
    const double fullRegion = scrollClip().height;

    // Heights are physical pixels divided by the display scale: 768 / 1.25 = 614.4, and 728 / 1.25
    // = 582.4 with 40 pixels taken by the task bar. The last of these must cost the region 640 -
    // 582.4 = 57.6.
    const struct {
        const char* name;
        double windowHeight;
    } windows[] = {
        {"the help geometry", 640},
        {"1366 x 768 at 125 %", 768 / 1.25},
        {"1366 x 768 at 125 % above a task bar", 728 / 1.25},
        {"520 x 500", 500},
        {"520 x 400", 400},
    };
    const std::string lastItem(help_credits::coAuthorEmail);
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const double viewHeight = w.windowHeight - TitleBar::height;
        engine.metrics(520, viewHeight);
        engine.pumpFrames();
        const toolkit::Rect french = langButton(0), english = langButton(1);
        const toolkit::Rect close = testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0));
        const toolkit::Rect region = scrollClip();
        EXPECT_DOUBLE_EQ(french.y, HelpView::verticalMargin);
        EXPECT_DOUBLE_EQ(english.y, HelpView::verticalMargin);
        // The tolerance is for heights such as 614.4 that have no exact binary form.
        EXPECT_NEAR(close.y + close.height, viewHeight - HelpView::verticalMargin, 0.01);
        EXPECT_GE(region.y, french.y + french.height);
        EXPECT_LE(region.y + region.height, close.y);
        EXPECT_NEAR(region.height, fullRegion - (KeyboardWindow::helpSize.height - w.windowHeight), 0.01)
            << "the region absorbs the difference";

        // Far more than the content's length, so the view stops at its end whatever the height.
        // The pointer is put in the middle of the region because the region moves its lower edge
        // with each window.
        engine.scroll(260, region.y + region.height / 2, 100000);
        engine.pumpFrames();
        const auto last = testing::textOps(engine, lastItem);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_GE(last[0].op.y, region.y);
        EXPECT_LE(last[0].op.y + last[0].op.height, region.y + region.height + 0.01)
            << "the last item scrolls into view";
        EXPECT_EQ(langButton(0), french);
        EXPECT_EQ(testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0)), close);
        // Back to the top: the same view is used for the next window, and its scroll position
        // outlives a resize.
        engine.scroll(260, region.y + region.height / 2, -100000);
        engine.pumpFrames();
    }
}

// The scrollbar in the right margin: absent while everything fits; while the content overflows
// (1366 x 768 at 150 % cuts the co-author section) a thumb beside the region that a drag takes
// to the last item, with the language row and the close button left in place.
TEST_F(HelpViewTest, TheScrollbarShowsOnlyWhileTheContentOverflows) {
    // Centres the bar in the right margin. A margin of 20 and a bar 6 thick, for example, would
    // give 520 - 20 + 7 = 507.
    const double barX = 520 - HelpView::horizontalMargin +
                        (HelpView::horizontalMargin - HelpView::scrollbarThickness) / 2;
    // Compares x exactly, so the formula above must yield the very same double as the layout.
    // Boxes come in paint order: the track first, the thumb on top of it.
    const auto barBoxes = [&] {
        std::vector<toolkit::Rect> boxes;
        for (const auto& op : engine.lastFrame()) {
            if (op.op.kind == ENGINE_OP_BOX && op.op.x == barX) boxes.push_back(testing::rectOf(op));
        }
        return boxes;
    };
    const struct {
        const char* name;
        double windowHeight;
        bool overflows;
    } windows[] = {
        {"the help geometry", 640, false},
        {"1366 x 768 at 150 %", 768 / 1.5, true},
        {"520 x 400", 400, true},
    };
    const std::string lastItem(help_credits::coAuthorEmail);
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const double viewHeight = w.windowHeight - TitleBar::height;
        engine.metrics(520, viewHeight);
        engine.pumpFrames();
        const auto bar = barBoxes();
        if (!w.overflows) {
            EXPECT_TRUE(bar.empty());
            continue;
        }
        ASSERT_EQ(bar.size(), 2u) << "the track and its thumb";
        const toolkit::Rect french = langButton(0);
        const toolkit::Rect close = testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0));
        const toolkit::Rect track = bar[0], thumb = bar[1];
        EXPECT_EQ(track.width, HelpView::scrollbarThickness);
        EXPECT_GE(track.y, french.y + french.height);
        EXPECT_LE(track.y + track.height, close.y);
        EXPECT_DOUBLE_EQ(thumb.y, track.y);
        EXPECT_LT(thumb.height, track.height);
        // Out of sight can mean not painted at all or painted below the region; both are accepted.
        EXPECT_TRUE(testing::textOps(engine, lastItem).empty() ||
                    testing::textOps(engine, lastItem)[0].op.y >= track.y + track.height)
            << "the last item starts out of sight";

        // Grabs the thumb 2 below its top and pulls it by the whole track height. That exceeds its
        // travel, which is the track less the thumb, so it must stop at the end with its bottom on
        // the track's bottom.
        engine.down(barX + 1, thumb.y + 2);
        engine.move(barX + 1, thumb.y + 2 + track.height);
        engine.up(barX + 1, thumb.y + 2 + track.height);
        engine.pumpFrames();
        const auto last = testing::textOps(engine, lastItem);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_LE(last[0].op.y + last[0].op.height, track.y + track.height + 0.01) << "dragged to the end";
        EXPECT_NEAR(barBoxes().at(1).y + barBoxes().at(1).height, track.y + track.height, 0.01);
        EXPECT_EQ(langButton(0), french);
        EXPECT_EQ(testing::rectOf(testing::boxesOfSize(engine, 120, 30).at(0)), close);

        engine.down(barX + 1, track.y + 1);  // on the track above the thumb: back one page
        engine.up(barX + 1, track.y + 1);
        engine.pumpFrames();
        EXPECT_LT(barBoxes().at(1).y + barBoxes().at(1).height, track.y + track.height);
        // Rewinds for the next window, whose checks expect the thumb at the top of the track.
        engine.scroll(260, track.y + 10, -100000);
        engine.pumpFrames();
    }
}

TEST_F(HelpViewTest, CloseButtonRunsTheCloseActionWithTheClickCursor) {
    const auto close = testing::boxesOfSize(engine, 120, 30).at(0);
    EXPECT_EQ(close.op.fill, 0xFFC0392Bu);
    EXPECT_EQ(close.op.radii[0], 4);
    const auto label = testing::textOps(engine, "Fermer").at(0);
    EXPECT_EQ(label.op.style.size, 13);
    EXPECT_EQ(label.op.style.weight, 700);
    EXPECT_EQ(label.op.style.color, 0xFFFFFFFFu);
    // Half of 120 x 30, the centre of the button. The cursor is read after a pumped frame, once
    // the move has been handled.
    engine.move(close.op.x + 60, close.op.y + 15);
    engine.pumpFrames();
    EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_CLICK);
    tapAt({close.op.x + 60, close.op.y + 15});
    EXPECT_EQ(closeTaps, 1);

    const auto lang = langButton(1);
    engine.move(lang.x + 5, lang.y + 5);
    engine.pumpFrames();
    EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_CLICK);
    // A point in the panel's margin, outside both kinds of button, so the cursor must fall back to
    // the default.
    engine.move(2, 2);
    engine.pumpFrames();
    EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_DEFAULT);
}

}  // namespace
}  // namespace ui
