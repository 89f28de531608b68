/*
 * Keeps the theme now on screen as state and wraps the home content in it. When the options bring
 * another theme, a ticker moves the shown one towards it through setState, and each rebuild hands
 * the intermediate theme down the tree.
 */
#include "toolkit/app.h"

#include "toolkit/box.h"
#include "toolkit/stack.h"
#include "toolkit/text.h"
#include "toolkit/ticker.h"

namespace toolkit {

namespace {

class AppState final : public State<App> {
public:
    AppState() : _ticker([this](std::int64_t elapsed) { onTick(elapsed); }) {}

    void initState() override { _from = _shown = widget().options.theme; }

    void didUpdateWidget(const StatefulWidget& oldWidget) override {
        const ThemeData& target = widget().options.theme;
        // Leaves early only when the theme is unchanged and no blend is under way; an update in
        // the middle of one sets out again from the theme shown.
        if (static_cast<const App&>(oldWidget).options.theme == target && _shown == target) return;
        _from = _shown;  // blend from what is on screen
        if (widget().options.themeChangeDurationMs <= 0) {
            _shown = target;
            _ticker.stop();
            return;
        }
        _ticker.start();
    }

    // The tick callback captures this state and calls setState, so it must not run after disposal.
    void dispose() override { _ticker.stop(); }

    WidgetPtr build(BuildContext&) override {
        const AppOptions& o = widget().options;
        WidgetPtr content = o.home;
        if (o.debugShowBanner) {
            content =
                stack({content, box({.fill = 0xFFB71C1C, .padding = EdgeInsets::symmetric(6, 2)},
                                    text("DEBUG", {.size = 10, .weight = FontWeight::bold, .color = Color(0xFFFFFFFF)},
                                         TextAlign::left, TextWrap::none))},
                      Alignment::topRight());
        }
        return theme(_shown, content);
    }

private:
    void onTick(std::int64_t elapsedMicros) {
        const std::int64_t duration = static_cast<std::int64_t>(widget().options.themeChangeDurationMs) * 1000;
        // With 200 ms, a tick at 50000 microseconds gives 0.25. A duration of 0 takes the first
        // branch, which avoids dividing by zero.
        const double t = elapsedMicros >= duration ? 1.0
                                                   : static_cast<double>(elapsedMicros) / static_cast<double>(duration);
        setState([&] { _shown = ThemeData::lerp(_from, widget().options.theme, t); });
        if (t >= 1) _ticker.stop();
    }

    Ticker _ticker;
    ThemeData _from;
    ThemeData _shown;
};

}  // namespace

App::App(AppOptions options) : options(std::move(options)) {}

std::unique_ptr<StateBase> App::createState() const { return std::make_unique<AppState>(); }

WidgetPtr app(AppOptions options) { return std::make_shared<const App>(std::move(options)); }

}  // namespace toolkit
