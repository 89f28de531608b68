#include "win32/clipboard_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"

namespace win32 {
namespace {

std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) {
        return L"<cannot open>";
    }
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

std::vector<UINT> clipboardFormats() {
    std::vector<UINT> formats;
    if (OpenClipboard(nullptr)) {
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

// Holds the clipboard from another thread, as another program would, until released.
class ClipboardHolder {
public:
    explicit ClipboardHolder(DWORD releaseAfterMillis) {
        _thread = std::thread([this, releaseAfterMillis] {
            HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            _holding = OpenClipboard(owner) != FALSE;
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
    ~ClipboardHolder() { _thread.join(); }
    bool holding() const { return _holding; }

private:
    std::thread _thread;
    std::atomic<bool> _ready{false};
    std::atomic<bool> _holding{false};
};

class ClipboardServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        _owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(_owner, nullptr);
        ClipboardService(_owner).install(_messenger);
    }
    void TearDown() override { DestroyWindow(_owner); }

    codec::MethodReply call(const std::string& method, const codec::EncodableValue& arguments) {
        std::vector<std::uint8_t> replyBytes;
        bool replied = false;
        _messenger.dispatch(clipboardChannelName, codec::encodeMethodCall({method, arguments}),
                            [&](std::vector<std::uint8_t> reply) {
                                replied = true;
                                replyBytes = std::move(reply);
                            });
        EXPECT_TRUE(replied);
        auto decoded = codec::decodeReply(replyBytes.data(), replyBytes.size());
        EXPECT_TRUE(decoded.ok()) << decoded.error().message;
        return decoded.valueOr(codec::MethodReply{});
    }
    codec::MethodReply setText(const codec::EncodableValue& text) {
        return call("setText", codec::EncodableMap{{"text", text}});
    }

    HWND _owner = nullptr;
    messenger::Messenger _messenger;
};

TEST_F(ClipboardServiceTest, SetTextLeavesTheTextOnTheClipboardBeforeReplyingSuccess) {
    for (const char* text : {"\xc9\x93", "\xc6\x81", "\xc5\x8b", "\xf0\x9f\x98\x80", "plain", ""}) {
        SCOPED_TRACE(text);
        const codec::MethodReply reply = setText(text);
        EXPECT_EQ(reply.kind, codec::MethodReply::Kind::success);
        EXPECT_EQ(reply.result, codec::EncodableValue());
        const std::string utf8(text);
        std::wstring expected(utf8.size(), L'\0');
        expected.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), expected.data(),
                                            static_cast<int>(expected.size())));
        EXPECT_EQ(clipboardText(), expected);
    }
}

TEST_F(ClipboardServiceTest, EveryTextCarriesTheMarkersThatKeepItOutOfClipboardHistory) {
    // Text from elsewhere first: its formats must not survive the replacement.
    HGLOBAL foreign = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    ASSERT_NE(foreign, nullptr);
    *static_cast<DWORD*>(GlobalLock(foreign)) = 42;
    GlobalUnlock(foreign);
    const UINT foreignFormat = RegisterClipboardFormatW(L"DorvanexTestForeign");
    ASSERT_TRUE(OpenClipboard(_owner));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(foreignFormat, foreign), nullptr);
    CloseClipboard();

    for (const char* text : {"\xc5\x8a", "\xc5\xa7"}) {
        SCOPED_TRACE(text);
        const ClipboardResult result = ClipboardService(_owner).setText(text);
        ASSERT_TRUE(result.ok()) << result.error().message;
        EXPECT_TRUE(result->privacyMarked);
        EXPECT_TRUE(hasFormat(CF_UNICODETEXT));
        EXPECT_FALSE(hasFormat(foreignFormat));
        for (const ClipboardMarker& marker : privacyMarkers) {
            SCOPED_TRACE(testing::Message() << marker.format);
            EXPECT_EQ(clipboardDword(marker.format), DWORD{0});
        }
    }
    EXPECT_EQ(clipboardText(), L"\u0167");
}

TEST_F(ClipboardServiceTest, ARefusedMarkerStillLeavesTheTextAndTheOtherMarkers) {
    // An empty name is refused by RegisterClipboardFormat.
    static constexpr ClipboardMarker markers[] = {{L"", 1}, {L"DorvanexTestMarker", 7}};
    const ClipboardResult result = ClipboardService(_owner, markers).setText("\xc3\xab");
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_FALSE(result->privacyMarked);
    EXPECT_EQ(clipboardText(), L"\u00eb");
    EXPECT_EQ(clipboardDword(L"DorvanexTestMarker"), DWORD{7});
}

TEST_F(ClipboardServiceTest, BadArgumentsAreRefusedAndLeaveTheClipboardAlone) {
    ASSERT_EQ(setText("\xc9\x97").kind, codec::MethodReply::Kind::success);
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
        const codec::MethodReply reply = call("setText", testCase.arguments);
        EXPECT_EQ(reply.kind, codec::MethodReply::Kind::error);
        EXPECT_EQ(reply.errorCode, testCase.code);
        EXPECT_EQ(clipboardText(), L"\u0257");
    }
    EXPECT_EQ(call("settext", codec::EncodableMap{{"text", "x"}}).kind, codec::MethodReply::Kind::notImplemented);
    EXPECT_EQ(clipboardText(), L"\u0257");
}

TEST_F(ClipboardServiceTest, InvalidUtf8GivenDirectlyIsRefused) {
    const ClipboardResult result = ClipboardService(_owner).setText("\xc3\x28");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ClipboardFailure::invalidText);
}

TEST_F(ClipboardServiceTest, WaitsBrieflyForAClipboardHeldByAnotherProgram) {
    ClipboardHolder holder(15);
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(setText("\xc6\xb4").kind, codec::MethodReply::Kind::success);
    EXPECT_EQ(clipboardText(), L"\u01b4");
}

TEST_F(ClipboardServiceTest, AClipboardThatStaysHeldIsAFailureNotASuccess) {
    ASSERT_EQ(setText("before").kind, codec::MethodReply::Kind::success);
    {
        ClipboardHolder holder(1000);
        ASSERT_TRUE(holder.holding());
        const codec::MethodReply reply = setText("after");
        EXPECT_EQ(reply.kind, codec::MethodReply::Kind::error);
        EXPECT_EQ(reply.errorCode, "failed");
        EXPECT_FALSE(reply.errorMessage.empty());
    }
    EXPECT_EQ(clipboardText(), L"before");
}

}  // namespace
}  // namespace win32
