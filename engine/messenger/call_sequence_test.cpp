#include "messenger/call_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/standard_codec.h"
#include "messenger/method_channel.h"

namespace messenger {
namespace {

using codec::EncodableList;
using codec::EncodableMap;
using codec::EncodableValue;
using Bytes = std::vector<std::uint8_t>;

EncodableValue call(const std::string& channel, const std::string& method, EncodableValue arguments = {},
                    std::optional<std::int32_t> onlyIf = std::nullopt) {
    EncodableMap entry{
        {EncodableValue("channel"), EncodableValue(channel)},
        {EncodableValue("call"), EncodableValue(codec::encodeMethodCall({method, std::move(arguments)}))}};
    if (onlyIf) entry.emplace_back(EncodableValue("onlyIf"), EncodableValue(*onlyIf));
    return EncodableValue(std::move(entry));
}

Bytes sequence(EncodableList calls) { return codec::encodeMethodCall({"run", EncodableValue(std::move(calls))}); }

// Two channels whose handlers write down each call as "channel method" and answer as told:
// "fail" with an error, "yes"/"no"/"maybe" with true/false/a string, "later" not yet.
class CallSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* channel : {"window_control", "screen_info"}) {
            MethodChannel(messenger, channel)
                .setMethodCallHandler([this, name = std::string(channel)](const codec::MethodCall& c,
                                                                          std::unique_ptr<MethodResult> result) {
                    made.push_back(name + " " + c.method);
                    if (c.method == "fail") result->error("failed", "refused");
                    else if (c.method == "yes") result->success(true);
                    else if (c.method == "no") result->success(false);
                    else if (c.method == "maybe") result->success("perhaps");
                    else if (c.method == "later") waiting.push_back(std::move(result));
                    else if (c.method == "unknown") result->notImplemented();
                    else result->success(c.arguments);
                });
        }
    }

    // Runs the sequence; its answer, decoded (nullopt while none came).
    void run(EncodableList calls) {
        answer.reset();
        messenger.dispatch(callSequenceChannel, sequence(std::move(calls)), [this](Bytes bytes) {
            auto reply = codec::decodeReply(bytes.data(), bytes.size());
            ASSERT_TRUE(reply.ok());
            answer = *reply;
        });
    }
    // The method names of the answers the sequence reached, "-" for a call not made.
    std::vector<std::string> outcome() const {
        std::vector<std::string> out;
        for (const EncodableValue& item : *answer->result.get<EncodableList>()) {
            const codec::ByteArray* bytes = item.get<codec::ByteArray>();
            if (bytes == nullptr) {
                out.push_back("-");
                continue;
            }
            const auto reply = codec::decodeReply(bytes->data(), bytes->size());
            if (bytes->empty()) out.push_back("none");
            else if (reply->kind == codec::MethodReply::Kind::error) out.push_back("error " + reply->errorCode);
            else out.push_back(codec::toDebugString(reply->result));
        }
        return out;
    }

    Messenger messenger;
    std::vector<std::string> made;
    std::vector<std::unique_ptr<MethodResult>> waiting;
    std::optional<codec::MethodReply> answer;
};

TEST_F(CallSequenceTest, CallsAreMadeInOrderAcrossChannelsAndEachAnswerComesBack) {
    std::vector<std::string> fallback;
    messenger.setFallbackHandler([&](const std::string& channel, const Bytes&, std::unique_ptr<BinaryReply> reply) {
        fallback.push_back(channel);
        reply->send(codec::encodeSuccessReply(EncodableValue(7)));
    });
    run({call("window_control", "getSize", EncodableValue(1)), call("screen_info", "getAllDisplays", EncodableValue(2)),
         call("recorded", "anything"), call("window_control", "setTitle", EncodableValue("Dorvanex"))});
    ASSERT_TRUE(answer);
    EXPECT_EQ(made, (std::vector<std::string>{"window_control getSize", "screen_info getAllDisplays",
                                              "window_control setTitle"}));
    EXPECT_EQ(fallback, std::vector<std::string>{"recorded"}) << "a channel without a handler of its own";
    EXPECT_EQ(outcome(), (std::vector<std::string>{"1", "2", "7", "\"Dorvanex\""}));
}

