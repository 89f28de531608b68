#include "clipboard/clipboard_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"

namespace clipboard {
namespace {

using namespace std::chrono_literals;

// A platform whose clipboard answers as scripted and whose readers are the test.
class FakeTransport : public ClipboardTransport {
public:
    void put(const std::string& utf8, PutCompletion done) override {
        puts.push_back(utf8);
        if (answerLater) {
            pending = std::move(done);
            return;
        }
        PutStatus status = PutStatus::put;
        if (!script.empty()) {
            status = script.front();
            script.pop_front();
        }
        if (status == PutStatus::put) {
            clipboard = utf8;
        }
        done(PutResult{status, status == PutStatus::failed ? "the system refused" : ""});
    }
    void requestWake(std::optional<Clock::time_point> time) override { wakeAt = time; }
    // What the platform's loop tells the channel over it.
    using ClipboardTransport::tellClipboardTaken;
    using ClipboardTransport::tellTextRead;
    using ClipboardTransport::tellWake;

    std::vector<std::string> puts;
    std::string clipboard;
    std::deque<PutStatus> script;  // answers of the puts to come; put once it runs out
    bool answerLater = false;      // a put answered by the test, as a round trip to a server
    PutCompletion pending;
    std::optional<Clock::time_point> wakeAt;
};

class ClipboardChannelTest : public ::testing::Test {
protected:
    void make(ClipboardTimings timings = {}) {
        _channel.emplace(_transport, timings, [this] { return _now; });
    }
    void SetUp() override { make(); }

    // Moves the clock on to `later`, waking the channel at each time it asked for on the way.
    void advance(Clock::duration by) {
        const Clock::time_point until = _now + by;
        while (_transport.wakeAt && *_transport.wakeAt <= until) {
            _now = std::max(_now, *_transport.wakeAt);
            _transport.wakeAt.reset();
            ++_wakes;
            _channel->wake();
        }
        _now = until;
    }

    struct Outcome {
        std::optional<ClipboardResult> result;
        bool succeeded() const { return result && result->ok(); }
        std::optional<ClipboardFailure> failure() const {
            return result && !result->ok() ? std::optional(result->error().kind) : std::nullopt;
        }
    };
    // Asks for `text`; the outcome lands in the returned slot whenever it comes.
    Outcome& ask(const std::string& text) {
        Outcome& outcome = _outcomes.emplace_back();
        _channel->setText(text, [&outcome](const ClipboardResult& result) {
            EXPECT_FALSE(outcome.result.has_value()) << "answered twice";
            outcome.result = result;
        });
        return outcome;
    }

