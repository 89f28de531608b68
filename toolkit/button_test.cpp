/*
 * Drives a button through a fake engine and checks what a user or assistive technology gets from
 * it: one semantics node, the cursor, the hover and tap callbacks, and the change from one look to
 * another. A helper builds a button whose callbacks append words to a list, so a test can compare
 * the whole order of events at once. The engine is created before the app runs, and frames are
 * pumped before input is sent or results are read.
 */
#include "toolkit/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/align.h"
#include "toolkit/binding.h"
#include "toolkit/gesture_detector.h"
#include "toolkit/testing/fake_engine.h"

namespace toolkit {
namespace {

using testing::FakeEngine;

using Events = std::vector<std::string>;

// A 40 × 20 button (centred in a 200 × 100 view: at 80..120 × 40..60) that writes down what
// reaches it.
ButtonOptions recordingButton(Events& out, std::uint32_t fill = 0xFF336699) {
    ButtonOptions options;
    options.label = "OK";
    options.look.width = 40;
    options.look.height = 20;
    options.look.fill = fill;
    options.look.alignment = Alignment::center();
    options.cursor = MouseCursor::click;
    // The callbacks hold `out` by reference, so the list has to be alive whenever an event reaches
    // the button.
    options.onHover = [&out](bool hovered) { out.push_back(hovered ? "enter" : "exit"); };
    options.onTapDown = [&out] { out.push_back("down"); };
    options.onTap = [&out] { out.push_back("tap"); };
    options.onTapCancel = [&out] { out.push_back("cancel"); };
    options.semantics.name = "Valider";
    options.semantics.description = "Confirms";
    options.semantics.defaultAction = "Appuyer";
    return options;
}

TEST(ButtonTest, IsAButtonNodeWhoseDefaultActionIsTheTapUnlessItHasItsOwn) {
    FakeEngine engine(200, 100);
    Events recorded;
    ButtonOptions options = recordingButton(recorded);
    options.semantics.role = SemanticsRole::staticText;  // a button is read as one whatever it is given
    Binding::instance().runApp(center(button(std::move(options))));
    engine.pumpFrames();
    ASSERT_EQ(engine.semantics().size(), 1u) << "the label is part of the button's node";
    const auto& node = engine.semantics()[0];
    EXPECT_EQ(node.role, ENGINE_SEMANTICS_BUTTON);
    EXPECT_EQ(node.name, "Valider");
    EXPECT_EQ(node.description, "Confirms");
    EXPECT_EQ(node.defaultAction, "Appuyer");
    // Centred: (200 - 40) / 2 = 80 from the left and (100 - 20) / 2 = 40 from the top.
    EXPECT_EQ(node.rect, (Rect{80, 40, 40, 20}));
    engine.semanticsAction(node.id);
    EXPECT_EQ(recorded, (Events{"tap"}));

    int ownActions = 0;
    // `recorded` is not cleared, so it still holds the one tap from the first half; a call to
    // `onTap` here would show up as a second.
    options = recordingButton(recorded);
    options.semantics.onDefaultAction = [&] { ++ownActions; };
    Binding::instance().runApp(center(button(std::move(options))));
    engine.pumpFrames();
    // The id is read again from the new tree rather than carried over from the first one.
    engine.semanticsAction(engine.semantics()[0].id);
    EXPECT_EQ(ownActions, 1);
    EXPECT_EQ(recorded, (Events{"tap"})) << "not tapped a second time";
}

TEST(ButtonTest, HoverCursorAndTapsReachTheCallbacks) {
    FakeEngine engine(200, 100);
    Events recorded;
    Binding::instance().runApp(center(button(recordingButton(recorded))));
    engine.pumpFrames();

    engine.move(100, 50);
    EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_CLICK);
    engine.down(100, 50);
    engine.up(100, 50);
    engine.down(100, 50);
    engine.move(100 + tapSlop + 1, 50);  // moved too far: no tap
    // This release adds no event: the gesture already ended in `cancel` once the move went past
    // the slop.
    engine.up(100 + tapSlop + 1, 50);
    engine.leave();
    EXPECT_EQ(recorded, (Events{"enter", "down", "tap", "down", "cancel", "exit"}));
    EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_DEFAULT);
}

TEST(ButtonTest, ANewLookEasesInOnlyWithATransition) {
    for (const bool eased : {false, true}) {
        SCOPED_TRACE(eased ? "with a transition" : "without");
        FakeEngine engine(200, 100);
        Events recorded;
        const auto show = [&](std::uint32_t fill) {
            ButtonOptions options = recordingButton(recorded, fill);
            if (eased) options.transition = AnimationSpec{80, Curve::linear};
            Binding::instance().runApp(center(button(std::move(options))));
        };
        show(0xFF000000);
        // Settles the first look, so that the next `show` is a change of look and not a first
        // appearance.
        engine.pumpFrames();
        show(0xFFFFFFFF);
        // One frame takes up the new look before the clock moves; the frame after the advance then
        // shows how far the fill has come.
        engine.pumpFrame();
        engine.advance(40'000);
        engine.pumpFrame();
        // A box is added to the display list before its children, so entry 0 is the button's face
        // and not its label.
        const std::uint32_t fill = engine.lastFrame().at(0).op.fill;
        if (eased) {
            EXPECT_NE(fill, 0xFF000000u);
            EXPECT_NE(fill, 0xFFFFFFFFu) << "half-way through the transition";
        } else {
            EXPECT_EQ(fill, 0xFFFFFFFFu);
        }
    }
}

}  // namespace
}  // namespace toolkit
