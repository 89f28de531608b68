/*
 * Starts the real interface in a headless engine, in an order that matters. The engine is created
 * with an entry that only binds the toolkit; then the window and screen replies are programmed and
 * the view is sized, and only after that is the start-up routine posted to the engine's loop. Run
 * any earlier, the routine would ask about the window before its answers were set.
 */
#include "ui/testing/headless_keyboard.h"

#include "engine_api.h"
#include "toolkit/binding.h"
#include "toolkit/task.h"
#include "ui/main/interface_start.h"

namespace ui::testing {

namespace {

std::int32_t linkedAbiVersion() { return ENGINE_API_VERSION; }

// The entry's first half only: the start-up routine waits until the replies are programmed.
std::int32_t bindOnly(const EngineApi* api, std::int32_t, const char* const*, EngineAppCallbacks* callbacks) {
    // The entry reports success as 0, so the result of initialize is turned round.
    return toolkit::Binding::initialize(api, callbacks) ? 0 : 1;
}

// Builds an encodable map with text keys, keeping the entries in the order given.
codec::EncodableValue map(std::initializer_list<std::pair<const char*, codec::EncodableValue>> entries) {
    codec::EncodableMap m;
    for (const auto& [k, v] : entries) m.emplace_back(codec::EncodableValue(std::string(k)), v);
    return codec::EncodableValue(std::move(m));
}

}  // namespace

void answerAsNormalWindow(headless::HeadlessEngine& engine) {
    using headless::ProgrammedReply;
    for (const char* query : {"isFullScreen", "isMaximized", "isMinimized"}) {
        engine.setReply("window_control", query, ProgrammedReply::success(false));
    }
    // Fixed at the keyboard's size, whatever width and height the caller gives the view.
    engine.setReply("window_control", "getSize", ProgrammedReply::success(map({{"width", 490.0}, {"height", 185.0}})));
    // The visible area is 40 shorter than the display and starts at the top, as with a taskbar
    // along the bottom edge.
    const auto display = map({{"id", "1"},
                              {"x", 0.0},
                              {"y", 0.0},
                              {"width", 1920.0},
                              {"height", 1080.0},
                              {"visibleX", 0.0},
                              {"visibleY", 0.0},
                              {"visibleWidth", 1920.0},
                              {"visibleHeight", 1040.0},
                              {"scaleFactor", 1.0}});
    engine.setReply("screen_info", "getAllDisplays", ProgrammedReply::success(codec::EncodableList{display}));
    // The same value as the list's only entry, so both queries agree on display "1".
    engine.setReply("screen_info", "getPrimaryDisplay", ProgrammedReply::success(display));
    engine.setReply("screen_info", "getCursorScreenPoint", ProgrammedReply::success(map({{"x", 50.0}, {"y", 50.0}})));
}

common::Result<std::unique_ptr<headless::HeadlessEngine>, std::string> startHeadlessKeyboard(double width,
                                                                                             double height,
                                                                                             double pixelRatio,
                                                                                             runtime::Repaint repaint) {
    headless::HeadlessOptions options;
    options.repaint = repaint;
    options.linkedApp = runtime::LinkedApp{&linkedAbiVersion, &bindOnly};
    auto created = headless::HeadlessEngine::create(options);
    if (!created.ok()) return common::Unexpected(std::move(created).error().detail);
    std::unique_ptr<headless::HeadlessEngine> engine = std::move(created).value();
    answerAsNormalWindow(*engine);
    engine->setSize(width, height, pixelRatio);
    // The rest of the entry, on the interface's loop, now that the window answers.
    engine->engine().loop().post([] { toolkit::detach(runInterface()); });
    engine->pump();
    // One second in microseconds, far longer than a key's 80 ms transition.
    engine->advanceTime(1'000'000);
    return engine;
}

}  // namespace ui::testing
