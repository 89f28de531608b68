#include "letter_path.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/standard_codec.h"
#include "headless/headless_engine.h"

namespace {

using Kind = codec::MethodReply::Kind;

constexpr char letterUtf8[] = "\xc9\x93";  // ɓ
constexpr char32_t letter = U'\u0253';

// A one-key interface, as the keyboard does it: when the pointer is released, the letter goes
// on the clipboard ("engine/clipboard" "setText"), and once that is answered its paste is asked
// for ("quelm.keyboard/simulate" "paste"). Each click's last answer is kept: "typed", or the
// error code of the call that failed.
struct KeyApp {
    static KeyApp* current;
    const EngineApi* api = nullptr;
    std::vector<std::string> outcomes;
    int clipboardAnswers = 0;  // the "setText" replies heard so far

    void send(const char* channel, const std::string& method, const codec::EncodableValue& arguments,
              EngineReplyFn reply) {
        const auto bytes = codec::encodeMethodCall({method, arguments});
        api->sendPlatformMessage(api->context, channel, bytes.data(), bytes.size(), reply, this);
    }
    static std::optional<std::string> failure(const std::uint8_t* data, std::size_t size) {
        const auto reply = codec::decodeReply(data, size);
        if (!reply.ok()) return "undecodable";
        if (reply->kind == Kind::error) return reply->errorCode;
        if (reply->kind == Kind::notImplemented) return "not implemented";
        return std::nullopt;
    }

    static std::int32_t abi() { return ENGINE_API_VERSION; }
    static std::int32_t main(const EngineApi* api, std::int32_t, const char* const*, EngineAppCallbacks* callbacks) {
        KeyApp& app = *current;
        app.api = api;
        callbacks->app = &app;
        callbacks->onPointer = [](void* self, const EnginePointerEvent* event) {
            if (event->kind != ENGINE_POINTER_UP) return;
            static_cast<KeyApp*>(self)->send(
                clipboard::clipboardChannelName, "setText", codec::EncodableMap{{"text", letterUtf8}},
                [](void* self, const std::uint8_t* data, std::size_t size) {
                    auto& app = *static_cast<KeyApp*>(self);
                    ++app.clipboardAnswers;
                    if (const auto failed = failure(data, size)) {
                        app.outcomes.push_back("setText " + *failed);
                        return;
                    }
                    app.send(simulateChannelName, pasteMethodName,
                             codec::EncodableMap{{"isMac", false}, {"char", letterUtf8}},
                             [](void* self, const std::uint8_t* data, std::size_t size) {
                                 static_cast<KeyApp*>(self)->outcomes.push_back(failure(data, size).value_or("typed"));
                             });
                });
        };
        return 0;
    }
};
KeyApp* KeyApp::current = nullptr;

// The platform's clipboard: a put is answered at once, put unless the test scripted it held by
// another program; the test tells when a target read it.
struct FakeTransport final : clipboard::ClipboardTransport {
    void put(const std::string& utf8, PutCompletion done) override {
        if (!busy.empty()) {
            busy.pop_front();
            done({clipboard::PutStatus::busy, ""});
            return;
        }
        puts.push_back(utf8);
        done({});
    }
    std::deque<bool> busy;  // one entry per put to answer "held open"
    void requestWake(std::optional<clipboard::Clock::time_point> time) override { wakeAt = time; }
    using ClipboardTransport::tellTextRead;

    std::vector<std::string> puts;
    std::optional<clipboard::Clock::time_point> wakeAt;
};

// The platform's typing: into the window the test says has the focus, by shortcut or, as on
// X11 where the letter has a key of its own, by the letter itself. Each keystroke notes what
// the clipboard and the interface had by then.
struct FakePlatform {
    FocusedWindow focused = 0x42;
    PasteTyped typing = PasteTyped::shortcut;
    std::vector<std::pair<FocusedWindow, std::optional<char32_t>>> typed;
    std::function<void()> noteKeystroke;

    PastePlatform platform(PasteMoment moment) {
        return PastePlatform{[this] { return focused; },
                             [this](std::optional<char32_t> letter,
                                    const PasteAdmission& admit) -> common::Result<PasteTyped, PasteFailure> {
                                 if (!admit(focused)) return common::Unexpected(pasteRefused());
                                 typed.emplace_back(focused, letter);
                                 if (noteKeystroke) noteKeystroke();
                                 return typing;
                             },
                             moment};
    }
};

// Every test runs with the letter typed at its paste request (Windows) and as soon as it is on
// the clipboard (X11): the same letters reach the same windows, and the interface hears the same.
class LetterPathTest : public testing::TestWithParam<PasteMoment> {
protected:
    void SetUp() override {
        KeyApp::current = &app;
        headless::HeadlessOptions options;
        options.linkedApp = {&KeyApp::abi, &KeyApp::main};
        auto created = headless::HeadlessEngine::create(options);
        ASSERT_TRUE(created.ok()) << created.error().detail;
        headless = std::move(created).value();
        headless->setSize(40, 40);
        // As the view controller's start makes it, on a clock that stands still: a letter's
        // wait ends only when the test says.
        channel = std::make_unique<clipboard::ClipboardChannel>(transport, clipboard::ClipboardTimings{},
                                                                [this] { return now; });
        channel->install(headless->engine().messenger());
        path = std::make_unique<LetterPath>(fake.platform(GetParam()), clock, headless->engine(), *channel);
    }

