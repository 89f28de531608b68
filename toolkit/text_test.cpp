// Text: measured with the engine, single line or wrapped at spaces, aligned in its box.
#include <gtest/gtest.h>

#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using toolkit::testing::FakeEngine;
using toolkit::testing::rectOf;

namespace {

// With the fake's fixed advance a 10-px font gives 5 px per code point and 12.5 px per line.
const TextStyle tenPx{.family = "Courier New", .size = 10, .weight = 600, .color = Color(0xDE000000)};

TEST(Text, ASingleLineTakesItsMeasuredSizeAndCarriesItsStyle) {
    FakeEngine engine(300, 100);
    Binding::instance().runApp(align(Alignment::topLeft(), keyed("t", text("Ŋaa", tenPx))));
    engine.pumpFrame();
    EXPECT_EQ(rectOf("t"), (Rect{0, 0, 15, 12.5}));
    const auto& op = engine.lastFrame().at(0);
    EXPECT_EQ(op.text, "Ŋaa");
    EXPECT_EQ(op.family, "Courier New");
    EXPECT_EQ(op.op.style.weight, 600);
    EXPECT_EQ(op.op.style.color, 0xDE000000u);
}

TEST(Text, WrapsAtSpacesAndCentresEachLine) {
    FakeEngine engine(60, 100);  // 12 code points per line
    Binding::instance().runApp(
        align(Alignment::topLeft(), keyed("t", text("aaaa bbbb cccc dd", tenPx, TextAlign::center))));
    engine.pumpFrame();
    EXPECT_EQ(engine.lastFrameTexts(), (std::vector<std::string>{"aaaa bbbb", "cccc dd"}));
    EXPECT_EQ(rectOf("t"), (Rect{0, 0, 60, 25})) << "a wrapped text takes the full width";
    EXPECT_EQ(engine.lastFrame()[0].op.x, (60 - 45) / 2.0);
    EXPECT_EQ(engine.lastFrame()[1].op.x, (60 - 35) / 2.0);
    EXPECT_EQ(engine.lastFrame()[1].op.y, 12.5);
}

TEST(Text, HardLineBreaksAndNoWrap) {
    FakeEngine engine(40, 100);
    Binding::instance().runApp(
        column({text("one\ntwo three", tenPx), text("no wrap at all here", tenPx, TextAlign::left, TextWrap::none)}));
    engine.pumpFrame();
    EXPECT_EQ(engine.lastFrameTexts(), (std::vector<std::string>{"one", "two", "three", "no wrap at all here"}));
}

TEST(Text, UnsetFieldsComeFromTheTheme) {
    FakeEngine engine(300, 100);
    Binding::instance().runApp(app({.home = align(Alignment::topLeft(), text("x"))}));
    engine.pumpFrame();
    const auto& op = engine.lastFrame().at(0).op;
    EXPECT_EQ(op.style.size, 14);
    EXPECT_EQ(op.style.weight, 400);
    EXPECT_EQ(op.style.color, ColorScheme::material3Light().onSurface.argb);
}

TEST(Text, WithoutAFontTheSizeIsEstimatedAndTheProblemLoggedOnce) {
    FakeEngine engine(300, 100);
    engine.setMeasureFails(true);
    Binding::instance().runApp(column({text("abc", tenPx), text("defg", tenPx)}));
    engine.pumpFrame();
    EXPECT_EQ(engine.lastFrameTexts().size(), 2u);
    EXPECT_EQ(engine.logs().size(), 1u);
}

}  // namespace
