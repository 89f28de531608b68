// The binding's bookkeeping of what it waits for from the engine: each task it posted, until the
// task runs or is cancelled, and each platform message it sent, until its reply. The engine
// calls back with the user data that an entry went with; that entry is then found, forgotten and
// run, and a task no longer kept (cancelled) is not. Exceptions from a task or a reply go to the
// general error report: nothing may escape into the engine's C.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_api.h"

namespace toolkit {

// Bytes of a reply; nullopt when nobody answered (no handler on the channel).
using ReplyBytes = std::optional<std::vector<std::uint8_t>>;

// On the interface's loop only, as the binding.
class PendingEngineCalls {
public:
    // Calls through `api`, which outlives this object.
    explicit PendingEngineCalls(const EngineApi& api);
    ~PendingEngineCalls();
    PendingEngineCalls(const PendingEngineCalls&) = delete;
    PendingEngineCalls& operator=(const PendingEngineCalls&) = delete;

    // Posts `fn` to run on the loop after `delayMicros` (a negative delay is none); the engine's
    // id cancels it.
    std::uint64_t postTask(std::int64_t delayMicros, std::function<void()> fn);
    // Forgets task `id` and asks the engine to cancel it; an id not kept (run, cancelled, unknown)
    // is ignored.
    void cancelTask(std::uint64_t id);
    // Sends `bytes` on `channel`; `onReply` runs once, with the reply.
    void sendPlatformMessage(const std::string& channel, const std::vector<std::uint8_t>& bytes,
                             std::function<void(ReplyBytes)> onReply);
    // At the engine's shut-down: frees every task and reply still waiting (and what they hold);
    // the engine is asked nothing after.
    void dropAll();

    std::size_t waitingTasks() const { return _tasks.size(); }
    std::size_t waitingReplies() const { return _replies.size(); }

private:
    struct PendingTask;
    struct PendingReply;

    static void runTask(void* userData);
    static void deliverReply(void* userData, const std::uint8_t* data, std::size_t size);

    const EngineApi& _api;
    std::map<std::uint64_t, std::unique_ptr<PendingTask>> _tasks;
    std::map<PendingReply*, std::unique_ptr<PendingReply>> _replies;
    bool _dropped = false;
};

}  // namespace toolkit
