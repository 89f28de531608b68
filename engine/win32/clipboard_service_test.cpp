/*
 * Drives the clipboard channel and the Windows service beneath it against the real system
 * clipboard, so these tests share their state with whatever else uses the clipboard at the time. A
 * text set by a test is first only announced and is rendered when somebody asks for it, on the
 * thread that made the service. That thread therefore has to keep serving messages while another
 * thread reads, which is what the pumping helpers are for. The fixture builds messenger, service
 * and channel in that order and sends calls either encoded through the messenger or straight to
 * the channel. Most waiting tests use a deadline far beyond the pump's limit, so a text that goes
 * on was released by a read or a loss of ownership, not by time.
 */
#include "win32/clipboard_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clipboard/clipboard_channel.h"
#include "codec/standard_codec.h"
#include "messenger/messenger.h"

namespace win32 {
namespace {

using clipboard::clipboardChannelName;
using clipboard::ClipboardFailure;
using clipboard::ClipboardResult;
using clipboard::ClipboardTimings;
using clipboard::defaultBusyLimit;

using namespace std::chrono_literals;

// Long enough that no test reaches it by accident, however loaded the machine.
constexpr std::chrono::milliseconds noDeadline{60'000};
// Must stay well below noDeadline: a text wrongly stuck behind an unread one then fails its test
// after 5 s, instead of being let through by the 60 s deadline.
constexpr std::chrono::milliseconds waitLimit{5'000};

// UTF-8 never has fewer bytes than the UTF-16 text has units, so the byte count is a large enough
// buffer: a four-byte sequence fills 2 of its 4 units and the resize drops the rest. For empty
// input the conversion returns 0, which leaves an empty string.
std::wstring wide(const std::string& utf8) {
    std::wstring text(utf8.size(), L'\0');
    text.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                                    static_cast<int>(text.size())));
    return text;
}

// Serves this thread's messages (the owner window's renders, timers and posts) until `done`
// holds or the limit passes; false on the limit.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = waitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds succeeds without serving
    // a message, and one met by the last batch still counts after the limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Wakes early for messages, including those sent from other threads, and otherwise after 5
        // ms. The timeout matters because a condition may be a flag set by another thread that
        // posts nothing here.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG message;
        // Peeking also runs the window procedure for messages sent by other threads, even when it
        // returns no posted one. A render request from a reading thread is answered this way.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

// Serves messages for `period`, for checks that something does not happen meanwhile.
void pumpFor(std::chrono::milliseconds period) {
    pumpUntil([] { return false; }, period);
}

// The bracketed texts keep a clipboard that could not be opened, or that has no text, apart from
// an empty text when a comparison fails. Called on the thread that owns the clipboard window, the
// render request goes straight to its window procedure, so no pumping is needed.
std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) {
        return L"<cannot open>";
    }
    // The handle stays the clipboard's property: it is not freed here, and its contents have to be
    // copied before CloseClipboard.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    } else {
        text = L"<no text>";
    }
    CloseClipboard();
    return text;
}

