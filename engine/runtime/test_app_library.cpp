// A tiny interface library for the loader and engine tests. Built in six variants: a good
// one (fills the view with opaque green on every frame), one built for another ABI version,
// one without the entry functions, and, for the hosts' first-frame deadline, one whose entry
// succeeds but which never draws a frame (TEST_APP_NEVER_DRAWS), one whose entry never returns
// (TEST_APP_HANGS_IN_ENTRY) and one whose first frame never returns (TEST_APP_HANGS_IN_FRAME).
#include <chrono>
#include <cstdint>
#include <thread>

#include "engine_api.h"

#ifndef TEST_APP_WITHOUT_ENTRY
namespace {

const EngineApi* theApi = nullptr;
double logicalWidth = 0;
double logicalHeight = 0;

#if defined(TEST_APP_HANGS_IN_ENTRY) || defined(TEST_APP_HANGS_IN_FRAME)
// Stuck for good, as an interface in a deadlock or an endless loop is.
[[noreturn]] void hangForGood() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
#endif

void onMetrics(void*, double width, double height, double) {
    logicalWidth = width;
    logicalHeight = height;
    theApi->scheduleFrame(theApi->context);
}

void onBeginFrame(void*, std::int64_t) {
#ifdef TEST_APP_HANGS_IN_FRAME
    hangForGood();
#endif
#ifndef TEST_APP_NEVER_DRAWS
    EngineDrawOp op{};
    op.kind = ENGINE_OP_BOX;
    op.width = logicalWidth;
    op.height = logicalHeight;
    op.fill = 0xFF00FF00u;
    theApi->submitFrame(theApi->context, &op, 1);
#endif
}

void onShutdown(void*) { theApi = nullptr; }

}  // namespace
#endif

extern "C" {

#ifndef TEST_APP_WITHOUT_ENTRY
ENGINE_APP_EXPORT std::int32_t engine_app_abi_version(void) { return TEST_APP_ABI_VERSION; }

ENGINE_APP_EXPORT std::int32_t engine_app_main(const EngineApi* api, std::int32_t, const char* const*,
                                               EngineAppCallbacks* callbacks) {
    if (!api || api->version != ENGINE_API_VERSION || api->structSize < sizeof(EngineApi)) return 1;
#ifdef TEST_APP_HANGS_IN_ENTRY
    hangForGood();
#endif
    theApi = api;
    callbacks->app = nullptr;
    callbacks->onMetrics = &onMetrics;
    callbacks->onPointer = nullptr;
    callbacks->onBeginFrame = &onBeginFrame;
    callbacks->onShutdown = &onShutdown;
    return 0;
}
#endif

// Present in every variant, so the variant without the entry is still a valid library.
ENGINE_APP_EXPORT std::int32_t test_app_unrelated(void) { return 42; }
}
