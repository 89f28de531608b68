// Call sequences on the fake engine, which makes their calls one by one as the host does: the
// interface waits once per round, the platform sees every call in its order, and a failure
// ends the sequence where an awaited call's would.
#include "toolkit/call_sequence.h"

#include <gtest/gtest.h>

#include "toolkit/platform_errors.h"
#include "toolkit/testing/fake_engine.h"

namespace toolkit {
namespace {

using codec::EncodableValue;
using testing::FakeEngine;
using testing::FakeReply;

// Plays the platform by hand: a test starts the sequence, then answers one message at a time until
// the coroutine sets `finished`. The engine and its list of messages last for the whole test, so a
// test that runs several sequences has to reset the flags and count messages from where it
// started.
class CallSequenceTest : public ::testing::Test {
protected:
    // Runs `calls` to its end, answering each message with `answer`; the methods in the order the
    // platform saw them, and how many times the interface waited for an answer of its own.
    std::vector<std::string> runAll(CallSequence& calls, const std::function<FakeReply(const std::string&)>& answer) {
        // The captures live in this closure and not in the coroutine it starts, so the closure is
        // a named local and not a temporary that would be gone after the first wait.
        auto runner = [&]() -> Task<void> {
            try {
                co_await calls.run();
            } catch (const PlatformError& e) {
                failure = e.code() + ": " + e.what();
            }
            // Reached after a PlatformError too, so a failing sequence also ends the loop below.
            finished = true;
        };
        detach(runner());
        std::vector<std::string> seen;
        while (!finished) {
            // A sequence has one platform call open at a time. Leaving the loop on another count
            // keeps a stuck sequence from spinning forever.
            if (engine.pendingCount() != 1) {
                ADD_FAILURE() << engine.pendingCount() << " calls out at once";
                break;
            }
            // With a single call pending, the newest message is the one to answer.
            const std::size_t last = engine.messages().size() - 1;
            seen.push_back(engine.messages()[last].method);
            engine.reply(last, answer(engine.messages()[last].method));
        }
        return seen;
    }