// The DWORD held by the registered format `name`; nullopt when the format is absent or its
// data is not exactly one DWORD.
std::optional<DWORD> clipboardDword(const wchar_t* name) {
    std::optional<DWORD> value;
    // Registering a name that is already registered gives back the same number, so this serves as
    // the lookup. 0 means the name was refused.
    const UINT format = RegisterClipboardFormatW(name);
    if (format == 0 || !OpenClipboard(nullptr)) {
        return value;
    }
    if (HANDLE data = GetClipboardData(format); data != nullptr && GlobalSize(data) == sizeof(DWORD)) {
        if (const auto* stored = static_cast<const DWORD*>(GlobalLock(data))) {
            value = *stored;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return value;
}

// Empty both for an empty clipboard and for one that could not be opened.
std::vector<UINT> clipboardFormats() {
    std::vector<UINT> formats;
    if (OpenClipboard(nullptr)) {
        // 0 starts the enumeration and each format found leads to the next, until 0 comes back.
        // Listing formats asks for no data, so an announced text stays unrendered.
        for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
            formats.push_back(format);
        }
        CloseClipboard();
    }
    return formats;
}

bool hasFormat(UINT format) {
    const std::vector<UINT> formats = clipboardFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Runs `read` on another thread, as another program's paste would, while this thread serves
// the render it asks for.
template <typename Read>
auto readElsewhere(Read read) {
    // Written by the reader and returned only after the join, which makes the write visible here.
    // It starts value-initialised, so the type `read` returns must allow that.
    decltype(read()) value{};
    std::atomic<bool> finished{false};
    std::thread reader([&] {
        value = read();
        finished = true;
    });
    const bool inTime = pumpUntil([&] { return finished.load(); });
    // Joined on a timeout too, since the thread refers to locals of this function.
    reader.join();
    EXPECT_TRUE(inTime) << "the reader waited for the render";
    return value;
}

std::wstring textReadElsewhere() { return readElsewhere(clipboardText); }

// Puts data of its own on the clipboard from another thread, as another program would.
void takeClipboardElsewhere(UINT format, DWORD value) {
    // Emptying the clipboard sends a message to the window that owned it, which may be the
    // service's on the test thread, so this too must run while that thread pumps. The outcome is
    // not reported: tests check for the format afterwards.
    readElsewhere([&] {
        // A real window is needed: emptying the clipboard after opening it with a null one leaves
        // it without an owner, and SetClipboardData then fails.
        HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        bool taken = false;
        if (OpenClipboard(owner)) {
            // The clipboard takes moveable memory only, and owns it once SetClipboardData
            // succeeds, hence no GlobalFree after that.
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
            *static_cast<DWORD*>(GlobalLock(memory)) = value;
            GlobalUnlock(memory);
            // Emptying comes first because it makes `owner` the clipboard's owner and drops the
            // previous program's formats.
            taken = EmptyClipboard() && SetClipboardData(format, memory) != nullptr;
            CloseClipboard();
        }
        DestroyWindow(owner);
        return taken;
    });
}

// Holds the clipboard from another thread, as another program would, until released.
class ClipboardHolder {
public:
    explicit ClipboardHolder(DWORD releaseAfterMillis) {
        // Opening and closing have to happen on the same thread, so the whole hold lives in this
        // one. It starts in the constructor's body, when the flags declared after `_thread`
        // already exist.
        _thread = std::thread([this, releaseAfterMillis] {
            HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            _holding = OpenClipboard(owner) != FALSE;
            // Set after `_holding`, so once the constructor stops waiting, holding() has its final
            // answer.
            _ready = true;
            Sleep(releaseAfterMillis);
            if (_holding) {
                CloseClipboard();
            }
            DestroyWindow(owner);
        });
        while (!_ready) {
            Sleep(1);
        }
    }
    // Does not cut the hold short: leaving the scope blocks for the rest of the sleep, without
    // serving messages, and the clipboard has been released by then.
    ~ClipboardHolder() { _thread.join(); }
    bool holding() const { return _holding; }

private:
    std::thread _thread;
    std::atomic<bool> _ready{false};
    // Tells whether the clipboard could be opened; it stays true after the release.
    std::atomic<bool> _holding{false};
};

// A completion's outcome, once it came.
struct Outcome {
    std::optional<ClipboardResult> result;
    // The callback keeps a pointer to this object, so the Outcome must neither move nor go away
    // before the completion comes.
    clipboard::ClipboardChannel::Completion completion() {
        return [this](const ClipboardResult& done) { result = done; };
    }
    bool arrived() const { return result.has_value(); }
};

class ClipboardServiceTest : public ::testing::Test {
protected:
    // With noDeadline, a text waiting behind an unread one goes on only if that one is read or
    // loses the clipboard within the test.
    void SetUp() override { makeService({noDeadline, defaultBusyLimit}); }

    // The service with the portable channel over it, as the view controller's start makes them.
    void makeService(ClipboardTimings timings, std::span<const ClipboardMarker> markers = privacyMarkers) {
        // The old channel and service go first, in their own order; replacing the messenger or the
        // service beneath a living channel would leave it with dangling references.
        closeService();
        _messenger = std::make_unique<messenger::Messenger>();
        _service = std::make_unique<ClipboardService>(markers);
        ASSERT_TRUE(_service->valid());
        _channel = std::make_unique<clipboard::ClipboardChannel>(*_service, timings);
        _channel->install(*_messenger);
    }
    // As at the program's end: the channel goes, then the service.
    void closeService() {
        _channel.reset();
        _service.reset();
    }

    // Sends the call on the channel; the reply lands in `reply` whenever it comes.
    void send(const std::string& method, const codec::EncodableValue& arguments,
              std::optional<codec::MethodReply>& reply) {
        _messenger->dispatch(clipboardChannelName, codec::encodeMethodCall({method, arguments}),
                             [&reply](std::vector<std::uint8_t> bytes) {
                                 auto decoded = codec::decodeReply(bytes.data(), bytes.size());
                                 EXPECT_TRUE(decoded.ok()) << decoded.error().message;
                                 // A reply that cannot be decoded still fills `reply`, so the
                                 // waiting call ends with the recorded failure instead of running
                                 // into the limit as well.
                                 reply = decoded.valueOr(codec::MethodReply{});
                             });
    }
    void sendSetText(const codec::EncodableValue& text, std::optional<codec::MethodReply>& reply) {
        send("setText", codec::EncodableMap{{"text", text}}, reply);
    }
    // A call whose reply comes within the wait limit.
    codec::MethodReply call(const std::string& method, const codec::EncodableValue& arguments) {
        std::optional<codec::MethodReply> reply;
        send(method, arguments, reply);
        EXPECT_TRUE(pumpUntil([&] { return reply.has_value(); })) << "no reply";
        return reply.value_or(codec::MethodReply{});
    }
    // Success means the text was announced, not that it was read. Under noDeadline a second call
    // with the first still unread fails after the 5 s wait.
    codec::MethodReply setText(const codec::EncodableValue& text) {
        return call("setText", codec::EncodableMap{{"text", text}});
    }
    // Goes around the messenger and the codec, so a test sees the ClipboardFailure kind itself
    // rather than an error code.
    ClipboardResult setTextDirectly(const std::string& text) {
        Outcome outcome;
        _channel->setText(text, outcome.completion());
        EXPECT_TRUE(pumpUntil([&] { return outcome.arrived(); })) << "no completion";
        return outcome.result.value_or(
            ClipboardResult(clipboard::clipboardFailed(ClipboardFailure::failed, "no completion")));
    }

    // Declared in the order they are made: the channel goes before the service it puts through.
    std::unique_ptr<messenger::Messenger> _messenger;
    std::unique_ptr<ClipboardService> _service;
    std::unique_ptr<clipboard::ClipboardChannel> _channel;
};

TEST_F(ClipboardServiceTest, AnotherThreadReadingGetsTheTextRenderedThenAndTheMarkers) {
    // Two-byte letters, a four-byte sequence that needs two UTF-16 units, plain ASCII, and the
    // empty text, which must be announced and rendered like the others. Each round reads its text,
    // so the next one does not have to wait.
    for (const char* text : {"\xc9\x93", "\xc6\x81", "\xc5\x8b", "\xf0\x9f\x98\x80", "plain", ""}) {
        SCOPED_TRACE(text);
        const codec::MethodReply reply = setText(text);
        EXPECT_EQ(reply.kind, codec::MethodReply::Kind::success);
        EXPECT_EQ(reply.result, codec::EncodableValue());
        // Announced, not yet handed over: the reader's request is what renders it.
        EXPECT_TRUE(_service->handoverPending());
        EXPECT_TRUE(hasFormat(CF_UNICODETEXT));
        EXPECT_EQ(textReadElsewhere(), wide(text));
        EXPECT_FALSE(_service->handoverPending());
        for (const ClipboardMarker& marker : privacyMarkers) {
            SCOPED_TRACE(testing::Message() << marker.format);
            // An absent marker gives nullopt, which is not equal to 0, so this checks presence as
            // well as value.
            EXPECT_EQ(readElsewhere([&] { return clipboardDword(marker.format); }), DWORD{0});
        }
    }
}

TEST_F(ClipboardServiceTest, ATextReplacesWhateverWasOnTheClipboard) {
    const UINT foreignFormat = RegisterClipboardFormatW(L"DorvanexTestForeign");
    takeClipboardElsewhere(foreignFormat, 42);
    // Confirms that the takeover worked; without it the later absence of the format would prove
    // nothing.
    ASSERT_TRUE(hasFormat(foreignFormat));

    const ClipboardResult result = setTextDirectly("\xc5\x8a");
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_FALSE(hasFormat(foreignFormat));
    EXPECT_EQ(clipboardText(), L"\u014a");
}

TEST_F(ClipboardServiceTest, ARefusedMarkerStillLeavesTheTextAndTheOtherMarkersAndIsNamedOnce) {
    // A name longer than an atom's 255 characters is refused by RegisterClipboardFormat.
    static const std::wstring tooLong = L"DorvanexRefusedMarker" + std::wstring(300, L'x');
    // Static because makeService takes a span, which does not own the markers, and the first one
    // points into `tooLong`. That name has 21 + 300 = 321 characters.
    static const ClipboardMarker markers[] = {{tooLong.c_str(), 1}, {L"DorvanexTestMarker", 7}};
    ASSERT_EQ(RegisterClipboardFormatW(tooLong.c_str()), 0u) << "the system takes the long name";
    // Capturing starts before the service is made, so a line written during its construction would
    // be counted too.
    testing::internal::CaptureStderr();
    makeService({noDeadline, defaultBusyLimit}, markers);
    const ClipboardResult result = setTextDirectly("\xc3\xab");
    ASSERT_TRUE(result.ok()) << result.error().message;
    // This read also frees the way for the second letter below, which would otherwise wait behind
    // an unread one.
    EXPECT_EQ(textReadElsewhere(), L"\u00eb");
    EXPECT_EQ(clipboardDword(L"DorvanexTestMarker"), DWORD{7});
    // A second letter, refused the same marker, adds no line.
    ASSERT_TRUE(setTextDirectly("\xc3\xac").ok());
    const std::string output = testing::internal::GetCapturedStderr();
    const std::string name = "DorvanexRefusedMarker" + std::string(300, 'x');
    // Compared as a whole: a repeated line, or any other output on standard error, fails the test.
    EXPECT_EQ(output, "pelvorin: the clipboard marker \"" + name +
                          "\" could not be set; letters may reach clipboard history\n");
}

TEST_F(ClipboardServiceTest, ASecondTextWaitsUntilTheFirstIsRead) {
    ASSERT_EQ(setText("\xc6\x8a").kind, codec::MethodReply::Kind::success);
    std::optional<codec::MethodReply> second;
    sendSetText("\xc6\xb3", second);
    // Serves messages meanwhile, so a reply that was merely queued would get its chance to arrive.
    pumpFor(200ms);
    EXPECT_FALSE(second.has_value()) << "replied while the first letter was still unread";

    // The late paste gets its own letter, then the second one goes on.
    EXPECT_EQ(textReadElsewhere(), L"\u018a");
    ASSERT_TRUE(pumpUntil([&] { return second.has_value(); }));
    EXPECT_EQ(second->kind, codec::MethodReply::Kind::success);
    EXPECT_EQ(textReadElsewhere(), L"\u01b3");
}

// Quick clicks into a target that pastes late: one letter waits behind the unread one, more
// are refused, and each that went on is the one the next paste reads.
TEST_F(ClipboardServiceTest, AtMostOneTextWaitsBehindTheUnreadOne) {
    const std::vector<std::string> letters = {"\xc6\x81", "\xc9\x93", "\xc6\x8a", "\xc9\x97"};
    // Sized once, because each completion keeps the address of its element; growing the vector
    // would move them.
    std::vector<Outcome> outcomes(letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // No messages are served in this loop, so the checks right after it see what setText
        // settled within the call: the first succeeds, the second waits, the third and fourth are
        // refused.
        _channel->setText(letters[i], outcomes[i].completion());
    }
    ASSERT_TRUE(outcomes[0].arrived());
    EXPECT_TRUE(outcomes[0].result->ok());
    EXPECT_FALSE(outcomes[1].arrived()) << "went on before the first was read";
    for (std::size_t refused : {2u, 3u}) {
        ASSERT_TRUE(outcomes[refused].arrived());
        ASSERT_FALSE(outcomes[refused].result->ok());
        EXPECT_EQ(outcomes[refused].result->error().kind, ClipboardFailure::letterWaiting);
    }
    // Reading the first letter here shows that neither the waiting one nor the refused ones
    // displaced it.
    EXPECT_EQ(textReadElsewhere(), wide(letters[0]));
    ASSERT_TRUE(pumpUntil([&] { return outcomes[1].arrived(); }));
    EXPECT_TRUE(outcomes[1].result->ok());
    EXPECT_EQ(textReadElsewhere(), wide(letters[1]));
}

TEST_F(ClipboardServiceTest, AWaitingTextGoesOnAtTheDeadlineWhenNobodyReads) {
    constexpr auto shortDeadline = 100ms;
    makeService({shortDeadline, defaultBusyLimit});
    // Taken before the first text is set, so the measured time covers its whole deadline; a later
    // start could come out below 100 ms on a correct run.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(setTextDirectly("\xc3\xa0").ok());
    const ClipboardResult second = setTextDirectly("\xc3\xb1");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(second.ok()) << second.error().message;
    // Only the lower bound is checked here; the upper one is the 5 s wait inside setTextDirectly.
    EXPECT_GE(waited, shortDeadline);
    EXPECT_EQ(textReadElsewhere(), L"\u00f1");
}

TEST_F(ClipboardServiceTest, AWaitingTextGoesOnWhenAnotherProgramTakesTheClipboard) {
    ASSERT_TRUE(setTextDirectly("\xc5\x8a").ok());
    Outcome second;
    _channel->setText("\xc5\x8b", second.completion());
    EXPECT_FALSE(second.arrived());

    // The first text is lost unread. With the 60 s deadline still far off, losing the clipboard is
    // what has to release the second.
    takeClipboardElsewhere(RegisterClipboardFormatW(L"DorvanexTestForeign"), 1);
    ASSERT_TRUE(pumpUntil([&] { return second.arrived(); }));
    EXPECT_TRUE(second.result->ok()) << second.result->error().message;
    EXPECT_EQ(textReadElsewhere(), L"\u014b");
}

TEST_F(ClipboardServiceTest, TheLastTextStaysOnTheClipboardWhenTheServiceGoes) {
    ASSERT_TRUE(setTextDirectly("\xc5\xa7").ok());
    // Makes sure the text is still only announced, so that closing the service is what has to hand
    // it over.
    ASSERT_TRUE(_service->handoverPending());
    closeService();
    // The window that would have rendered the text is gone, so what is read here must be data
    // actually stored on the clipboard.
    EXPECT_EQ(textReadElsewhere(), L"\u0167");
    for (const ClipboardMarker& marker : privacyMarkers) {
        SCOPED_TRACE(testing::Message() << marker.format);
        EXPECT_EQ(clipboardDword(marker.format), DWORD{0});
    }
}

TEST_F(ClipboardServiceTest, TheServiceGoingLeavesAnotherProgramsClipboardAlone) {
    ASSERT_TRUE(setTextDirectly("\xc5\xa6").ok());
    const UINT foreignFormat = RegisterClipboardFormatW(L"DorvanexTestForeign");
    takeClipboardElsewhere(foreignFormat, 9);
    closeService();
    EXPECT_EQ(clipboardDword(L"DorvanexTestForeign"), DWORD{9});
    // The service's unread text must not be put back over the other program's data when the
    // service closes.
    EXPECT_FALSE(hasFormat(CF_UNICODETEXT));
}

TEST_F(ClipboardServiceTest, BadArgumentsAreRefusedAtOnceAndLeaveTheClipboardAlone) {
    ASSERT_EQ(setText("\xc9\x97").kind, codec::MethodReply::Kind::success);
    // The text with a NUL is built with its length, 3; from the bare literal it would end after
    // "a" and be a valid argument.
    const struct {
        const char* name;
        codec::EncodableValue arguments;
        const char* code;
    } cases[] = {
        {"no arguments", codec::EncodableValue(), "bad-arguments"},
        {"text missing", codec::EncodableMap{{"other", "x"}}, "bad-arguments"},
        {"text not a string", codec::EncodableMap{{"text", std::int32_t{7}}}, "bad-arguments"},
        {"a list", codec::EncodableList{"x"}, "bad-arguments"},
        // The standard decoding refuses it before the handler sees it.
        {"invalid UTF-8", codec::EncodableMap{{"text", "\xc3\x28"}}, "bad-call"},
        {"embedded NUL", codec::EncodableMap{{"text", std::string("a\0b", 3)}}, "bad-arguments"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Refused while the letter before is still unread: no waiting for it.
        std::optional<codec::MethodReply> reply;
        // Uses send rather than call: nothing is pumped, so a reply present on the next line came
        // during the dispatch itself.
        send("setText", testCase.arguments, reply);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->kind, codec::MethodReply::Kind::error);
        EXPECT_EQ(reply->errorCode, testCase.code);
        // Still pending means the refused call did not replace the unread letter.
        EXPECT_TRUE(_service->handoverPending());
    }
    std::optional<codec::MethodReply> unknown;
    // Method names are case-sensitive: this one differs from setText by a single letter.
    send("settext", codec::EncodableMap{{"text", "x"}}, unknown);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->kind, codec::MethodReply::Kind::notImplemented);
    EXPECT_EQ(textReadElsewhere(), L"\u0257");
}

TEST_F(ClipboardServiceTest, InvalidUtf8GivenDirectlyIsRefused) {
    Outcome outcome;
    // 0xc3 opens a two-byte sequence, but 0x28 is no continuation byte. With no codec in front,
    // the channel's own check has to catch it, as invalidText instead of bad-call.
    _channel->setText("\xc3\x28", outcome.completion());
    ASSERT_TRUE(outcome.arrived());
    ASSERT_FALSE(outcome.result->ok());
    EXPECT_EQ(outcome.result->error().kind, ClipboardFailure::invalidText);
}

TEST_F(ClipboardServiceTest, WaitsForAClipboardHeldByAnotherProgram) {
    // Longer than a moment, as a reader kept from closing it on a loaded machine.
    ClipboardHolder holder(200);
    ASSERT_TRUE(holder.holding());
    // Succeeds only if the attempts go on until the 200 ms hold ends, so defaultBusyLimit has to
    // outlast it.
    EXPECT_EQ(setText("\xc6\xb4").kind, codec::MethodReply::Kind::success);
    EXPECT_EQ(clipboardText(), L"\u01b4");
}

TEST_F(ClipboardServiceTest, ATextArrivingWhileAnotherProgramHoldsTheClipboardWaitsItsTurn) {
    // The second must neither go before the first nor make it give up sooner; a third is refused.
    const std::vector<std::string> letters = {"\xc3\x89", "\xc3\xa9", "\xc3\x8b"};
    std::vector<Outcome> outcomes(letters.size());
    {
        ClipboardHolder holder(25);
        ASSERT_TRUE(holder.holding());
        for (std::size_t i = 0; i < letters.size(); ++i) {
            _channel->setText(letters[i], outcomes[i].completion());
        }
        // One text is trying to get the clipboard and one waits behind it, so the third is refused
        // within the call, before any message is served.
        ASSERT_TRUE(outcomes[2].arrived());
        EXPECT_EQ(outcomes[2].result->error().kind, ClipboardFailure::letterWaiting);
        EXPECT_FALSE(outcomes[0].arrived());
    }
    // Each text is read before the next is awaited; under noDeadline the second would otherwise
    // stay behind the unread first.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(letters[i]);
        ASSERT_TRUE(pumpUntil([&] { return outcomes[i].arrived(); }));
        EXPECT_TRUE(outcomes[i].result->ok()) << outcomes[i].result->error().message;
        EXPECT_EQ(textReadElsewhere(), wide(letters[i]));
    }
}

TEST_F(ClipboardServiceTest, AClipboardThatStaysHeldIsAFailureNotASuccess) {
    // The busy limit of 100 ms runs out well before the 600 ms hold below ends, so the attempt has
    // to give up while the clipboard is still held.
    makeService({noDeadline, 100ms});
    ASSERT_EQ(setText("before").kind, codec::MethodReply::Kind::success);
    // Reading the first text leaves nothing for "after" to wait behind, so its failure can only
    // come from the held clipboard.
    EXPECT_EQ(textReadElsewhere(), L"before");
    {
        ClipboardHolder holder(600);
        ASSERT_TRUE(holder.holding());
        const codec::MethodReply reply = setText("after");
        EXPECT_EQ(reply.kind, codec::MethodReply::Kind::error);
        EXPECT_EQ(reply.errorCode, "failed");
        EXPECT_EQ(reply.errorMessage, "the clipboard is held by another program");
    }
    // The holder has been joined by now, so the clipboard can be opened; the failed attempt must
    // have left the earlier text in place.
    EXPECT_EQ(clipboardText(), L"before");
}

}  // namespace
}  // namespace win32
