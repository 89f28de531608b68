#include "messenger/messenger.h"

#include <gtest/gtest.h>

#include <optional>

namespace messenger {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Collects the answers a caller gets, to check there is exactly one.
struct Answers {
    std::vector<Bytes> received;
    BinaryReply::Sink sink() {
        return [this](Bytes b) { received.push_back(std::move(b)); };
    }
};

TEST(MessengerTest, ChannelWithoutHandlerIsAnsweredEmptyOnce) {
    Messenger messenger;
    Answers answers;
    messenger.dispatch("nobody", {1, 2}, answers.sink());
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_TRUE(answers.received[0].empty());
}

TEST(MessengerTest, HandlerGetsTheBytesAndAnswersOnce) {
    Messenger messenger;
    Bytes seen;
    bool second = true;
    messenger.setHandler("echo", [&](const Bytes& message, std::unique_ptr<BinaryReply> reply) {
        seen = message;
        EXPECT_FALSE(reply->answered());
        EXPECT_TRUE(reply->send({9}));
        EXPECT_TRUE(reply->answered());
        second = reply->send({10});
    });
    Answers answers;
    messenger.dispatch("echo", {1, 2, 3}, answers.sink());
    EXPECT_EQ(seen, (Bytes{1, 2, 3}));
    EXPECT_FALSE(second);
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_EQ(answers.received[0], Bytes{9});
}

TEST(MessengerTest, DroppedReplyAnswersEmpty) {
    Messenger messenger;
    messenger.setHandler("drop", [](const Bytes&, std::unique_ptr<BinaryReply>) {});
    Answers answers;
    messenger.dispatch("drop", {}, answers.sink());
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_TRUE(answers.received[0].empty());
}

TEST(MessengerTest, ReplyKeptByTheHandlerAnswersWhenSent) {
    Messenger messenger;
    std::unique_ptr<BinaryReply> kept;
    messenger.setHandler("later", [&](const Bytes&, std::unique_ptr<BinaryReply> reply) { kept = std::move(reply); });
    Answers answers;
    messenger.dispatch("later", {}, answers.sink());
    EXPECT_TRUE(answers.received.empty());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->send({4}));
    kept.reset();  // answered already: destroying it sends nothing more
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_EQ(answers.received[0], Bytes{4});
}

TEST(MessengerTest, HandlersAreReplacedAndRemoved) {
    Messenger messenger;
    int calls = 0;
    messenger.setHandler("c", [&](const Bytes&, std::unique_ptr<BinaryReply> r) { r->send({1}); });
    messenger.setHandler("c", [&](const Bytes&, std::unique_ptr<BinaryReply> r) {
        ++calls;
        r->send({2});
    });
    Answers answers;
    messenger.dispatch("c", {}, answers.sink());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answers.received.at(0), Bytes{2});

    // Removed either way, the channel is answered empty as if it never had a handler.
    messenger.setHandler("c", nullptr);
    messenger.setHandler("d", [&](const Bytes&, std::unique_ptr<BinaryReply> r) {
        ++calls;
        r->send({3});
    });
    messenger.removeHandler("d");
    messenger.dispatch("c", {}, answers.sink());
    messenger.dispatch("d", {}, answers.sink());
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(answers.received.size(), 3u);
    EXPECT_TRUE(answers.received[1].empty());
    EXPECT_TRUE(answers.received[2].empty());
}

TEST(MessengerTest, HandlerMayRemoveItselfWhileRunning) {
    Messenger messenger;
    int calls = 0;
    messenger.setHandler("once", [&](const Bytes&, std::unique_ptr<BinaryReply> reply) {
        ++calls;
        messenger.removeHandler("once");
        reply->send({1});
    });
    Answers answers;
    messenger.dispatch("once", {}, answers.sink());
    messenger.dispatch("once", {}, answers.sink());
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(answers.received.size(), 2u);
    EXPECT_EQ(answers.received[0], Bytes{1});
    EXPECT_TRUE(answers.received[1].empty());
}

TEST(MessengerTest, FallbackSeesOnlyChannelsWithoutTheirOwnHandler) {
    Messenger messenger;
    std::vector<std::string> fallbackChannels;
    messenger.setFallbackHandler([&](const std::string& channel, const Bytes&, std::unique_ptr<BinaryReply> reply) {
        fallbackChannels.push_back(channel);
        reply->send({7});
    });
    messenger.setHandler("own", [](const Bytes&, std::unique_ptr<BinaryReply> reply) { reply->send({1}); });
    Answers answers;
    messenger.dispatch("own", {}, answers.sink());
    messenger.dispatch("other", {}, answers.sink());
    EXPECT_EQ(fallbackChannels, std::vector<std::string>{"other"});
    EXPECT_EQ(answers.received, (std::vector<Bytes>{{1}, {7}}));

    messenger.setFallbackHandler(nullptr);
    messenger.dispatch("other", {}, answers.sink());
    EXPECT_TRUE(answers.received.at(2).empty());
}

}  // namespace
}  // namespace messenger
