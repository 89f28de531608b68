// Full rebuild + layout + paint of a keyboard-like screen at 490 x 185: a 32-px bar with a caption
// and two small boxes, then 3 rows of 8 animated boxes with labels.
#include <benchmark/benchmark.h>

#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using toolkit::testing::FakeEngine;

namespace {

class Keyboard final : public StatefulWidget {
public:
    std::unique_ptr<StateBase> createState() const override;
};

class KeyboardState final : public State<Keyboard> {
public:
    int generation = 0;
    WidgetPtr build(BuildContext&) override {
        const TextStyle label{.family = "Courier New", .size = 20, .weight = 600, .color = Color(0xDE000000)};
        WidgetList rows;
        for (int r = 0; r < 3; ++r) {
            WidgetList keys;
            for (int k = 0; k < 8; ++k) {
                const bool pressed = (generation + r * 8 + k) % 5 == 0;
                keys.push_back(mouseRegion(
                    {}, gestureDetector({.onTap = [] {}},
                                        animatedBox({.width = 53.39512162875,
                                                     .height = 33,
                                                     .fill = pressed ? 0xFF888888 : 0xFFCCCCCC,
                                                     .radius = BorderRadius::circular(4),
                                                     .shadow = BoxShadow{Color(0x59000000), {0, 2}, 3},
                                                     .alignment = Alignment::center()},
                                                    {.durationMs = 80}, text(std::string(1, char('a' + k)), label)))));
            }
            rows.push_back(row({.mainAxisAlignment = MainAxisAlignment::spaceBetween}, std::move(keys)));
        }
        const WidgetPtr bar =
            box({.height = 32, .fill = 0xFF444444, .padding = EdgeInsets::symmetric(10, 0)},
                row({expanded(nullptr), text("Dorvanex", {.family = "Courier New", .size = 12, .weight = 700}),
                     expanded(row({.mainAxisAlignment = MainAxisAlignment::end},
                                  {box({.width = 28, .height = 22, .fill = 0xFF34495E}), gap(6),
                                   box({.width = 28, .height = 22, .fill = 0xFFC0392B})}))}));
        return box({.fill = 0xFF757575},
                   column({bar, expanded(padding(
                                    EdgeInsets::ltrb(10, 6, 10, 10),
                                    column({.mainAxisAlignment = MainAxisAlignment::spaceEvenly}, std::move(rows))))}));
    }
};

std::unique_ptr<StateBase> Keyboard::createState() const { return std::make_unique<KeyboardState>(); }

void BM_KeyboardFrame(benchmark::State& bench) {
    FakeEngine engine(490, 185);
    auto handle = std::make_shared<const Keyboard>();
    Binding::instance().runApp(app({.home = handle}));
    engine.pumpFrame();
    Element* keyboard = Binding::instance().rootElement();
    while (keyboard && !dynamic_cast<const Keyboard*>(&keyboard->widget()))
        keyboard = keyboard->children().front().get();
    std::size_t ops = 0;
    for (auto _ : bench) {
        keyboard->markNeedsBuild();  // a full rebuild of the screen's descriptions
        engine.pumpFrame();
        ops = engine.lastFrame().size();
    }
    bench.counters["ops"] = static_cast<double>(ops);
}
BENCHMARK(BM_KeyboardFrame)->Unit(benchmark::kMicrosecond);

void BM_KeyboardFirstBuild(benchmark::State& bench) {
    FakeEngine engine(490, 185);
    for (auto _ : bench) {
        Binding::instance().runApp(app({.home = make<Keyboard>()}));
        engine.pumpFrame();
        Binding::instance().runApp(nullptr);  // tear down so the next round builds from nothing
        engine.pumpFrame();
    }
}
BENCHMARK(BM_KeyboardFirstBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
