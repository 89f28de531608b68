#include "toolkit/error_report.h"

#include <cstdio>
#include <set>

#include "toolkit/debug_log.h"
#include "toolkit/task.h"

namespace toolkit {

namespace {
UncaughtErrorHandler& handlerSlot() {
    static UncaughtErrorHandler handler;
    return handler;
}
std::set<void*>& detachedFrames() {
    static std::set<void*> frames;
    return frames;
}
}  // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler handler) { handlerSlot() = std::move(handler); }

std::string describeError(std::exception_ptr error) {
    if (!error) return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void reportUncaughtError(std::exception_ptr error) {
    UncaughtErrorHandler& handler = handlerSlot();
    if (handler) {
        try {
            handler(error);
            return;
        } catch (...) {
            debugLog("Uncaught error in the error handler: " + describeError(std::current_exception()));
        }
    }
    debugLog("Uncaught error: " + describeError(error));
}

namespace detail {

void registerDetachedFrame(std::coroutine_handle<> frame) { detachedFrames().insert(frame.address()); }
void unregisterDetachedFrame(std::coroutine_handle<> frame) { detachedFrames().erase(frame.address()); }

// Frees every detached task that is still suspended (their replies will never come).
void destroyDetachedFrames() {
    while (!detachedFrames().empty()) {
        void* address = *detachedFrames().begin();
        detachedFrames().erase(detachedFrames().begin());
        std::coroutine_handle<>::from_address(address).destroy();
    }
}

}  // namespace detail
}  // namespace toolkit
