/*
 * Connects the engine's C callbacks to the element tree. Changes gather as dirty elements, running
 * tickers or layout requests, and at most one frame request is outstanding for them. When the
 * engine begins the frame, tickers run first, then dirty elements rebuild, and the whole tree is
 * laid out, painted, submitted and published as semantics. One instance lives from initialize
 * until the shut-down callback deletes it. It holds elements and tickers by plain pointer, so they
 * must be withdrawn through elementUnmounted and stopTicker before they are destroyed.
 */
#include "toolkit/binding.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "toolkit/display_list.h"
#include "toolkit/element.h"
#include "toolkit/error_report.h"
#include "toolkit/pointer_routing.h"
#include "toolkit/semantics_publisher.h"
#include "toolkit/task.h"
#include "toolkit/text_style.h"
#include "toolkit/ticker.h"

namespace toolkit {

namespace {
Binding* currentBinding = nullptr;

// The root of the tree: gives its one child the whole view.
class RootWidget final : public Widget {
public:
    explicit RootWidget(WidgetPtr child) : child(std::move(child)) {}
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override { return {child}; }
};
}  // namespace

// Outside the unnamed namespace because the header declares this class and Binding owns one
// through a unique_ptr.
class RootElement final : public Element {};

std::unique_ptr<Element> RootWidget::createElement() const { return std::make_unique<RootElement>(); }

bool Binding::initialize(const EngineApi* api, EngineAppCallbacks* callbacks) {
    auto fail = [api](const char* why) {
        // An engine of another version is refused silently, since its log function may not match
        // the one declared here.
        if (api && api->log && api->version == ENGINE_API_VERSION) api->log(api->context, why, std::strlen(why));
        return false;
    };
    if (!api || !callbacks) return false;
    // A larger structSize is accepted: the constructor copies only the fields this build knows.
    if (api->version != ENGINE_API_VERSION || api->structSize < sizeof(EngineApi))
        return fail("toolkit: the engine's API version does not match this interface library");
    if (!api->sendPlatformMessage || !api->postTask || !api->cancelTask || !api->nowMicros || !api->scheduleFrame ||
        !api->submitFrame || !api->measureText || !api->setCursor || !api->log || !api->submitSemantics ||
        !api->userLanguage)
        return fail("toolkit: the engine's API lacks a function");
    if (currentBinding) return fail("toolkit: the binding is already initialised");
    currentBinding = new Binding(*api);
    callbacks->app = currentBinding;
    callbacks->onMetrics = &Binding::onMetricsThunk;
    callbacks->onPointer = &Binding::onPointerThunk;
    callbacks->onBeginFrame = &Binding::onBeginFrameThunk;
    callbacks->onShutdown = &Binding::onShutdownThunk;
    callbacks->onSemanticsAction = &Binding::onSemanticsActionThunk;
    callbacks->onSystemColors = &Binding::onSystemColorsThunk;
    return true;
}

bool Binding::isInitialized() { return currentBinding != nullptr; }

Binding& Binding::instance() {
    if (!currentBinding) throw std::logic_error("toolkit: Binding::instance() before Binding::initialize()");
    return *currentBinding;
}

// The table is copied, so the engine's own struct need not outlive initialize. _api is declared
// ahead of the members built from it, which makes it ready for them.
Binding::Binding(const EngineApi& api)
    : _api(api),
      _calls(_api),
      _displayList(std::make_unique<DisplayList>()),
      _pointer(std::make_unique<PointerRouter>([this](int cursor) { _api.setCursor(_api.context, cursor); })),
      _semantics(std::make_unique<SemanticsPublisher>(_api)) {}

// Defined here because the header only declares the types its unique_ptr members own, and
// destroying them needs the full definitions.
Binding::~Binding() = default;

Element* Binding::rootElement() const {
    return _root && !_root->children().empty() ? _root->children().front().get() : nullptr;
}

void Binding::runApp(WidgetPtr root) {
    auto widget = std::make_shared<const RootWidget>(std::move(root));
    // Later calls update the existing root instead of replacing it, which gives elements below the
    // chance to keep their state.
    if (_root) {
        _root->update(widget);
    } else {
        _root.reset(static_cast<RootElement*>(Element::inflate(widget).release()));
        _root->mount(nullptr);
    }
    markNeedsLayout();
}

// ---- engine services ----

void Binding::log(std::string_view text) {
    if (_shuttingDown) return;
    _api.log(_api.context, text.data(), text.size());
}

std::int64_t Binding::nowMicros() const { return _api.nowMicros(_api.context); }

std::string Binding::userLanguage() const {
    const char* language = _api.userLanguage(_api.context);
    return language != nullptr ? std::string(language) : std::string();
}

std::uint64_t Binding::postTask(std::int64_t delayMicros, std::function<void()> fn) {
    // During shut-down the function is dropped without running, and 0 is returned in place of a
    // task id.
    if (_shuttingDown) return 0;
    return _calls.postTask(delayMicros, std::move(fn));
}

void Binding::cancelTask(std::uint64_t id) { _calls.cancelTask(id); }

void Binding::sendPlatformMessage(const std::string& channel, const std::vector<std::uint8_t>& bytes,
                                  std::function<void(ReplyBytes)> onReply) {
    _calls.sendPlatformMessage(channel, bytes, std::move(onReply));
}

TextMetrics Binding::measureText(std::string_view text, const ResolvedTextStyle& style) {
    EngineTextStyle engineStyle{style.family.c_str(), style.size, style.weight, style.color.argb};
    EngineTextMetrics m{};
    if (_api.measureText(_api.context, text.data(), text.size(), &engineStyle, &m) == 0)
        return {m.width, m.ascent, m.descent, m.lineHeight};
    if (!_fontWarningLogged) {
        _fontWarningLogged = true;
        log("toolkit: the engine could not measure text (no font); sizes are estimated");
    }
    // A rough stand-in so that layout still has sizes: 0.55 em per byte that starts a code point.
    std::size_t codePoints = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. "né" is three bytes but
    // counts 2, so at size 20 the estimate is 22 wide, with ascent 16, descent 4 and line height
    // 24.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++codePoints;
    return {0.55 * style.size * static_cast<double>(codePoints), 0.8 * style.size, 0.2 * style.size, 1.2 * style.size};
}

// ---- frames ----

void Binding::scheduleFrame() {
    if (_frameRequested || _shuttingDown) return;
    _frameRequested = true;
    _api.scheduleFrame(_api.context);
}

// Changes made while the frame ticks and builds are part of that same frame: no new request.
void Binding::markNeedsBuild(Element& element) {
    _dirty.push_back(&element);
    if (!_building) scheduleFrame();
}

void Binding::markNeedsLayout() {
    if (!_building) scheduleFrame();
}

void Binding::elementUnmounted(Element& element) {
    // buildDirtyElements would otherwise follow a pointer to a destroyed element. An element may
    // be queued more than once, and this takes out all its entries.
    _dirty.erase(std::remove(_dirty.begin(), _dirty.end(), &element), _dirty.end());
    _pointer->elementUnmounted(element);
}

void Binding::startTicker(Ticker& ticker) {
    // A second entry would tick the same ticker twice in a frame.
    if (std::find(_tickers.begin(), _tickers.end(), &ticker) == _tickers.end()) _tickers.push_back(&ticker);
    scheduleFrame();
}

void Binding::stopTicker(Ticker& ticker) {
    _tickers.erase(std::remove(_tickers.begin(), _tickers.end(), &ticker), _tickers.end());
}

void Binding::buildDirtyElements() {
    // Parents first: rebuilding a parent may rebuild (or remove) a dirty child on the way.
    while (!_dirty.empty()) {
        auto it = std::min_element(_dirty.begin(), _dirty.end(),
                                   [](Element* a, Element* b) { return a->depth() < b->depth(); });
        Element* element = *it;
        // Taken out before the rebuild, because rebuilding can add or remove entries and so
        // invalidate the iterator. For the same reason the minimum is searched afresh each round.
        _dirty.erase(it);
        element->rebuildIfDirty();
    }
}

void Binding::handleBeginFrame(std::int64_t frameTimeMicros) {
    // Cleared first, so that a request made during this frame can ask the engine for the next one.
    _frameRequested = false;
    _inFrame = true;
    _frameTimeMicros = frameTimeMicros;
    _building = true;
    // Ticks may start or stop tickers, so the loop walks a copy. The second look at the live list
    // skips one that an earlier tick stopped and perhaps destroyed; one started here waits for the
    // next frame.
    for (Ticker* ticker : std::vector<Ticker*>(_tickers))
        if (std::find(_tickers.begin(), _tickers.end(), ticker) != _tickers.end()) ticker->tick(frameTimeMicros);
    buildDirtyElements();
    // From here on a change comes too late for this frame's rebuild, so marking something asks for
    // another frame.
    _building = false;
    _displayList->clear();
    // Before the root runs there is nothing to show: an empty frame would let the host show the
    // window before the start-up has placed it.
    if (_root) {
        _root->layout(Constraints::tight(_viewSize));
        _root->paint(*_displayList, {});
        const auto& ops = _displayList->ops();
        _api.submitFrame(_api.context, ops.data(), ops.size());
        _semantics->publish(*_root, _viewSize, _pixelRatio);
    }
    _inFrame = false;
    // Comes after layout, so the router meets the tree in its new positions; the root is null
    // until runApp.
    _pointer->treeChanged(_root.get());
    // This keeps an animation going from frame to frame; once the last ticker has stopped, the
    // chain of requests ends.
    if (!_tickers.empty()) scheduleFrame();
}

void Binding::handleSemanticsAction(std::uint64_t id) {
    if (!_root || _shuttingDown) return;
    SemanticsPublisher::performAction(*_root, _viewSize, id);
}

void Binding::handleMetrics(double width, double height, double ratio) {
    const Size size{std::max(0.0, width), std::max(0.0, height)};
    const double r = ratio > 0 ? ratio : 1;
    // Unchanged metrics cost no frame once there is a root. A ratio of 0 or less has already
    // become 1 here.
    if (size == _viewSize && r == _pixelRatio && _root) return;
    _viewSize = size;
    _pixelRatio = r;
    markNeedsLayout();
}

void Binding::handleSystemColors(const EngineSystemColors& colors) {
    std::optional<SystemColors> asked;
    if (colors.highContrast != 0) {
        asked = SystemColors{colors.window,     colors.windowText, colors.buttonFace,
                             colors.buttonText, colors.highlight,  colors.highlightText};
    }
    // Comparing the optionals covers switching on, switching off and new colours at once. While
    // high contrast is off, changes to the desktop's colours are ignored.
    if (asked == _highContrast) return;
    _highContrast = asked;
    // Every widget may draw with them.
    const std::function<void(Element&)> rebuild = [&rebuild](Element& e) {
        e.markNeedsBuild();
        e.visitChildren(rebuild);
    };
    if (_root) _root->visitChildren(rebuild);
    markNeedsLayout();
}

void Binding::handlePointer(const EnginePointerEvent& event) { _pointer->handle(event, _root.get()); }

void Binding::shutdown() {
    // Set first, so that log, postTask and scheduleFrame do nothing when code run by the steps
    // below calls them.
    _shuttingDown = true;
    // The engine answers nothing and runs nothing after this: drop what waits for it, then free
    // the suspended tasks and the tree.
    _calls.dropAll();
    detail::destroyDetachedFrames();
    // Unmounting comes before the elements are freed, while the router and the lists they withdraw
    // from still exist.
    if (_root) _root->unmount();
    _root.reset();
    _tickers.clear();
}

// ---- callbacks from the engine: nothing may escape into C ----

void Binding::onMetricsThunk(void* app, double width, double height, double ratio) {
    try {
        static_cast<Binding*>(app)->handleMetrics(width, height, ratio);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

void Binding::onPointerThunk(void* app, const EnginePointerEvent* event) {
    if (!event) return;
    try {
        static_cast<Binding*>(app)->handlePointer(*event);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

void Binding::onBeginFrameThunk(void* app, std::int64_t frameTimeMicros) {
    auto* self = static_cast<Binding*>(app);
    try {
        self->handleBeginFrame(frameTimeMicros);
    } catch (...) {
        // The throw skipped the normal resets. If _building stayed true, markNeedsBuild and
        // markNeedsLayout would no longer request frames and the interface would stand still.
        self->_inFrame = false;
        self->_building = false;
        reportUncaughtError(std::current_exception());
    }
}

void Binding::onSemanticsActionThunk(void* app, std::uint64_t id) {
    try {
        static_cast<Binding*>(app)->handleSemanticsAction(id);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

void Binding::onSystemColorsThunk(void* app, const EngineSystemColors* colors) {
    if (!colors) return;
    try {
        static_cast<Binding*>(app)->handleSystemColors(*colors);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

void Binding::onShutdownThunk(void* app) {
    auto* self = static_cast<Binding*>(app);
    try {
        self->shutdown();
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
    // Kept until now because code run by unmounting may still call instance(). It is cleared even
    // when shutdown threw, so no pointer to the deleted binding remains and initialize can succeed
    // again.
    currentBinding = nullptr;
    delete self;
}

}  // namespace toolkit
