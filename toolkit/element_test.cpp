// The element tree: states survive rebuilds, leave with their widget and start fresh; frames only
// when something changed.
#include <gtest/gtest.h>

#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using toolkit::testing::FakeEngine;

namespace {

// Counts what happens to Counter states. The tests hold it and widgets refer to it, so the figures
// remain readable after a state has been disposed.
struct Journal {
    int created = 0;
    int disposed = 0;
    int builds = 0;
};

// A counter whose value lives in its state.
class Counter final : public StatefulWidget {
public:
    Counter(Journal& journal, std::string label) : journal(journal), label(std::move(label)) {}
    Journal& journal;
    std::string label;
    std::unique_ptr<StateBase> createState() const override;
};

// Nothing in these tests changes value, so a counter shows its label followed by \":0\"; the label
// comes from the current widget and the number from the state.
class CounterState final : public State<Counter> {
public:
    int value = 0;
    // Needs the state to be attached to its widget already, as the journal is reached through
    // widget().
    void initState() override { ++widget().journal.created; }
    void dispose() override { ++widget().journal.disposed; }
    WidgetPtr build(BuildContext&) override {
        ++widget().journal.builds;
        return text(widget().label + ":" + std::to_string(value));
    }
};

std::unique_ptr<StateBase> Counter::createState() const { return std::make_unique<CounterState>(); }

// The texts of the last frame, in paint order.
std::vector<std::string> texts(const FakeEngine& engine) { return engine.lastFrameTexts(); }

// A parent whose children the test replaces: each runApp is a rebuild of the parent.
void show(WidgetList children) { Binding::instance().runApp(column(std::move(children))); }

// Each test gets its own fixture object, so the engine starts at 200 by 200 and the journal at
// zero every time.
class TreeTest : public ::testing::Test {
protected:
    FakeEngine engine{200, 200};
    Journal journal;
};

// Keeps a pointer to the state it creates so the test can call setState on it.
class Tappable final : public StatefulWidget {
public:
    // The shared outer pointer lets successive widgets report to the same slot, while the weak
    // inner one does not keep a state alive, so a test can see when it is released.
    explicit Tappable(std::shared_ptr<std::weak_ptr<StateBase>> out) : out(std::move(out)) {}
    std::shared_ptr<std::weak_ptr<StateBase>> out;
    std::unique_ptr<StateBase> createState() const override;
};
class TappableState final : public State<Tappable> {
public:
    int taps = 0;
    // Runs once per state, so the slot changes only when a new state starts. weak_from_this()
    // yields an empty pointer unless a shared_ptr already owns the state at this point.
    void initState() override { *widget().out = weak_from_this(); }
    WidgetPtr build(BuildContext&) override { return text("taps " + std::to_string(taps)); }
};
std::unique_ptr<StateBase> Tappable::createState() const { return std::make_unique<TappableState>(); }

// Takes a counter through staying, leaving and returning while the Tappable before it stays put,
// so the journal tells reuse from replacement.
TEST_F(TreeTest, StateSurvivesAParentRebuildIsDisposedWhenItLeavesAndStartsFreshWhenItReturns) {
    auto handle = std::make_shared<std::weak_ptr<StateBase>>();
    show({make<Tappable>(handle), make<Counter>(journal, "c")});
    engine.pumpFrame();
    // The downcast is sound because only TappableState writes to this slot. The strong pointer is
    // kept for the comparison at the end.
    auto state = std::static_pointer_cast<TappableState>(handle->lock());
    ASSERT_TRUE(state);
    state->setState([&] { state->taps = 3; });
    engine.pumpFrame();
    EXPECT_EQ(texts(engine)[0], "taps 3");

    // A parent rebuild with new descriptions of the same type at the same place keeps the state.
    show({make<Tappable>(handle), make<Counter>(journal, "c2")});
    engine.pumpFrame();
    // The new label with the old tap count shows both halves of an update: the widget was
    // replaced, the state was not.
    EXPECT_EQ(texts(engine), (std::vector<std::string>{"taps 3", "c2:0"}));
    EXPECT_EQ(journal.created, 1);
    EXPECT_EQ(journal.disposed, 0);

    // Leaving: disposed once.
    show({make<Tappable>(handle)});
    engine.pumpFrame();
    EXPECT_EQ(journal.disposed, 1);

    // Returning: a new state.
    show({make<Tappable>(handle), make<Counter>(journal, "c3")});
    engine.pumpFrame();
    // The total rises to 2 because the returning counter found no old element at its position;
    // disposed stays at 1, as the new state is still in the tree.
    EXPECT_EQ(journal.created, 2);
    EXPECT_EQ(journal.disposed, 1);
    EXPECT_EQ(texts(engine)[1], "c3:0");
    EXPECT_EQ(handle->lock(), state) << "the sibling before it kept its state throughout";
}

// Both widgets are unkeyed and sit at index 0, so the difference in type alone prevents reuse.
TEST_F(TreeTest, AWidgetOfAnotherTypeAtThePositionReplacesTheState) {
    auto handle = std::make_shared<std::weak_ptr<StateBase>>();
    show({make<Tappable>(handle)});
    engine.pumpFrame();
    show({text("other")});
    engine.pumpFrame();
    // This holds only if the test keeps no strong pointer of its own, which is why the state is
    // never locked into a variable here.
    EXPECT_TRUE(handle->expired()) << "disposed and released";
    show({make<Tappable>(handle)});
    engine.pumpFrame();
    // The slot is filled again by the new state's initState, and the count of 0 below shows that
    // nothing was carried over.
    EXPECT_NE(handle->lock(), nullptr);
    EXPECT_EQ(texts(engine)[0], "taps 0");
}

// Both children have the same type, so only their keys can tell them apart after the swap.
TEST_F(TreeTest, KeyedChildrenKeepTheirStatesWhenReordered) {
    auto a = std::make_shared<std::weak_ptr<StateBase>>();
    auto b = std::make_shared<std::weak_ptr<StateBase>>();
    show({keyed("a", make<Tappable>(a)), keyed("b", make<Tappable>(b))});
    engine.pumpFrame();
    auto stateA = std::static_pointer_cast<TappableState>(a->lock());
    stateA->setState([&] { stateA->taps = 1; });
    engine.pumpFrame();
    show({keyed("b", make<Tappable>(b)), keyed("a", make<Tappable>(a))});
    engine.pumpFrame();
    // Matching by position would have left the tapped state in front and given \"taps 1\", \"taps
    // 0\" instead.
    EXPECT_EQ(texts(engine), (std::vector<std::string>{"taps 0", "taps 1"}));
    EXPECT_EQ(a->lock(), stateA);
}

// Checks that changes made between two frames are merged, and that rebuilding one element leaves
// its sibling alone.
TEST_F(TreeTest, SetStateSchedulesOneFrameAndRebuildsOnlyThatElement) {
    show({make<Counter>(journal, "x")});
    engine.pumpFrame();
    const int buildsBefore = journal.builds;
    auto handle = std::make_shared<std::weak_ptr<StateBase>>();
    show({make<Counter>(journal, "x"), make<Tappable>(handle)});
    engine.pumpFrame();
    // Both baselines are read after the frame that added the Tappable, so the checks below count
    // just what setState causes.
    const int callsBefore = engine.scheduleFrameCalls();
    const int buildsAfterShow = journal.builds;
    EXPECT_EQ(buildsAfterShow, buildsBefore + 1);  // new description of the counter
    auto s = std::static_pointer_cast<TappableState>(handle->lock());
    s->setState([&] { ++s->taps; });
    // The element is already dirty from the first call, so markNeedsBuild returns early and no
    // second frame is requested.
    s->setState([&] { ++s->taps; });
    EXPECT_EQ(engine.scheduleFrameCalls(), callsBefore + 1) << "several changes, one frame";
    EXPECT_TRUE(engine.pumpFrame());
    EXPECT_EQ(journal.builds, buildsAfterShow) << "the sibling was not rebuilt";
    EXPECT_EQ(texts(engine)[1], "taps 2");
    EXPECT_FALSE(engine.frameScheduled());
}

TEST_F(TreeTest, SetStateIfChangedRebuildsOnlyForANewValue) {
    auto handle = std::make_shared<std::weak_ptr<StateBase>>();
    show({make<Tappable>(handle)});
    // Any outstanding frames are run first, so that the call count read below is a settled
    // baseline.
    engine.pumpFrames();
    auto s = std::static_pointer_cast<TappableState>(handle->lock());
    const int calls = engine.scheduleFrameCalls();
    // taps is still 0 here, so the assignment would change nothing; the later call with 5 is the
    // one that must cause a rebuild.
    s->setStateIfChanged(s->taps, 0);
    EXPECT_EQ(engine.scheduleFrameCalls(), calls) << "the same value: no frame";
    EXPECT_FALSE(engine.frameScheduled());
    s->setStateIfChanged(s->taps, 5);
    EXPECT_EQ(engine.scheduleFrameCalls(), calls + 1);
    EXPECT_TRUE(engine.pumpFrame());
    EXPECT_EQ(texts(engine)[0], "taps 5");
}

// The mouse region has no handlers, so neither the passing of time nor the pointer moving across
// it gives the tree a reason to redraw.
TEST_F(TreeTest, AnIdleTreeRequestsNoFrame) {
    show({make<Counter>(journal, "idle"), mouseRegion({}, sizedBox(50, 50))});
    engine.pumpFrames();
    const int calls = engine.scheduleFrameCalls();
    engine.advance(1'000'000);
    engine.move(10, 10);  // hover without a change of state
    engine.move(20, 20);
    engine.pumpFrames();
    EXPECT_EQ(engine.scheduleFrameCalls(), calls);
    EXPECT_FALSE(engine.frameScheduled());
}

// The box is given no size of its own, so the width and height drawn show which view size the
// layout used.
TEST_F(TreeTest, NewMetricsRelayOutInOneFrame) {
    Binding::instance().runApp(keyed("all", box({.fill = 0xFF757575})));
    engine.pumpFrame();
    EXPECT_EQ(engine.lastFrame().at(0).op.width, 200);
    engine.metrics(520, 640);
    EXPECT_TRUE(engine.frameScheduled());
    engine.pumpFrame();
    EXPECT_EQ(engine.lastFrame().at(0).op.width, 520);
    EXPECT_EQ(engine.lastFrame().at(0).op.height, 640);
}

// Swaps a theme with black text for one with white text and samples the colour before, during and
// after the blend.
TEST_F(TreeTest, ThemeChangesBlendOverTheirDurationAndReachTextBelow) {
    ThemeData dark;
    dark.textStyle.color = 0xFFFFFFFF;
    ThemeData light;
    light.textStyle.color = 0xFF000000;
    auto root = [&](const ThemeData& t) {
        return app({.title = "T", .theme = t, .themeChangeDurationMs = 200, .home = text("hi")});
    };
    Binding::instance().runApp(root(light));
    engine.pumpFrame();
    EXPECT_EQ(engine.lastFrame().at(0).op.style.color, 0xFF000000u);
    Binding::instance().runApp(root(dark));
    engine.pumpFrame();  // the change is seen at this frame's time
    // The clock counts microseconds: 100'000 is 100 ms, half of the 200 ms duration.
    engine.advance(100'000);
    engine.pumpFrame();
    const Color half = engine.lastFrame().at(0).op.style.color;
    // An even blend of 0 and 255 is about 0x80; the range leaves room on both sides, yet excludes
    // the two end colours.
    EXPECT_GT(half.red(), 0x70);
    EXPECT_LT(half.red(), 0x90);
    engine.pumpFrames(100'000);
    EXPECT_EQ(engine.lastFrame().at(0).op.style.color, 0xFFFFFFFFu);
    // Once the blend has reached its end it must stop asking for frames, or the tree would never
    // be idle.
    EXPECT_FALSE(engine.frameScheduled());
}

}  // namespace
