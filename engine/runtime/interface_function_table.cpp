/*
 * Implements the C functions that the interface library calls and fills the EngineApi table with
 * them. Every function finds its engine through the context pointer. Tasks, frames and text
 * measurement are served on the loop, while messages, cursors and accessibility trees are posted
 * to the main thread with data of their own. Such a posted task asks the bridge for the engine
 * again when it runs and does nothing if it gets null.
 */
#include "runtime/interface_function_table.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/accessibility_tree.h"
#include "runtime/engine_impl.h"

namespace runtime {

namespace {

using Impl = Engine::Impl;

// ---- the EngineApi functions (loop thread) ----

void apiSendPlatformMessage(EngineContext* context, const char* channel, const std::uint8_t* data, std::size_t size,
                            EngineReplyFn reply, void* userData) {
    Impl* impl = context->impl;
    // After shutdown the message is dropped and `reply` is not called.
    if (impl->shutDown) return;
    // Null data with size 0 passes as an empty message.
    if (!channel || (!data && size)) {
        impl->embedder.log("engine: sendPlatformMessage without a channel name or data; answered empty");
        if (reply) {
            // The empty answer goes through the loop, so it arrives as a later task and not inside
            // the interface's own call.
            impl->loop.post([impl, reply, userData] {
                if (!impl->shutDown) reply(userData, nullptr, 0);
            });
        }
        return;
    }
    // Name and bytes are copied because the posted task runs later, when the caller's buffers may
    // be gone.
    std::string name(channel);
    std::vector<std::uint8_t> bytes(data, data + size);
    std::uint64_t inputHold = 0;
    // Only a message that is really sent joins the hold; a refused one above returned before it
    // could be counted. The number travels with the message, and 0 means that it holds no frame.
    if (impl->deliveringPointer) inputHold = impl->inputFrameHold.callSent();
    impl->embedder.postToMain(
        [bridge = impl->bridge, name = std::move(name), bytes = std::move(bytes), reply, userData, inputHold] {
            Impl* impl = bridge->get();
            if (impl) impl->dispatchOnMain(name, bytes, reply, userData, inputHold);
        });
}

std::uint64_t apiPostTask(EngineContext* context, std::int64_t delayMicros, EngineTaskFn fn, void* userData) {
    Impl* impl = context->impl;
    // 0 tells the caller that no task was posted.
    if (impl->shutDown || !fn) return 0;
    return impl->loop.postDelayed(delayMicros, [impl, fn, userData] {
        // Checked again because the engine may shut down between posting and running.
        if (!impl->shutDown) fn(userData);
    });
}

void apiCancelTask(EngineContext* context, std::uint64_t id) { context->impl->loop.cancel(id); }

std::int64_t apiNowMicros(EngineContext* context) { return context->impl->clock.nowMicros(); }

void apiScheduleFrame(EngineContext* context) { context->impl->requestFrame(); }

void apiSubmitFrame(EngineContext* context, const EngineDrawOp* ops, std::size_t count) {
    Impl* impl = context->impl;
    if (impl->shutDown) return;
    if (!ops && count) {
        impl->embedder.log("engine: submitFrame with no display list; frame dropped");
        return;
    }
    impl->submit(ops, count);
}

void apiSubmitSemantics(EngineContext* context, const EngineSemanticsNode* nodes, std::size_t count) {
    Impl* impl = context->impl;
    if (impl->shutDown) return;
    auto tree = makeAccessibilityTree(nodes, count, impl->pixelRatio);
    // A tree that cannot be built is logged and nothing is posted, so the main thread is not
    // handed a partial one.
    if (!tree.ok()) {
        impl->embedder.log("engine: accessibility tree dropped: " + tree.error());
        return;
    }
    // Posted after the frame that shows it, as a copy the main thread only reads.
    impl->embedder.postToMain(
        [bridge = impl->bridge, shared = std::make_shared<const AccessibilityTree>(std::move(tree).value())] {
            if (Impl* impl = bridge->get()) impl->embedder.presentAccessibilityTree(shared);
        });
}

std::int32_t apiMeasureText(EngineContext* context, const char* utf8, std::size_t length, const EngineTextStyle* style,
                            EngineTextMetrics* out) {
    // Null text is accepted with length 0 and measured as an empty string. Refused arguments leave
    // *out untouched, whereas a failed measurement fills it with default metrics; both return 1.
    if (!style || !out || (!utf8 && length)) return 1;
    // The interface hears of a failure by the status; it decides what to say about it.
    const auto measured = context->impl->text.measure(utf8 ? utf8 : "", length, *style);
    *out = measured.valueOr(EngineTextMetrics{});
    return measured.ok() ? 0 : 1;
}

void apiSetCursor(EngineContext* context, std::int32_t cursor) {
    Impl* impl = context->impl;
    if (impl->shutDown) return;
    if (cursor != ENGINE_CURSOR_DEFAULT && cursor != ENGINE_CURSOR_CLICK) {
        impl->embedder.log("engine: unknown cursor " + std::to_string(cursor) + " ignored");
        return;
    }
    impl->embedder.postToMain([bridge = impl->bridge, cursor] {
        if (Impl* impl = bridge->get()) impl->embedder.setCursor(cursor);
    });
}

void apiLog(EngineContext* context, const char* utf8, std::size_t length) {
    if (!utf8) return;
    // The length sets the end, so the text needs no terminating zero. Trailing line ends are cut
    // off: "ready\r\n" is logged as "ready".
    std::string line(utf8, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    context->impl->embedder.log(line);
}

// The pointer leads into the engine's own string, so it holds only while that string lives
// unchanged.
const char* apiUserLanguage(EngineContext* context) { return context->impl->userLanguage.c_str(); }

}  // namespace

InterfaceFunctionTable::InterfaceFunctionTable(Engine::Impl& engine) {
    _context.impl = &engine;
    // Version and size describe the table to the library, whose entry can refuse a version it was
    // not built for.
    _api.version = ENGINE_API_VERSION;
    _api.structSize = sizeof(EngineApi);
    // Points into this very object; a copied table would still refer to the first one's context,
    // hence the deleted copy operations.
    _api.context = &_context;
    _api.sendPlatformMessage = &apiSendPlatformMessage;
    _api.postTask = &apiPostTask;
    _api.cancelTask = &apiCancelTask;
    _api.nowMicros = &apiNowMicros;
    _api.scheduleFrame = &apiScheduleFrame;
    _api.submitFrame = &apiSubmitFrame;
    _api.measureText = &apiMeasureText;
    _api.setCursor = &apiSetCursor;
    _api.log = &apiLog;
    _api.submitSemantics = &apiSubmitSemantics;
    _api.userLanguage = &apiUserLanguage;
}

}  // namespace runtime
