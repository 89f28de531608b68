// The toolkit's one link to the engine: holds the EngineApi, receives the EngineAppCallbacks calls
// and runs the frame pipeline (rebuild what is dirty, lay out, paint, submit).
//
// Frames are requested only when something changed (setState, a running animation, new metrics,
// a hover change): an idle interface asks for none.
//
//     extern "C" ENGINE_APP_EXPORT int32_t engine_app_main(const EngineApi* api, int32_t, const char* const*,
//                                                          EngineAppCallbacks* callbacks) {
//         if (!toolkit::Binding::initialize(api, callbacks)) return 1;
//         start().detach();
//         return 0;
//     }
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine_api.h"
#include "toolkit/geometry.h"
#include "toolkit/pending_engine_calls.h"
#include "toolkit/system_colors.h"
#include "toolkit/widget.h"

namespace toolkit {

class Element;
class RootElement;
class Ticker;
class DisplayList;
class PointerRouter;
class SemanticsPublisher;
struct ResolvedTextStyle;

struct TextMetrics {
    double width = 0;
    double ascent = 0;
    double descent = 0;
    double lineHeight = 0;
};

class Binding {
public:
    // Checks the engine's version, fills `callbacks` and makes the binding available through
    // instance(). Returns false (and logs why through api->log when it can) on a null or
    // incompatible api, or when a binding already exists.
    [[nodiscard]] static bool initialize(const EngineApi* api, EngineAppCallbacks* callbacks);
    static bool isInitialized();
    // The binding; only valid between initialize and the engine's onShutdown.
    static Binding& instance();

    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    // Makes `root` the root of the tree (replacing a previous one) and builds it at once.
    void runApp(WidgetPtr root);

    // ---- engine services ----
    void log(std::string_view text);
    std::int64_t nowMicros() const;
    // The language the user reads the system's interface in: a lower-case ISO 639 code, "" when
    // the system names none (EngineApi::userLanguage).
    std::string userLanguage() const;
    // Runs `fn` on the loop after `delayMicros`; the returned id cancels it. Exceptions from `fn`
    // go to the general error report.
    std::uint64_t postTask(std::int64_t delayMicros, std::function<void()> fn);
    void cancelTask(std::uint64_t id);
    // Sends encoded bytes; `onReply` runs once, on the loop, with the reply (never after shut-down).
    void sendPlatformMessage(const std::string& channel, const std::vector<std::uint8_t>& bytes,
                             std::function<void(ReplyBytes)> onReply);
    // Measures one line; when the engine has no font, logs once and estimates from the size.
    TextMetrics measureText(std::string_view text, const ResolvedTextStyle& style);

    // ---- frames ----
    // Asks the engine for one frame unless one is already asked for.
    void scheduleFrame();
    // True while onBeginFrame runs (ticking, building, layout, paint).
    bool inFrame() const { return _inFrame; }
    // Frame time of the frame being built, or of the last one (microseconds, engine clock).
    std::int64_t frameTimeMicros() const { return _frameTimeMicros; }
    Size viewSize() const { return _viewSize; }
    double pixelRatio() const { return _pixelRatio; }
    // The desktop's high-contrast colours while the user asks for high contrast; nullopt otherwise.
    // Read in build: a change rebuilds the whole tree.
    const std::optional<SystemColors>& highContrast() const { return _highContrast; }
    Element* rootElement() const;

    // ---- used by elements ----
    void markNeedsBuild(Element& element);
    void markNeedsLayout();  // layout and paint run on the next frame
    void elementUnmounted(Element& element);
    void startTicker(Ticker& ticker);
    void stopTicker(Ticker& ticker);

private:
    Binding(const EngineApi& api);
    ~Binding();

    static void onMetricsThunk(void* app, double width, double height, double ratio);
    static void onPointerThunk(void* app, const EnginePointerEvent* event);
    static void onBeginFrameThunk(void* app, std::int64_t frameTimeMicros);
    static void onShutdownThunk(void* app);
    static void onSemanticsActionThunk(void* app, std::uint64_t id);
    static void onSystemColorsThunk(void* app, const EngineSystemColors* colors);

    void handleMetrics(double width, double height, double ratio);
    void handlePointer(const EnginePointerEvent& event);
    void handleBeginFrame(std::int64_t frameTimeMicros);
    void shutdown();
    void handleSemanticsAction(std::uint64_t id);
    void handleSystemColors(const EngineSystemColors& colors);
    void buildDirtyElements();

    EngineApi _api;
    std::unique_ptr<RootElement> _root;
    std::vector<Element*> _dirty;
    std::vector<Ticker*> _tickers;
    PendingEngineCalls _calls;  // tasks and replies waiting for the engine
    std::unique_ptr<DisplayList> _displayList;
    std::unique_ptr<PointerRouter> _pointer;
    std::unique_ptr<SemanticsPublisher> _semantics;
    Size _viewSize;
    double _pixelRatio = 1;
    std::optional<SystemColors> _highContrast;
    bool _frameRequested = false;
    bool _inFrame = false;
    bool _building = false;  // ticking and rebuilding: changes join the current frame
    bool _fontWarningLogged = false;
    bool _shuttingDown = false;
    std::int64_t _frameTimeMicros = 0;
};

}  // namespace toolkit