    void click() {
        headless->pointerDown(10, 10);
        headless->pointerUp(10, 10);
    }

    KeyApp app;
    loop::ManualClock clock;
    clipboard::Clock::time_point now{};
    FakeTransport transport;
    FakePlatform fake;
    // The engine goes first, then the path and the channel it calls; the transport last.
    std::unique_ptr<clipboard::ClipboardChannel> channel;
    std::unique_ptr<LetterPath> path;
    std::unique_ptr<headless::HeadlessEngine> headless;
};

// The press reaches the guard through the engine's press-start hook, and the letter through the
// channel's observer: the paste goes into the window focused when the key was pressed, or nowhere.
TEST_P(LetterPathTest, AClicksLetterIsTypedOnlyIntoTheWindowFocusedAtItsPress) {
    click();
    ASSERT_EQ(app.outcomes, std::vector<std::string>{"typed"});
    ASSERT_EQ(fake.typed.size(), 1u);
    EXPECT_EQ(fake.typed[0].first, FocusedWindow{0x42});
    EXPECT_EQ(fake.typed[0].second, std::optional<char32_t>(letter));
    EXPECT_EQ(transport.puts, std::vector<std::string>{letterUtf8});

    transport.tellTextRead();  // the target pasted it: the next letter need not wait
    headless->pointerDown(10, 10);
    fake.focused = 0x43;  // the user went to another window before the paste came
    headless->pointerUp(10, 10);
    EXPECT_EQ(app.outcomes, (std::vector<std::string>{"typed", "focus-changed"}));
    EXPECT_EQ(fake.typed.size(), 1u) << "typed into a window that was not focused at the press";
}

// A letter that went with its own key is read by no paste: the channel lets the next letter on
// at once, where after the shortcut it waits for the target to read the letter before.
TEST_P(LetterPathTest, ALetterTypedWithItsOwnKeyFreesTheClipboardForTheNext) {
    fake.typing = PasteTyped::letterItself;
    click();
    click();
    EXPECT_EQ(app.outcomes, (std::vector<std::string>{"typed", "typed"}));
    EXPECT_EQ(transport.puts.size(), 2u);
    EXPECT_EQ(channel->lettersWaiting(), 0u);
    EXPECT_EQ(transport.wakeAt, std::nullopt) << "a wait asked for a letter that nothing will read";

    fake.typing = PasteTyped::shortcut;
    click();
    click();
    EXPECT_EQ(app.outcomes.size(), 3u) << "the letter after a pasted one did not wait for its read";
    EXPECT_EQ(channel->lettersWaiting(), 1u);
    transport.tellTextRead();
    headless->pump();
    EXPECT_EQ(app.outcomes, (std::vector<std::string>{"typed", "typed", "typed", "typed"}));
    EXPECT_EQ(fake.typed.size(), 4u);
}

// The clipboard holds the letter before its key is typed, in either moment; typed at its put,
// the letter goes before the interface has even heard that the clipboard holds it.
TEST_P(LetterPathTest, TheLetterIsOnTheClipboardBeforeItIsTyped) {
    std::vector<std::pair<std::size_t, int>> seen;  // (letters put, clipboard answers) at each keystroke
    fake.noteKeystroke = [&] { seen.emplace_back(transport.puts.size(), app.clipboardAnswers); };
    click();
    const int answersBefore = GetParam() == PasteMoment::atLetterPut ? 0 : 1;
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, int>>{{1, answersBefore}}));
    EXPECT_EQ(app.outcomes, std::vector<std::string>{"typed"});
}

// A letter held back behind one still unread goes when the clipboard is free, and then only into
// the window of its own press; one the clipboard never takes is refused, typed nowhere.
TEST_P(LetterPathTest, AHeldBackLetterIsJudgedWhenItGoesAndARefusedOneIsNeverTyped) {
    click();
    headless->pointerDown(10, 10);
    headless->pointerUp(10, 10);
    ASSERT_EQ(channel->lettersWaiting(), 1u) << "the second letter waits for the first one's read";
    fake.focused = 0x43;  // the user moved on while it waited
    transport.tellTextRead();
    headless->pump();
    EXPECT_EQ(app.outcomes, (std::vector<std::string>{"typed", "focus-changed"}));
    EXPECT_EQ(fake.typed.size(), 1u);

    fake.focused = 0x42;
    transport.tellTextRead();
    transport.busy.assign(200, true);  // another program holds the clipboard open
    click();
    for (int wakes = 0; transport.wakeAt && wakes < 200; ++wakes) {
        now = *transport.wakeAt;
        channel->wake();
    }
    headless->pump();
    EXPECT_EQ(app.outcomes, (std::vector<std::string>{"typed", "focus-changed", "setText failed"}));
    EXPECT_EQ(fake.typed.size(), 1u) << "a letter the clipboard refused was typed";
}

INSTANTIATE_TEST_SUITE_P(Moments, LetterPathTest,
                         testing::Values(PasteMoment::atPasteRequest, PasteMoment::atLetterPut),
                         [](const testing::TestParamInfo<PasteMoment>& info) {
                             return info.param == PasteMoment::atLetterPut ? std::string("AtLetterPut")
                                                                           : std::string("AtPasteRequest");
                         });

}  // namespace
