/*
 * Keeps the closures behind asynchronous engine calls alive until the engine calls back. Each post
 * or send stores an owned entry and passes its raw address as user data; the static callbacks use
 * that address to get back to the entry and its owner. An entry leaves its map before its closure
 * runs, so each closure runs at most once.
 */
#include "toolkit/pending_engine_calls.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "toolkit/error_report.h"

namespace toolkit {

struct PendingEngineCalls::PendingTask {
    PendingEngineCalls* calls;
    std::uint64_t id = 0;
    std::function<void()> fn;
};

struct PendingEngineCalls::PendingReply {
    PendingEngineCalls* calls;
    std::function<void(ReplyBytes)> fn;
};

PendingEngineCalls::PendingEngineCalls(const EngineApi& api) : _api(api) {}

// Defined here because destroying the maps needs the complete entry types, which the header only
// declares.
PendingEngineCalls::~PendingEngineCalls() = default;

std::uint64_t PendingEngineCalls::postTask(std::int64_t delayMicros, std::function<void()> fn) {
    auto task = std::make_unique<PendingTask>();
    task->calls = this;
    task->fn = std::move(fn);
    PendingTask* raw = task.get();
    const std::uint64_t id = _api.postTask(_api.context, std::max<std::int64_t>(0, delayMicros), &runTask, raw);
    // The id is known only once the engine returns, so the engine must not run the task from
    // inside the post.
    raw->id = id;
    _tasks[id] = std::move(task);
    return id;
}

void PendingEngineCalls::cancelTask(std::uint64_t id) {
    auto it = _tasks.find(id);
    if (it == _tasks.end()) return;
    _tasks.erase(it);
    // After dropAll the entry is still forgotten, but the engine is no longer called.
    if (!_dropped) _api.cancelTask(_api.context, id);
}

void PendingEngineCalls::runTask(void* userData) {
    auto* task = static_cast<PendingTask*>(userData);
    PendingEngineCalls* self = task->calls;
    auto it = self->_tasks.find(task->id);
    if (it == self->_tasks.end()) return;  // cancelled
    // Taking ownership first lets the closure post or cancel tasks freely and keeps it alive until
    // it returns.
    std::unique_ptr<PendingTask> owned = std::move(it->second);
    self->_tasks.erase(it);
    try {
        owned->fn();
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

void PendingEngineCalls::sendPlatformMessage(const std::string& channel, const std::vector<std::uint8_t>& bytes,
                                             std::function<void(ReplyBytes)> onReply) {
    auto reply = std::make_unique<PendingReply>();
    reply->calls = this;
    reply->fn = std::move(onReply);
    PendingReply* raw = reply.get();
    // Stored before sending, since an engine may answer during the send and deliverReply must then
    // find the entry.
    _replies[raw] = std::move(reply);
    _api.sendPlatformMessage(_api.context, channel.c_str(), bytes.data(), bytes.size(), &deliverReply, raw);
}

void PendingEngineCalls::deliverReply(void* userData, const std::uint8_t* data, std::size_t size) {
    auto* reply = static_cast<PendingReply*>(userData);
    PendingEngineCalls* self = reply->calls;
    auto it = self->_replies.find(reply);
    if (it == self->_replies.end()) return;  // answered twice: ignore the second
    std::unique_ptr<PendingReply> owned = std::move(it->second);
    self->_replies.erase(it);
    ReplyBytes bytes;
    // Null data stays nullopt, while non-null data of size 0 becomes an empty vector; methodResult
    // tells the two apart.
    if (data) bytes.emplace(data, data + size);
    try {
        owned->fn(std::move(bytes));
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

void PendingEngineCalls::dropAll() {
    _dropped = true;  // the engine has shut down: it is asked nothing more
    _tasks.clear();
    _replies.clear();
}

}  // namespace toolkit
