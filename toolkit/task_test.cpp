// Tasks and platform calls: order of awaited calls, typed failures, the general error report.
#include <gtest/gtest.h>

#include "codec/standard_codec.h"
#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using toolkit::testing::FakeEngine;
using toolkit::testing::FakeReply;

namespace {

// Each test gets a fresh engine, and building it initialises the Binding, so the test bodies can
// send calls without further set-up.
class TaskTest : public ::testing::Test {
protected:
    // A handler installed by a test can hold references to that test's locals. Putting back an
    // empty one here drops it before the engine member is destroyed and before the next test
    // starts.
    void TearDown() override { setUncaughtErrorHandler({}); }
    FakeEngine engine;
    const MethodChannel channel{"test/channel"};
};

// A name is pushed only after its reply has arrived, so `done` shows how far the coroutine got.
// Both parameters are references held by the coroutine frame: the channel and the vector must
// outlive the task.
Task<void> threeCalls(const MethodChannel& channel, std::vector<std::string>& done) {
    co_await channel.invokeMethod("first");
    done.push_back("first");
    co_await channel.invokeMethod("second");
    done.push_back("second");
    co_await channel.invokeMethod("third");
    done.push_back("third");
}

TEST_F(TaskTest, AwaitedCallsReachThePlatformInOrderEachAfterThePreviousReply) {
    std::vector<std::string> done;
    Task<void> task = threeCalls(channel, done);
    EXPECT_TRUE(engine.messages().empty()) << "tasks start lazily";
    // Starting the task runs it up to its first suspension, so "first" has already been sent when
    // this returns.
    detach(std::move(task));
    for (const char* method : {"first", "second", "third"}) {
        ASSERT_EQ(engine.pendingCount(), 1u) << "only one call is out at a time";
        EXPECT_EQ(engine.messages().back().method, method);
        EXPECT_EQ(engine.messages().back().channel, "test/channel");
        // The newest message is the one still open, at index 0, 1 and then 2. The reply resumes
        // the coroutine inside this call, so the next message is recorded before the loop comes
        // round.
        engine.reply(engine.messages().size() - 1, FakeReply::success());
    }
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(engine.logs().empty());
}

TEST_F(TaskTest, AFailedCallStopsTheSequenceAndReachesTheCallersCatch) {
    std::vector<std::string> done;
    std::string caught;
    // The lambda is kept in a named variable because the coroutine reaches its captures through
    // the closure object, which must live as long as the frame is running.
    auto caller = [&]() -> Task<void> {
        try {
            co_await threeCalls(channel, done);
        } catch (const PlatformError& e) {
            caught = std::string(e.what()) + " code=" + e.code();
        }
    };
    detach(caller());
    engine.reply(0, FakeReply::success());
    // Message 1 is "second". Its error is thrown at the await inside threeCalls, before the push,
    // and passes through the outer await to the catch.
    engine.reply(1, FakeReply::error("failed", "SetWindowPos failed"));
    EXPECT_EQ(engine.messages().size(), 2u) << "the third call is never sent";
    EXPECT_EQ(done, std::vector<std::string>{"first"});
    // The third field prints null because the reply was built without details.
    EXPECT_EQ(caught, "PlatformError(failed, SetWindowPos failed, null) code=failed");
    EXPECT_TRUE(engine.logs().empty());
}

TEST_F(TaskTest, AnUncaughtFailureIsReportedOnceThroughTheDefaultHandler) {
    std::vector<std::string> done;
    detach(threeCalls(channel, done));
    // Nothing in the chain catches this, so the error leaves the detached task and ends in the
    // log.
    engine.reply(0, FakeReply::notImplemented());
    ASSERT_EQ(engine.logs().size(), 1u);
    EXPECT_EQ(engine.logs()[0],
              "Uncaught error: NotImplementedError: method first on channel test/channel is not implemented");
    EXPECT_TRUE(done.empty());
}

TEST_F(TaskTest, AnInstalledHandlerReceivesTheTypedError) {
    std::vector<std::exception_ptr> reported;
    // The exception is kept as a pointer so that the test can rethrow it later with its type
    // intact. With this handler in place the default one must stay silent, which the empty log
    // confirms at the end.
    setUncaughtErrorHandler([&](std::exception_ptr e) { reported.push_back(e); });
    std::vector<std::string> done;
    detach(threeCalls(channel, done));
    engine.reply(0, FakeReply::noHandler());
    ASSERT_EQ(reported.size(), 1u);
    try {
        std::rethrow_exception(reported[0]);
    } catch (const NotImplementedError& e) {  // MissingPluginError is one
        EXPECT_NE(dynamic_cast<const MissingPluginError*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "MissingPluginError: no implementation found for method first on channel test/channel");
    }
    EXPECT_TRUE(engine.logs().empty());
}

TEST_F(TaskTest, RepliesDecodeToValuesOrTypedErrors) {
    struct Case {
        FakeReply reply;
        std::string expected;  // the value's debug string, or the error's what()
    };
    // The expected texts are beginnings only, which leaves out such things as how a double ends or
    // the wording after "bad-reply". The last case sends bytes that do not decode, and these too
    // must surface as a PlatformError.
    const Case cases[] = {
        {FakeReply::success(codec::EncodableMap{{codec::EncodableValue("width"), codec::EncodableValue(490.0)}}),
         "{\"width\": 490"},
        {FakeReply::error("bad-arguments", "missing width", codec::EncodableValue("w")),
         "PlatformError(bad-arguments, missing width, \"w\")"},
        {FakeReply::notImplemented(), "NotImplementedError"},
        {FakeReply::noHandler(), "MissingPluginError"},
        {FakeReply::raw({0xFF, 0x01}), "PlatformError(bad-reply"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string outcome;
        auto call = [&]() -> Task<void> {
            try {
                outcome = codec::toDebugString(co_await channel.invokeMethod("get"));
            } catch (const std::exception& e) {
                outcome = e.what();
            }
        };
        detach(call());
        // One engine serves all the cases, so its message list keeps growing and case i answers
        // message i.
        engine.reply(engine.messages().size() - 1, cases[i].reply);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // "starts with".
        EXPECT_EQ(outcome.rfind(cases[i].expected, 0), 0u) << i << ": " << outcome;
    }
}

TEST_F(TaskTest, ValuesAndExceptionsPassThroughNestedTasks) {
    // The throw sits in a coroutine body, so it surfaces where the task is awaited.
    auto inner = [](int x) -> Task<int> {
        if (x < 0) throw std::invalid_argument("negative");
        co_return x * 2;
    };
    int result = 0;
    std::string error;
    auto outer = [&]() -> Task<void> {
        result = co_await inner(21);
        try {
            co_await inner(-1);
        } catch (const std::invalid_argument& e) {
            error = e.what();
        }
    };
    // No platform call is involved, so the whole chain finishes inside detach: 21 * 2 gives 42,
    // then -1 takes the throwing branch.
    detach(outer());
    EXPECT_EQ(result, 42);
    EXPECT_EQ(error, "negative");
}

TEST_F(TaskTest, AnImmediateReplyDoesNotSuspend) {
    // An automatic answer is posted as a task due at the current time. The call therefore still
    // waits after detach, and running the pending tasks completes it without moving the clock.
    engine.setAutoReply(
        [](const toolkit::testing::RecordedMessage&) { return FakeReply::success(codec::EncodableValue(true)); });
    bool value = false;
    auto call = [&]() -> Task<void> { value = *(co_await channel.invokeMethod("now")).get<bool>(); };
    detach(call());
    EXPECT_FALSE(value) << "the reply arrives through the loop";
    engine.runPendingTasks();
    EXPECT_TRUE(value);
}

TEST_F(TaskTest, DelayResumesAfterTheTimeOnTheLoop) {
    bool resumed = false;
    auto wait = [&]() -> Task<void> {
        co_await delay(std::chrono::milliseconds(50));
        resumed = true;
    };
    detach(wait());
    // The clock counts microseconds: 49'000 is one millisecond short of the delay, and the next
    // 1'000 reaches it exactly.
    engine.advance(49'000);
    EXPECT_FALSE(resumed);
    engine.advance(1'000);
    EXPECT_TRUE(resumed);
}

TEST_F(TaskTest, ACancelledTimerNeverFires) {
    int fired = 0;
    Timer timer(std::chrono::milliseconds(10), [&] { ++fired; });
    EXPECT_TRUE(timer.active());
    timer.cancel();
    // Twice the timer's duration goes by, so a callback still queued would have run by now.
    engine.advance(20'000);
    EXPECT_EQ(fired, 0);
    // The same timer without the cancel does fire, which shows that the zero above comes from
    // cancelling. It fires once and is then inactive.
    Timer other(std::chrono::milliseconds(10), [&] { ++fired; });
    engine.advance(20'000);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(other.active());
}

// A plain test without the fixture, because the engine has to be destroyed halfway through the
// body while `finished` stays readable.
TEST(TaskShutdown, APendingCallIsFreedWhenTheEngineShutsDown) {
    bool finished = false;
    {
        FakeEngine engine;
        auto call = [&]() -> Task<void> {
            std::vector<int> held(100);  // something the frame owns; a leak would show under ASan
            // The temporary channel lives until the await expression ends, so it stays in the
            // suspended frame along with the vector.
            co_await MethodChannel("never/answered").invokeMethod("wait");
            finished = true;
        };
        detach(call());
        EXPECT_EQ(engine.pendingCount(), 1u);
    }
    EXPECT_FALSE(finished);
    EXPECT_FALSE(Binding::isInitialized());
}

TEST(BindingStart, RefusesAnIncompatibleEngine) {
    EngineApi api{};
    // The size is right and the version is one too high. The table's function pointers are all
    // null, so the refusal has to come before any call through them.
    api.version = ENGINE_API_VERSION + 1;
    api.structSize = sizeof(EngineApi);
    EngineAppCallbacks callbacks{};
    EXPECT_FALSE(Binding::initialize(&api, &callbacks));
    EXPECT_FALSE(Binding::initialize(nullptr, &callbacks));
    EXPECT_FALSE(Binding::isInitialized());
}

}  // namespace
