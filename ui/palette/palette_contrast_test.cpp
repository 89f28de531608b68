// Every text the keyboard and its help draw, read on what it is drawn over, in each state that
// changes a colour: the elements' own colours give the figures below (the default, unchanged);
// the desktop's high-contrast colours give 7:1 or more for every one of them, whatever scheme
// the desktop has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit/binding.h"
#include "toolkit/contrast.h"
#include "ui/keyboard_window/keyboard_window.h"
#include "ui/keyboard_window/title_bar_state.h"
#include "ui/palette/palette.h"
#include "ui/quelm_key_button/quelm_key_button.h"
#include "ui/testing/ui_test_support.h"

namespace ui {
namespace {

using testing::FakeEngine;
using testing::FakeReply;

// What one text reads at: its colour over everything painted beneath its centre, in paint order.
struct ShownText {
    std::string text;
    double ratio;
};

std::vector<ShownText> shownTexts(const FakeEngine& engine) {
    struct Painted {
        toolkit::Rect rect;
        toolkit::Color fill;
    };
    std::vector<Painted> boxes;  // painted so far
    std::vector<toolkit::Rect> clips;
    std::vector<ShownText> shown;
    for (const auto& captured : engine.lastFrame()) {
        const EngineDrawOp& op = captured.op;
        const toolkit::Rect rect = testing::rectOf(captured);
        switch (op.kind) {
            case ENGINE_OP_BOX:
                if ((op.fill >> 24) != 0) boxes.push_back({rect, op.fill});
                break;
            case ENGINE_OP_PUSH_CLIP:
                clips.push_back(rect);
                break;
            case ENGINE_OP_POP_CLIP:
                clips.pop_back();
                break;
            case ENGINE_OP_TEXT: {
                const toolkit::Offset centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
                if (std::any_of(clips.begin(), clips.end(), [&](const auto& c) { return !c.contains(centre); })) {
                    break;  // scrolled out of sight
                }
                toolkit::Color below = 0xFF000000;
                for (const Painted& box : boxes)
                    if (box.rect.contains(centre)) below = toolkit::compositeOver(box.fill, below);
                shown.push_back({captured.text, toolkit::contrastRatio(op.style.color, below)});
                break;
            }
            default:
                break;
        }
    }
    return shown;
}

// The states that change a colour, each shown from a fresh keyboard.
struct Scene {
    const char* name;
    std::function<void(FakeEngine&)> reach;
};

toolkit::Offset centreOf(const testing::CapturedOp& op) {
    return {op.op.x + op.op.width / 2, op.op.y + op.op.height / 2};
}
testing::CapturedOp firstKey(const FakeEngine& engine) {
    return testing::boxesOfSize(engine, QuelmKeyButton::width, QuelmKeyButton::height).at(0);
}
void openHelp(FakeEngine& engine) {
    testing::tapAt(engine, centreOf(testing::boxesOfSize(engine, 28, 22).at(0)));
    testing::answerAll(engine);
    engine.metrics(520, 640);
    engine.pumpFrames();
}

const Scene scenes[] = {
    {"keys", [](FakeEngine&) {}},
    {"a key hovered", [](FakeEngine& e) { e.move(centreOf(firstKey(e)).x, centreOf(firstKey(e)).y); }},
    {"a key pressed",
     [](FakeEngine& e) {
         const auto at = centreOf(firstKey(e));
         e.move(at.x, at.y);
         e.down(at.x, at.y);
     }},
    {"? hovered",
     [](FakeEngine& e) {
         const auto at = centreOf(testing::boxesOfSize(e, 28, 22).at(0));
         e.move(at.x, at.y);
     }},
    {"X hovered",
     [](FakeEngine& e) {
         const auto at = centreOf(testing::boxesOfSize(e, 28, 22).at(1));
         e.move(at.x, at.y);
     }},
    {"a letter not typed",
     [](FakeEngine& e) {
         testing::tapAt(e, centreOf(firstKey(e)));
         testing::answerAll(e, [](const testing::RecordedMessage& m) {
             return m.method == "paste" ? FakeReply::error("elevated-target") : FakeReply::success();
         });
         e.move(2, 100);
     }},
    {"help in French", [](FakeEngine& e) { openHelp(e); }},
    {"help in English",
     [](FakeEngine& e) {
         openHelp(e);
         testing::tapAt(e, centreOf(testing::boxesOfSize(e, 92, 28).at(1)));
         e.move(2, 300);
     }},
};

class PaletteContrastTest : public ::testing::Test {
protected:
    // Every text of `scene` with the desktop's `colors` (none: the default).
    std::vector<ShownText> textsOf(const Scene& scene, const std::optional<EngineSystemColors>& colors) {
        FakeEngine engine{490, 185};
        testing::UncaughtErrors uncaught;
        if (colors) engine.systemColors(*colors);
        toolkit::Binding::instance().runApp(toolkit::make<KeyboardWindow>());
        engine.pumpFrames();
        scene.reach(engine);
        engine.pumpFrames();
        return shownTexts(engine);
    }
};

// The elements' own colours, as measured: the distinct figures of every text shown in each
// state, to two decimals. Each is named once: 10.84 a key's label (12.77 hovered, 5.28 pressed),
// 7.17 the caption (7.15 the notice in its place), 9.29 "?" (2.46 hovered), 5.44 "X" (3.82
// hovered); in the help 4.61 its white texts, 3.64 the description in its tint, 3.17 the month
// and year, 2.46 the selected language, 9.29 the other, 5.44 the close button's label.
TEST_F(PaletteContrastTest, TheDefaultColoursReadAsTheyAlwaysHave) {
    const std::map<std::string, std::set<double>> expected = {
        {"keys", {5.44, 7.17, 9.29, 10.84}},
        {"a key hovered", {5.44, 7.17, 9.29, 10.84, 12.77}},
        {"a key pressed", {5.28, 5.44, 7.17, 9.29, 10.84}},
        {"? hovered", {2.46, 5.44, 7.17, 10.84}},
        {"X hovered", {3.82, 7.17, 9.29, 10.84}},
        {"a letter not typed", {5.44, 7.15, 9.29, 10.84}},
        {"help in French", {2.46, 3.17, 3.64, 4.61, 5.44, 7.17, 9.29}},
        {"help in English", {2.46, 3.17, 3.64, 4.61, 5.44, 7.17, 9.29}},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        std::set<double> figures;
        for (const ShownText& shown : textsOf(scene, std::nullopt)) figures.insert(std::round(shown.ratio * 100) / 100);
        EXPECT_EQ(figures, expected.at(scene.name));
    }
}

// The schemes of Windows' high-contrast themes, the ones the Linux settings bring, and a user's
// own scheme too weak to read.
const struct {
    const char* name;
    EngineSystemColors colors;
} highContrastSchemes[] = {
    {"High Contrast Black", {1, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF1AEBFF, 0xFF000000}},
    {"High Contrast White", {1, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF37006E, 0xFFFFFFFF}},
    {"High Contrast #1", {1, 0xFF000000, 0xFFFFFF00, 0xFF000000, 0xFFFFFF00, 0xFF008000, 0xFFFFFFFF}},
    {"High Contrast #2", {1, 0xFF000000, 0xFF00FF00, 0xFF000000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
    {"a weak scheme of the user's", {1, 0xFF808080, 0xFF9A9A9A, 0xFF5DADE2, 0xFFFFFFFF, 0xFFFFFF00, 0xFFFFFFFF}},
};

TEST_F(PaletteContrastTest, EveryTextReadsAtSevenToOneInHighContrast) {
    for (const auto& scheme : highContrastSchemes) {
        SCOPED_TRACE(scheme.name);
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(scene.name);
            const auto texts = textsOf(scene, scheme.colors);
            ASSERT_GT(texts.size(), 3u);
            for (const ShownText& shown : texts) EXPECT_GE(shown.ratio, highContrastMinimum) << shown.text;
        }
    }
}

TEST_F(PaletteContrastTest, TheDesktopsColoursAreTheOnesDrawn) {
    const EngineSystemColors black = highContrastSchemes[0].colors;
    FakeEngine engine{490, 185};
    engine.systemColors(black);
    toolkit::Binding::instance().runApp(toolkit::make<KeyboardWindow>());
    engine.pumpFrames();
    const auto key = firstKey(engine);
    EXPECT_EQ(key.op.fill, black.buttonFace);
    EXPECT_EQ(key.op.borderColor, black.buttonText);
    EXPECT_EQ(key.op.shadowColor >> 24, 0u) << "no shadow";
    engine.move(centreOf(key).x, centreOf(key).y);
    engine.pumpFrames();
    EXPECT_EQ(firstKey(engine).op.fill, black.highlight);

    // Back to the default while it runs: the elements' own colours again.
    engine.systemColors(EngineSystemColors{});
    engine.pumpFrames();
    EXPECT_EQ(firstKey(engine).op.fill, QuelmKeyButton::hoveredFill);
    EXPECT_GT(firstKey(engine).op.shadowColor >> 24, 0u);
}

}  // namespace
}  // namespace ui