TEST_F(CallSequenceTest, TheFirstAnswerThatIsNoSuccessEndsTheSequence) {
    struct Case {
        const char* name;
        EncodableValue stopper;
        const char* answer;
    };
    const Case cases[] = {
        {"an error", call("window_control", "fail"), "error failed"},
        {"not implemented", call("window_control", "unknown"), "none"},
        {"nobody on the channel", call("nobody", "initialize"), "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        made.clear();
        run({call("window_control", "initialize"), c.stopper, call("window_control", "setTitle")});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->kind, codec::MethodReply::Kind::success) << "the sequence itself went through";
        EXPECT_EQ(outcome(), (std::vector<std::string>{"null", c.answer}));
        EXPECT_EQ(std::count(made.begin(), made.end(), "window_control setTitle"), 0) << "nothing after it is made";
    }
}

TEST_F(CallSequenceTest, ACallIsMadeOnlyWhenItsConditionAnsweredTrue) {
    run({call("window_control", "yes"), call("window_control", "setFullScreen", {}, 0),  //
         call("window_control", "no"), call("window_control", "unmaximize", {}, 2),
         call("window_control", "restore", {}, 3),  // its condition was not made
         call("window_control", "setTitle")});
    ASSERT_TRUE(answer);
    EXPECT_EQ(made, (std::vector<std::string>{"window_control yes", "window_control setFullScreen", "window_control no",
                                              "window_control setTitle"}));
    EXPECT_EQ(outcome(), (std::vector<std::string>{"true", "null", "false", "-", "-", "null"}));

    // A condition that is not a bool cannot be read: the sequence ends before what it guards.
    made.clear();
    run({call("window_control", "maybe"), call("window_control", "restore", {}, 0),
         call("window_control", "setTitle")});
    ASSERT_TRUE(answer);
    EXPECT_EQ(made, std::vector<std::string>{"window_control maybe"});
    EXPECT_EQ(outcome(), std::vector<std::string>{"\"perhaps\""});
}

TEST_F(CallSequenceTest, AnAnswerThatComesLaterLetsTheNextCallGoThen) {
    run({call("window_control", "later"), call("screen_info", "getCursorScreenPoint")});
    EXPECT_FALSE(answer);
    EXPECT_EQ(made, std::vector<std::string>{"window_control later"}) << "the next call waits for the answer";
    ASSERT_EQ(waiting.size(), 1u);
    waiting[0]->success(true);
    ASSERT_TRUE(answer);
    EXPECT_EQ(made, (std::vector<std::string>{"window_control later", "screen_info getCursorScreenPoint"}));
    EXPECT_EQ(outcome(), (std::vector<std::string>{"true", "null"}));
}

TEST_F(CallSequenceTest, AMalformedSequenceIsRefusedAndNothingIsMade) {
    const Bytes calls = codec::encodeMethodCall({"initialize", {}});
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not a method call", Bytes{0xFF}},
        {"another method", codec::encodeMethodCall({"go", EncodableValue(EncodableList{})})},
        {"not a list", codec::encodeMethodCall({"run", EncodableValue("calls")})},
        {"an item that is no map", sequence({EncodableValue(3)})},
        {"no channel", sequence({EncodableValue(EncodableMap{{EncodableValue("call"), EncodableValue(calls)}})})},
        {"no call", sequence({EncodableValue(EncodableMap{{EncodableValue("channel"), EncodableValue("x")}})})},
        {"a condition on itself", sequence({call("window_control", "yes", {}, 0)})},
        {"a condition on a later call",
         sequence({call("window_control", "restore", {}, 1), call("window_control", "yes")})},
        {"a condition that is no index",
         sequence({call("window_control", "yes"),
                   EncodableValue(EncodableMap{{EncodableValue("channel"), EncodableValue("window_control")},
                                               {EncodableValue("call"), EncodableValue(calls)},
                                               {EncodableValue("onlyIf"), EncodableValue("0")}})})},
        {"too many calls", sequence(EncodableList(257, call("window_control", "initialize")))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::optional<codec::MethodReply> reply;
        messenger.dispatch(callSequenceChannel, bytes,
                           [&](Bytes b) { reply = *codec::decodeReply(b.data(), b.size()); });
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->kind, codec::MethodReply::Kind::error);
        EXPECT_EQ(reply->errorCode, "bad-arguments");
    }
    EXPECT_TRUE(made.empty());
}

}  // namespace
}  // namespace messenger
