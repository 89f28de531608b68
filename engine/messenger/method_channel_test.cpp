#include "messenger/method_channel.h"

#include <gtest/gtest.h>

namespace messenger {
namespace {

using codec::EncodableMap;
using codec::EncodableValue;
using codec::MethodReply;
using Bytes = std::vector<std::uint8_t>;

// A messenger with one method channel "test/channel" and a way to call it as the interface would.
class MethodChannelTest : public ::testing::Test {
protected:
    std::vector<MethodReply> call(const std::string& method, const EncodableValue& arguments = EncodableValue()) {
        return callBytes(codec::encodeMethodCall({method, arguments}));
    }
    // The replies that arrived during the call; later ones land in `received` only.
    std::vector<MethodReply> callBytes(const Bytes& bytes) {
        const std::size_t before = received.size();
        messenger.dispatch("test/channel", bytes, [this](Bytes answer) {
            auto reply = codec::decodeReply(answer.data(), answer.size());
            ASSERT_TRUE(reply.ok()) << reply.error().message;
            received.push_back(*reply);
        });
        return std::vector<MethodReply>(received.begin() + static_cast<std::ptrdiff_t>(before), received.end());
    }
    void install(MethodCallHandler handler) {
        MethodChannel channel(messenger, "test/channel");  // a temporary, as the host uses it
        channel.setMethodCallHandler(std::move(handler));
    }

    Messenger messenger;
    std::vector<MethodReply> received;
};

TEST_F(MethodChannelTest, HandlerOutlivesTheChannelObjectAndRepliesEachKind) {
    std::vector<std::string> methods;
    install([&](const codec::MethodCall& call, std::unique_ptr<MethodResult> result) {
        methods.push_back(call.method);
        if (call.method == "paste") {
            EXPECT_EQ(call.arguments, EncodableValue(EncodableMap{{"isMac", false}, {"char", "ɓ"}}));
            result->success();
        } else if (call.method == "getSize") {
            result->success(EncodableMap{{"width", 490.0}, {"height", 185.0}});
        } else if (call.method == "fail") {
            result->error("failed", "no window", EncodableValue(std::int32_t{3}));
        } else {
            result->notImplemented();
        }
    });

    auto replies = call("paste", EncodableMap{{"isMac", false}, {"char", "ɓ"}});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].kind, MethodReply::Kind::success);
    EXPECT_EQ(replies[0].result, codec::EncodableValue());

    replies = call("getSize");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].result, EncodableValue(EncodableMap{{"width", 490.0}, {"height", 185.0}}));

    replies = call("fail");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].kind, MethodReply::Kind::error);
    EXPECT_EQ(replies[0].errorCode, "failed");
    EXPECT_EQ(replies[0].errorMessage, "no window");
    EXPECT_EQ(replies[0].errorDetails, EncodableValue(std::int32_t{3}));

    replies = call("Paste");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].kind, MethodReply::Kind::notImplemented);
    EXPECT_EQ(methods, (std::vector<std::string>{"paste", "getSize", "fail", "Paste"}));
}

TEST_F(MethodChannelTest, SecondAnswerIsRefused) {
    bool again = true, other = true, third = true;
    install([&](const codec::MethodCall&, std::unique_ptr<MethodResult> result) {
        EXPECT_TRUE(result->success(true));
        again = result->success(false);
        other = result->error("late");
        third = result->notImplemented();
    });
    const auto replies = call("x");
    EXPECT_FALSE(again);
    EXPECT_FALSE(other);
    EXPECT_FALSE(third);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].result, EncodableValue(true));
}

TEST_F(MethodChannelTest, DroppedResultIsNotImplemented) {
    std::unique_ptr<MethodResult> kept;
    install([&](const codec::MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (call.method == "keep") kept = std::move(result);
    });
    auto replies = call("drop");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].kind, MethodReply::Kind::notImplemented);

    replies = call("keep");
    EXPECT_TRUE(replies.empty());  // still open
    ASSERT_TRUE(kept);
    kept.reset();  // dropped later, unanswered: the caller now gets "not implemented"
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].kind, MethodReply::Kind::notImplemented);
}

TEST_F(MethodChannelTest, UndecodableCallIsAnErrorAndNeverReachesTheHandler) {
    int calls = 0;
    install([&](const codec::MethodCall&, std::unique_ptr<MethodResult> result) {
        ++calls;
        result->success();
    });
    const Bytes cases[] = {{}, {0x2a}, {3, 1, 0, 0, 0, 0}, {6, 1, 'x', 0, 0}};
    for (const auto& bytes : cases) {
        const auto replies = callBytes(bytes);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].kind, MethodReply::Kind::error);
        EXPECT_EQ(replies[0].errorCode, "bad-call");
        EXPECT_FALSE(replies[0].errorMessage.empty());
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(MethodChannelTest, EmptyHandlerUninstalls) {
    install([](const codec::MethodCall&, std::unique_ptr<MethodResult> result) { result->success(); });
    ASSERT_EQ(call("m").size(), 1u);
    EXPECT_EQ(received.back().kind, MethodReply::Kind::success);
    install(nullptr);
    // Nobody answers any more: the messenger's empty reply, which reads as "not implemented".
    ASSERT_EQ(call("m").size(), 1u);
    EXPECT_EQ(received.back().kind, MethodReply::Kind::notImplemented);
}

}  // namespace
}  // namespace messenger