    FakeTransport _transport;
    Clock::time_point _now{};
    std::deque<Outcome> _outcomes;  // a deque keeps each outcome in place
    std::optional<ClipboardChannel> _channel;
    int _wakes = 0;
};

TEST_F(ClipboardChannelTest, AFirstLetterGoesOnAtOnce) {
    const Outcome& first = ask("\xC9\x93");
    EXPECT_TRUE(first.succeeded());
    EXPECT_EQ(_transport.clipboard, "\xC9\x93");
    EXPECT_EQ(_channel->lettersWaiting(), 0u);
}

// The letter on the clipboard keeps the next one waiting until it is read, taken from us, or
// its hand-over deadline passes; then the next goes on, and only then.
TEST_F(ClipboardChannelTest, TheNextLetterWaitsUntilTheOneBeforeIsDoneWith) {
    struct Case {
        const char* name;
        std::function<void(ClipboardChannel&)> release;
        Clock::duration releasedAfter;  // of the first letter's put
    };
    const Case cases[] = {
        {"read", [](ClipboardChannel& channel) { channel.textRead(); }, 300ms},
        {"taken", [](ClipboardChannel& channel) { channel.clipboardTaken(); }, 300ms},
        {"deadline", [](ClipboardChannel&) {}, defaultHandoverDeadline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        _transport = FakeTransport{};
        ASSERT_TRUE(ask("a").succeeded());
        const Outcome& second = ask("b");
        advance(c.releasedAfter - 1ms);
        EXPECT_FALSE(second.result.has_value()) << "went on before the first was done with";
        EXPECT_EQ(_transport.puts.size(), 1u);
        advance(1ms);
        c.release(*_channel);
        EXPECT_TRUE(second.succeeded());
        EXPECT_EQ(_transport.clipboard, "b");
        EXPECT_EQ(_transport.puts, (std::vector<std::string>{"a", "b"}));
    }
}

// The platform reaches the channel through its transport alone: the one channel over it while
// that lives, then nobody, then the channel made next.
TEST_F(ClipboardChannelTest, TheTransportTellsTheChannelOverItWhileThatLives) {
    ASSERT_TRUE(ask("a").succeeded());
    _transport.tellTextRead();
    EXPECT_TRUE(ask("b").succeeded()) << "a read told by the transport did not free the wait";
    _transport.tellClipboardTaken();
    EXPECT_TRUE(ask("c").succeeded()) << "a taking told by the transport did not free the wait";
    const Outcome& d = ask("d");
    ASSERT_TRUE(_transport.wakeAt.has_value());
    _now = *_transport.wakeAt;
    _transport.tellWake();
    EXPECT_TRUE(d.succeeded()) << "a wake-up told by the transport did not reach the channel";

    _channel.reset();
    _transport.tellTextRead();  // with the sanitizers, a channel still named here would be caught
    _transport.tellClipboardTaken();
    _transport.tellWake();

    make();
    ASSERT_TRUE(ask("e").succeeded());
    const Outcome& f = ask("f");
    EXPECT_FALSE(f.result.has_value());
    _transport.tellTextRead();
    EXPECT_TRUE(f.succeeded()) << "the channel made next is not told";
}

TEST_F(ClipboardChannelTest, AReadLetterLetsTheNextGoOnAtOnce) {
    ASSERT_TRUE(ask("a").succeeded());
    _channel->textRead();
    EXPECT_TRUE(ask("b").succeeded());
    EXPECT_EQ(_transport.wakeAt, std::nullopt) << "a wake-up asked for with nothing to wait for";
}

// A reader that never reads: each letter goes on at the deadline of the one before, a letter
// asked while one already waits is refused, and no letter ever goes on later than its own
// deadline. The channel only wakes at the times it asked for: no polling.
TEST_F(ClipboardChannelTest, AReaderThatNeverReadsGetsNoBacklog) {
    ASSERT_TRUE(ask("a").succeeded());
    advance(100ms);
    const Outcome& b = ask("b");
    advance(100ms);
    const Outcome& c = ask("c");
    ASSERT_EQ(c.failure(), ClipboardFailure::letterWaiting);
    EXPECT_EQ(c.result->error().message, "a letter is already waiting for the clipboard");
    EXPECT_FALSE(b.result.has_value());

    advance(800ms - 1ms);
    EXPECT_FALSE(b.result.has_value());
    advance(1ms);  // a's deadline, well within b's own
    EXPECT_TRUE(b.succeeded());
    EXPECT_EQ(_wakes, 1);

    // b waits for nobody now; d waits for b's deadline, one second after b went on.
    const Outcome& d = ask("d");
    advance(999ms);
    EXPECT_FALSE(d.result.has_value());
    advance(1ms);
    EXPECT_TRUE(d.succeeded());
    EXPECT_EQ(_transport.puts, (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(_wakes, 2);
}

// The paste request ties each letter to its click through these: every letter taken in is
// numbered and then either put or given up; a refused one is never taken in.
TEST_F(ClipboardChannelTest, TheObserverHearsWhatBecomesOfEachLetter) {
    std::vector<std::pair<LetterEvent, std::uint64_t>> heard;
    std::vector<std::string> texts;
    _channel->setLetterObserver([&](LetterEvent event, std::uint64_t letter, const std::string& text) {
        heard.emplace_back(event, letter);
        texts.push_back(text);
    });
    using E = LetterEvent;
    ASSERT_TRUE(ask("a").succeeded());
    EXPECT_EQ(heard, (std::vector<std::pair<E, std::uint64_t>>{{E::asked, 1}, {E::put, 1}}));
    advance(100ms);
    const Outcome& b = ask("b");
    ASSERT_EQ(ask("c").failure(), ClipboardFailure::letterWaiting);
    ASSERT_FALSE(b.result.has_value());
    EXPECT_EQ(heard.size(), 3u) << "the refused letter is not taken in";
    advance(900ms);
    ASSERT_TRUE(b.succeeded());
    _channel->clipboardTaken();
    _transport.script.push_back(PutStatus::failed);
    ASSERT_EQ(ask("d").failure(), ClipboardFailure::failed);
    EXPECT_EQ(heard, (std::vector<std::pair<E, std::uint64_t>>{
                         {E::asked, 1}, {E::put, 1}, {E::asked, 2}, {E::put, 2}, {E::asked, 3}, {E::givenUp, 3}}));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "a", "b", "b", "d", "d"})) << "each event names its own letter";
}

// The host that types a letter as soon as it is on the clipboard frees the clipboard from the
// observer, while the channel is still answering that letter: a put answered late (a round trip)
// must still answer its letter before the next one, which it lets on, is put and answered.
TEST_F(ClipboardChannelTest, ALetterFreedByItsObserverIsAnsweredBeforeTheNext) {
    std::vector<std::string> events;
    _channel->setLetterObserver([&](LetterEvent event, std::uint64_t, const std::string& text) {
        if (event != LetterEvent::put) return;
        events.push_back("put " + text);
        _channel->textRead();
    });
    const auto ask = [&](const std::string& text) {
        _channel->setText(text, [&events, text](const ClipboardResult& result) {
            events.push_back((result.ok() ? "answered " : "failed ") + text);
        });
    };
    _transport.answerLater = true;
    ask("a");
    ask("b");  // waits behind a, going on
    ASSERT_TRUE(_transport.pending);
    _transport.answerLater = false;  // b's put is answered at once
    ClipboardTransport::PutCompletion putOfA = std::move(_transport.pending);
    putOfA(PutResult{});
    EXPECT_EQ(events, (std::vector<std::string>{"put a", "answered a", "put b", "answered b"}));
}

// On a platform whose put takes a round trip, a letter can be asked while the one before is
// still going on; if that one then holds the clipboard past the second's own deadline, the
// second is dropped with an error, not put late.
TEST_F(ClipboardChannelTest, ALetterThatCannotGoOnWithinItsDeadlineIsDroppedNotPutLate) {
    _transport.answerLater = true;
    const Outcome& a = ask("a");
    advance(400ms);
    const Outcome& b = ask("b");
    EXPECT_EQ(ask("c").failure(), ClipboardFailure::letterWaiting) << "b waits behind a going on";
    advance(100ms);
    ASSERT_TRUE(_transport.pending);
    _transport.pending(PutResult{});  // a is on the clipboard 500 ms after its request
    EXPECT_TRUE(a.succeeded());
    EXPECT_FALSE(b.result.has_value()) << (b.failure() ? b.result->error().message : "");

    advance(900ms - 1ms);  // b's deadline, 1 s after its request, before a's hand-over ends
    EXPECT_FALSE(b.result.has_value());
    advance(1ms);
    ASSERT_EQ(b.failure(), ClipboardFailure::expired);
    EXPECT_NE(b.result->error().message.find("1000 ms"), std::string::npos) << b.result->error().message;
    EXPECT_EQ(_transport.puts, (std::vector<std::string>{"a"}));
    EXPECT_EQ(_channel->lettersWaiting(), 0u);
}

// The backlog that typed a letter into the wrong window: a clipboard held open keeps a letter
// trying; the one behind it must not follow a second later than its click.
TEST_F(ClipboardChannelTest, ALetterBehindOneKeptTryingIsDroppedAtItsOwnDeadline) {
    _transport.script.assign(60, PutStatus::busy);  // held for 600 ms
    const Outcome& a = ask("a");
    advance(100ms);
    const Outcome& b = ask("b");
    EXPECT_EQ(ask("c").failure(), ClipboardFailure::letterWaiting);
    advance(500ms);
    EXPECT_TRUE(a.succeeded()) << "a went on once the clipboard was free";
    advance(500ms - 1ms);
    EXPECT_FALSE(b.result.has_value());
    advance(1ms);
    EXPECT_EQ(b.failure(), ClipboardFailure::expired);
    EXPECT_EQ(_transport.clipboard, "a");
    // Nothing waits now: the next letter still waits for a's hand-over, then goes on.
    const Outcome& d = ask("d");
    advance(400ms);
    EXPECT_FALSE(d.result.has_value());
    advance(100ms);
    EXPECT_TRUE(d.succeeded());
    EXPECT_EQ(_transport.clipboard, "d");
}

TEST_F(ClipboardChannelTest, AWakeUpThatComesLateStillPutsALetterFreedInTime) {
    ASSERT_TRUE(ask("a").succeeded());
    advance(5ms);
    const Outcome& b = ask("b");
    ASSERT_EQ(_transport.wakeAt, Clock::time_point{} + defaultHandoverDeadline);
    // The timer for a's hand-over deadline fires after b's own deadline has passed too.
    _now += 1010ms;
    _transport.wakeAt.reset();
    _channel->wake();
    EXPECT_TRUE(b.succeeded());
}

TEST_F(ClipboardChannelTest, AHeldClipboardIsTriedAgainOnWakeUpsUntilTheBusyLimit) {
    struct Case {
        const char* name;
        ClipboardTimings timings;
        int busyAnswers;
        bool succeeds;
        Clock::duration answeredAfter;
    };
    const Case cases[] = {
        {"free after three tries", {}, 3, true, 30ms},
        {"held past the busy limit", {defaultHandoverDeadline, 100ms, 10ms}, 1000, false, 100ms},
        {"held past the hand-over deadline", {100ms, 1000ms, 10ms}, 1000, false, 100ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _transport = FakeTransport{};
        _transport.script.assign(c.busyAnswers, PutStatus::busy);
        _now = {};
        _wakes = 0;
        make(c.timings);
        const Outcome& letter = ask("x");
        EXPECT_FALSE(letter.result.has_value());
        for (int step = 0; step < 200 && !letter.result; ++step) {
            advance(1ms);
        }
        ASSERT_TRUE(letter.result.has_value());
        EXPECT_EQ(_now.time_since_epoch(), c.answeredAfter);
        if (c.succeeds) {
            EXPECT_TRUE(letter.succeeded());
            EXPECT_EQ(_transport.clipboard, "x");
        } else {
            EXPECT_EQ(letter.failure(), ClipboardFailure::held);
            EXPECT_EQ(letter.result->error().message, "the clipboard is held by another program");
        }
        // One try per retry interval, each on a wake-up asked for: no busy loop.
        const auto tries = static_cast<int>(_transport.puts.size());
        EXPECT_EQ(tries, static_cast<int>(c.answeredAfter / c.timings.busyRetry) + 1);
        EXPECT_EQ(_wakes, tries - 1);
    }
}

TEST_F(ClipboardChannelTest, AFailedPutIsReportedAndTheNextLetterNeedNotWaitForIt) {
    ASSERT_TRUE(ask("a").succeeded());
    _transport.script = {PutStatus::failed};
    _channel->textRead();
    const Outcome& b = ask("b");
    ASSERT_EQ(b.failure(), ClipboardFailure::failed);
    EXPECT_EQ(b.result->error().message, "the system refused");
    EXPECT_TRUE(ask("c").succeeded());
}

TEST_F(ClipboardChannelTest, UnfitTextIsRefusedAtOnceWithoutWaitingItsTurn) {
    ASSERT_TRUE(ask("a").succeeded());
    ASSERT_FALSE(ask("b").result.has_value());
    const std::pair<const char*, std::string> cases[] = {
        {"a stray continuation byte", "a\x80"},
        {"an overlong slash", "\xC0\xAF"},
        {"a NUL inside", std::string("a\0b", 3)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ask(text).failure(), ClipboardFailure::invalidText);
    }
    EXPECT_EQ(_transport.puts, (std::vector<std::string>{"a"}));
}

TEST_F(ClipboardChannelTest, APutAnsweredAfterTheChannelWentChangesNothing) {
    _transport.answerLater = true;
    ask("a");
    _channel.reset();
    ASSERT_TRUE(_transport.pending);
    _transport.pending(PutResult{});
    EXPECT_FALSE(_outcomes.front().result.has_value());
}

// The channel's replies as the interface receives them.
TEST_F(ClipboardChannelTest, RepliesOnTheChannel) {
    messenger::Messenger messenger;
    _channel->install(messenger);
    // A reply may come after its case: each has its own slot.
    std::deque<std::optional<codec::MethodReply>> replies;
    const auto call = [&](const std::string& method, const codec::EncodableValue& arguments) {
        std::optional<codec::MethodReply>& reply = replies.emplace_back();
        messenger.dispatch(clipboardChannelName, codec::encodeMethodCall({method, arguments}),
                           [&reply](std::vector<std::uint8_t> bytes) {
                               auto decoded = codec::decodeReply(bytes.data(), bytes.size());
                               EXPECT_TRUE(decoded.ok());
                               reply = decoded.valueOr(codec::MethodReply{});
                           });
        return reply;
    };
    const auto text = [](codec::EncodableValue value) { return codec::EncodableMap{{"text", std::move(value)}}; };
    using Kind = codec::MethodReply::Kind;
    struct Case {
        const char* name;
        std::string method;
        codec::EncodableValue arguments;
        Kind kind;
        std::string code;
    };
    const Case cases[] = {
        {"a letter", "setText", text("\xC5\x8B"), Kind::success, ""},
        {"the next waits: no reply yet", "setText", text("b"), Kind::success, "<none>"},
        {"a third while one waits", "setText", text("c"), Kind::error, "busy"},
        {"no arguments", "setText", codec::EncodableValue(), Kind::error, "bad-arguments"},
        {"text missing", "setText", codec::EncodableMap{{"other", "x"}}, Kind::error, "bad-arguments"},
        {"text not a string", "setText", text(std::int32_t{7}), Kind::error, "bad-arguments"},
        {"a list", "setText", codec::EncodableList{"x"}, Kind::error, "bad-arguments"},
        {"embedded NUL", "setText", text(std::string("a\0b", 3)), Kind::error, "bad-arguments"},
        {"unknown method", "settext", text("x"), Kind::notImplemented, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<codec::MethodReply> reply = call(c.method, c.arguments);
        if (c.code == "<none>") {
            EXPECT_FALSE(reply.has_value());
            continue;
        }
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->kind, c.kind);
        EXPECT_EQ(reply->errorCode, c.code);
        if (c.kind == Kind::error) {
            EXPECT_FALSE(reply->errorMessage.empty());
        }
    }
    EXPECT_EQ(_transport.puts, (std::vector<std::string>{"\xC5\x8B"}));
    _channel->textRead();
    ASSERT_TRUE(replies[1].has_value());
    EXPECT_EQ(replies[1]->kind, Kind::success) << "the waiting letter, once the one before was read";
    _channel.reset();  // before the messenger, whose handler calls it
}

TEST(ClipboardReplyCode, NamesEachFailure) {
    EXPECT_STREQ(replyCode(ClipboardFailure::invalidText), "bad-arguments");
    EXPECT_STREQ(replyCode(ClipboardFailure::letterWaiting), "busy");
    EXPECT_STREQ(replyCode(ClipboardFailure::expired), "timed-out");
    EXPECT_STREQ(replyCode(ClipboardFailure::held), "failed");
    EXPECT_STREQ(replyCode(ClipboardFailure::failed), "failed");
}

}  // namespace
}  // namespace clipboard
