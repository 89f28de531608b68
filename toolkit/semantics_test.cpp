/*
 * Mounts small widget trees on a fake engine and checks the accessibility nodes that reach it:
 * names, order, roles, flags and rectangles. Each test hands a tree to Binding::runApp and pumps
 * frames before it reads engine.semantics(). Actions and scrolls enter through the same fake
 * engine, so the way back into the widgets is covered too.
 */
#include "toolkit/semantics.h"

#include <gtest/gtest.h>

#include "toolkit/binding.h"
#include "toolkit/flex.h"
#include "toolkit/scroll_view.h"
#include "toolkit/sized_box.h"
#include "toolkit/testing/fake_engine.h"
#include "toolkit/text.h"

namespace toolkit {
namespace {

using testing::FakeEngine;

std::vector<std::string> names(const FakeEngine& engine) {
    std::vector<std::string> out;
    for (const auto& node : engine.semantics()) out.push_back(node.name);
    return out;
}

TEST(SemanticsTest, ANodeCoversItsSubtreeAndLoneTextsAreStaticText) {
    FakeEngine engine(200, 100);
    int presses = 0;
    Binding::instance().runApp(column({
        semantics({.role = SemanticsRole::button,
                   .name = "OK",
                   .description = "Confirms",
                   .defaultAction = "Appuyer",
                   .onDefaultAction = [&] { ++presses; }},
                  sizedBox(80, 20, text("label inside"))),
        text("caption"),
        text(""),  // says nothing: no node
        semantics({.role = SemanticsRole::button, .name = "Français", .selected = true}, sizedBox(40, 20)),
    }));
    engine.pumpFrames();
    // "label inside" is missing because the button's node ends the walk above it.
    ASSERT_EQ(names(engine), (std::vector<std::string>{"OK", "caption", "Fran\u00E7ais"}));
    const auto& ok = engine.semantics()[0];
    EXPECT_EQ(ok.role, ENGINE_SEMANTICS_BUTTON);
    EXPECT_EQ(ok.description, "Confirms");
    EXPECT_EQ(ok.defaultAction, "Appuyer");
    // x is (200 - 80) / 2 = 60, and y is 0 because the button is the column's first child.
    EXPECT_EQ(ok.rect, (Rect{60, 0, 80, 20})) << "centred in the column, in view coordinates";
    EXPECT_EQ(engine.semantics()[1].role, ENGINE_SEMANTICS_STATIC_TEXT);
    // Giving `selected` a value is enough to set the selectable flag as well.
    EXPECT_EQ(engine.semantics()[2].flags, std::uint32_t{ENGINE_SEMANTICS_SELECTABLE | ENGINE_SEMANTICS_SELECTED});
    EXPECT_TRUE(engine.semantics()[2].defaultAction.empty()) << "no action, so no verb";

    engine.semanticsAction(ok.id);
    EXPECT_EQ(presses, 1);
    engine.semanticsAction(engine.semantics()[2].id);  // a node without an action
    engine.semanticsAction(987654321);                 // an id nobody has
    EXPECT_EQ(presses, 1);
}

// The two ordered boxes stand first in the tree, and in reverse, so only sorting can give this
// result. The texts keep the default order 0 and come out as 0, 0, 1, 2.
TEST(SemanticsTest, OrderComesFirstThenTheTreesOrder) {
    FakeEngine engine(200, 100);
    Binding::instance().runApp(column({
        semantics({.name = "last", .order = 2}, sizedBox(10, 10)),
        semantics({.name = "after", .order = 1}, sizedBox(10, 10)),
        text("first"),
        text("second"),
    }));
    engine.pumpFrames();
    EXPECT_EQ(names(engine), (std::vector<std::string>{"first", "second", "after", "last"}));
}

// The region is 50 high and its boxes span 0 to 40, 40 to 80 and 80 to 120, so the second is cut
// at 50 and the third lies wholly below.
TEST(SemanticsTest, TextScrolledOutOfItsRegionIsOffscreen) {
    FakeEngine engine(200, 100);
    Binding::instance().runApp(column({
        sizedBox(200, 50,
                 scrollView(column({sizedBox(200, 40, text("seen")), sizedBox(200, 40, text("cut")),
                                    sizedBox(200, 40, text("below"))}))),
        text("outside"),
    }));
    engine.pumpFrames();
    ASSERT_EQ(names(engine), (std::vector<std::string>{"seen", "cut", "below", "outside"}));
    const auto& nodes = engine.semantics();
    EXPECT_EQ(nodes[0].flags, 0u);
    EXPECT_EQ(nodes[1].flags, 0u) << "partly shown is shown";
    EXPECT_EQ(nodes[2].flags, std::uint32_t{ENGINE_SEMANTICS_OFFSCREEN});
    EXPECT_EQ(nodes[3].flags, 0u);

    const int submitted = engine.semanticsSubmissions();
    // The content is 120 high in a region of 50, so the scroll stops at 70 although 100 is asked
    // for. "seen" then spans -70 to -30 and "below" 10 to 50.
    engine.scroll(10, 10, 100);  // to the end: "below" shows, "seen" leaves
    engine.pumpFrames();
    EXPECT_EQ(engine.semanticsSubmissions(), submitted + 1);
    EXPECT_EQ(engine.semantics()[0].flags, std::uint32_t{ENGINE_SEMANTICS_OFFSCREEN});
    EXPECT_EQ(engine.semantics()[2].flags, 0u);
    EXPECT_EQ(engine.semantics()[2].rect.y, 80 - 70) << "where it now stands";
}

}  // namespace
}  // namespace toolkit