    FakeEngine engine;
    const MethodChannel window{"window_control"};
    const MethodChannel screens{"screen_info"};
    bool finished = false;
    std::string failure;
};

// Of the three state queries only `isMaximized` is true, so it alone lets its dependent call
// through. `setTitle` fails, and a method not named here succeeds without a value.
FakeReply byName(const std::string& method) {
    if (method == "isFullScreen" || method == "isMinimized") return FakeReply::success(false);
    if (method == "isMaximized") return FakeReply::success(true);
    if (method == "getSize") return FakeReply::success(490.0);
    if (method == "setTitle") return FakeReply::error("failed", "no title for you");
    return FakeReply::success();
}

TEST_F(CallSequenceTest, TheCallsOfARoundAreMadeInOrderAndTheInterfaceWaitsOnce) {
    CallSequence calls;
    calls.call(window, "waitUntilReadyToShow");
    for (const char* state : {"isFullScreen", "isMaximized", "isMinimized"}) {
        const auto in = calls.call(window, state, {}, &checkBool);
        // `when` runs the lambda at once, so capturing the loop variable by reference holds. The
        // indices run 0 for the first call, 1 and 2 for `isFullScreen` and its dependent, 3 and 4,
        // 5 and 6 for the next pairs, and 7 for `getSize`.
        calls.when(in, [&] { calls.call(window, std::string("leave ") + state); });
    }
    const auto size = calls.call(window, "getSize");
    calls.call(screens, "getCursorScreenPoint");
    std::vector<std::string> seen;
    // Written out here instead of using `runAll`, because this test also compares the channel of
    // each message.
    auto runner = [&]() -> Task<void> {
        co_await calls.run();
        finished = true;
    };
    detach(runner());
    while (!finished) {
        ASSERT_EQ(engine.pendingCount(), 1u);
        const std::size_t last = engine.messages().size() - 1;
        seen.push_back(engine.messages()[last].channel + " " + engine.messages()[last].method);
        engine.reply(last, byName(engine.messages()[last].method));
    }
    // Nine calls were added and seven are seen: the dependents of `isFullScreen` and `isMinimized`
    // are skipped, as both answer false.
    EXPECT_EQ(seen, (std::vector<std::string>{"window_control waitUntilReadyToShow", "window_control isFullScreen",
                                              "window_control isMaximized", "window_control leave isMaximized",
                                              "window_control isMinimized", "window_control getSize",
                                              "screen_info getCursorScreenPoint"}));
    EXPECT_TRUE(calls.made(size));
    // Two skipped calls stand before `getSize`, so this also shows that answers stay matched to
    // their calls when some are not made.
    EXPECT_EQ(calls.result(size), EncodableValue(490.0));
    EXPECT_FALSE(calls.made(2)) << "leave isFullScreen";
}

TEST_F(CallSequenceTest, WhatThenAddsComesAfterTheAnsweredCallsAndBeforeLaterOnes) {
    CallSequence calls;
    // The first round is `getSize` and `isMinimized`. The second is what the `then` adds, followed
    // by the two calls added after it.
    const auto size = calls.call(window, "getSize");
    const auto minimized = calls.call(window, "isMinimized", {}, &checkBool);
    calls.then([&](CallSequence& next) {
        // Computed from an answer; a condition answered in the round before is read here.
        next.call(window, "setPosition", EncodableValue(*calls.result(size).get<double>() / 2));
        // `isMinimized` answered false in the first round, so `restore` is dropped before the
        // second round is sent and never reaches the platform.
        next.when(minimized, [&] { next.call(window, "restore"); });
    });
    calls.call(window, "isMaximized", {}, &checkBool);
    calls.call(window, "setResizable");
    const auto seen = runAll(calls, byName);
    EXPECT_EQ(seen, (std::vector<std::string>{"getSize", "isMinimized", "setPosition", "isMaximized", "setResizable"}));
    // Message 2 is `setPosition`, the third call the platform saw: 490 / 2 = 245.
    EXPECT_EQ(engine.messages()[2].arguments, EncodableValue(245.0));
    EXPECT_TRUE(failure.empty()) << failure;
}

TEST_F(CallSequenceTest, TheFirstFailureInCallOrderIsThrownAndNothingAfterItIsMade) {
    struct Case {
        const char* name;
        std::function<FakeReply(const std::string&)> answer;
        std::vector<std::string> seen;
        const char* failure;
    };
    // In the first case `restore` is skipped because `isMinimized` is false, so `setTitle` is the
    // third call seen though the fourth added. In the second, the answer "no" ends the sequence at
    // the condition, and neither `restore` nor `setTitle` is made.
    const Case cases[] = {
        {"an error",
         byName,
         {"initialize", "isMinimized", "setTitle"},
         "failed: PlatformError(failed, no title for you"},
        {"a condition that is no bool",
         [](const std::string& m) { return m == "isMinimized" ? FakeReply::success("no") : byName(m); },
         {"initialize", "isMinimized"},
         "bad-reply"},
        {"nobody answers",
         [](const std::string& m) { return m == "initialize" ? FakeReply::noHandler() : byName(m); },
         {"initialize"},
         "MissingPluginError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finished = false;
        failure.clear();
        // Messages pile up across the cases, so the final count is taken from here.
        const std::size_t before = engine.messages().size();
        CallSequence calls;
        calls.call(window, "initialize");
        // No check is given on purpose of the second case: the `when` below supplies the bool
        // check that refuses "no".
        const auto minimized = calls.call(window, "isMinimized");
        calls.when(minimized, [&] { calls.call(window, "restore"); });
        calls.call(window, "setTitle");
        // Each case throws while the first round is being sent or read, so `run` does not get as
        // far as this callback.
        calls.then([](CallSequence& next) { next.call(MethodChannel("window_control"), "never"); });
        std::string caught;
        auto runner = [&]() -> Task<void> {
            try {
                co_await calls.run();
            } catch (const MissingPluginError&) {
                caught = "MissingPluginError";
            } catch (const PlatformError& e) {
                caught = e.code() + ": " + e.what();
            }
            finished = true;
        };
        detach(runner());
        std::vector<std::string> seen;
        // Also stops when nothing is pending, so a sequence that hangs shows up in the check of
        // `finished` and not as an endless loop.
        while (!finished && engine.pendingCount() == 1) {
            const std::size_t last = engine.messages().size() - 1;
            seen.push_back(engine.messages()[last].method);
            engine.reply(last, c.answer(engine.messages()[last].method));
        }
        EXPECT_TRUE(finished);
        EXPECT_EQ(seen, c.seen);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(caught.rfind(c.failure, 0), 0u) << caught;
        EXPECT_EQ(engine.messages().size() - before, c.seen.size());
    }
}

TEST_F(CallSequenceTest, AMalformedAnswerEndsTheSequenceBeforeALaterFailureCounts) {
    CallSequence calls;
    // No call depends on this answer, so the host has no reason to look at it and goes on to
    // `setTitle`. The number 3 is refused only when the reply is read, and that throws before the
    // error from `setTitle` is reached.
    calls.call(window, "isFullScreen", {}, &checkBool);
    calls.call(window, "setTitle");
    const auto seen =
        runAll(calls, [](const std::string& m) { return m == "isFullScreen" ? FakeReply::success(3) : byName(m); });
    // The host made both (a success ends nothing), but the interface reads them in order.
    EXPECT_EQ(seen, (std::vector<std::string>{"isFullScreen", "setTitle"}));
    EXPECT_EQ(failure.rfind("bad-reply", 0), 0u) << failure;
}

}  // namespace
}  // namespace toolkit
