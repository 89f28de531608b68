// The binding's bookkeeping of tasks and replies, against an engine that only records what it is
// asked and calls back when the test says.
#include "toolkit/pending_engine_calls.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/error_report.h"

using namespace toolkit;

namespace {

struct RecordingEngine {
    struct Posted {
        std::uint64_t id;
        std::int64_t delayMicros;
        EngineTaskFn fn;
        void* userData;
    };
    struct Sent {
        std::string channel;
        std::vector<std::uint8_t> bytes;
        EngineReplyFn reply;
        void* userData;
    };

    RecordingEngine() {
        api.context = reinterpret_cast<EngineContext*>(this);
        api.postTask = [](EngineContext* context, std::int64_t delay, EngineTaskFn fn, void* userData) {
            RecordingEngine& self = of(context);
            self.posted.push_back({self.posted.size() + 1, delay, fn, userData});
            return self.posted.back().id;
        };
        api.cancelTask = [](EngineContext* context, std::uint64_t id) { of(context).cancelled.push_back(id); };
        api.sendPlatformMessage = [](EngineContext* context, const char* channel, const std::uint8_t* data,
                                     std::size_t size, EngineReplyFn reply, void* userData) {
            of(context).sent.push_back({channel, std::vector<std::uint8_t>(data, data + size), reply, userData});
        };
    }
    static RecordingEngine& of(EngineContext* context) { return *reinterpret_cast<RecordingEngine*>(context); }

    void run(std::size_t task) { posted[task].fn(posted[task].userData); }
    void answer(std::size_t message, const std::uint8_t* data, std::size_t size) {
        sent[message].reply(sent[message].userData, data, size);
    }

    EngineApi api{};
    std::vector<Posted> posted;
    std::vector<std::uint64_t> cancelled;
    std::vector<Sent> sent;
};

// Each reply reaches the caller that sent its message, whatever the order the engine answers in;
// no answer and an empty answer stay apart.
TEST(PendingEngineCalls, EachReplyReachesItsOwnCallerInWhateverOrderTheyCome) {
    RecordingEngine engine;
    PendingEngineCalls calls(engine.api);
    std::vector<std::pair<std::string, ReplyBytes>> received;
    for (const char* name : {"first", "second", "third"}) {
        calls.sendPlatformMessage(std::string("test/") + name, {std::uint8_t(name[0])},
                                  [&received, name](ReplyBytes reply) { received.emplace_back(name, reply); });
    }
    ASSERT_EQ(engine.sent.size(), 3u);
    EXPECT_EQ(engine.sent[1].channel, "test/second");
    EXPECT_EQ(engine.sent[1].bytes, std::vector<std::uint8_t>{'s'});

    const std::uint8_t answer = 3;
    engine.answer(2, &answer, 1);
    engine.answer(0, nullptr, 0);  // nobody answered
    engine.answer(1, &answer, 0);  // an empty answer
    const std::vector<std::pair<std::string, ReplyBytes>> expected = {
        {"third", std::vector<std::uint8_t>{3}}, {"first", std::nullopt}, {"second", std::vector<std::uint8_t>{}}};
    EXPECT_EQ(received, expected);
    EXPECT_EQ(calls.waitingReplies(), 0u);

    // One left waiting at the engine's shut-down is freed with what it holds.
    auto held = std::make_shared<int>(0);
    calls.sendPlatformMessage("test/never", {}, [held](ReplyBytes) {});
    EXPECT_EQ(held.use_count(), 2);
    calls.dropAll();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(calls.waitingReplies(), 0u);
}

// A task runs once; the engine hears of a cancel only while the task still waits; a task that
// throws reaches the general report and is forgotten all the same.
TEST(PendingEngineCalls, TasksRunOnceAndOnlyAWaitingOneIsCancelledAtTheEngine) {
    RecordingEngine engine;
    PendingEngineCalls calls(engine.api);
    int ran = 0;
    const std::uint64_t soon = calls.postTask(-5, [&] { ++ran; });
    const std::uint64_t later = calls.postTask(100, [&] { ran += 10; });
    EXPECT_EQ(engine.posted[0].delayMicros, 0) << "a negative delay is none";
    EXPECT_EQ(engine.posted[1].delayMicros, 100);

    calls.cancelTask(later);
    calls.cancelTask(later);
    calls.cancelTask(999);
    EXPECT_EQ(engine.cancelled, std::vector<std::uint64_t>{later});
    engine.run(0);
    EXPECT_EQ(ran, 1);
    calls.cancelTask(soon);  // it ran: nothing to cancel
    EXPECT_EQ(engine.cancelled, std::vector<std::uint64_t>{later});
    EXPECT_EQ(calls.waitingTasks(), 0u);

    std::vector<std::string> reported;
    setUncaughtErrorHandler([&](std::exception_ptr error) { reported.push_back(describeError(error)); });
    calls.postTask(0, [] { throw std::runtime_error("the task failed"); });
    engine.run(2);
    setUncaughtErrorHandler({});
    EXPECT_EQ(reported, std::vector<std::string>{"the task failed"});
    EXPECT_EQ(calls.waitingTasks(), 0u);
}

}  // namespace
