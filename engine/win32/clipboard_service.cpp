#include "win32/clipboard_service.h"

#include <climits>
#include <cstring>
#include <memory>
#include <optional>

#include "messenger/method_channel.h"
#include "win32/win32_error.h"
#include "win32/wide_string.h"

namespace win32 {

namespace {

// Another program (a clipboard manager, say) may hold the clipboard for a moment.
constexpr int openAttempts = 5;
constexpr DWORD openRetryMillis = 10;

common::Unexpected<ClipboardError> clipboardFailed(ClipboardFailure kind, std::string message) {
    return common::Unexpected(ClipboardError{kind, std::move(message)});
}

// Sets one marker on the open clipboard; false when the system refused any step.
bool setMarker(const ClipboardMarker& marker) {
    const UINT format = RegisterClipboardFormatW(marker.format);
    if (format == 0) {
        return false;
    }
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    if (memory == nullptr) {
        return false;
    }
    auto* target = static_cast<DWORD*>(GlobalLock(memory));
    if (target == nullptr) {
        GlobalFree(memory);
        return false;
    }
    *target = marker.value;
    GlobalUnlock(memory);
    if (SetClipboardData(format, memory) == nullptr) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

}  // namespace

ClipboardResult ClipboardService::setText(const std::string& utf8) const {
    if (utf8.find('\0') != std::string::npos) {
        // CF_UNICODETEXT ends at the first NUL: the rest would be lost silently.
        return clipboardFailed(ClipboardFailure::invalidText, "text contains a NUL character");
    }
    if (utf8.size() > static_cast<std::size_t>(INT_MAX / 2)) {
        return clipboardFailed(ClipboardFailure::invalidText, "text is too long");
    }
    const std::optional<std::wstring> converted = tryWideFromUtf8(utf8);
    if (!converted) {
        return clipboardFailed(ClipboardFailure::invalidText, "text is not valid UTF-8");
    }
    const std::wstring& utf16 = *converted;

    const std::size_t bytes = (utf16.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) {
        return clipboardFailed(ClipboardFailure::failed, lastErrorText("GlobalAlloc"));
    }
    void* target = GlobalLock(memory);
    if (target == nullptr) {
        GlobalFree(memory);
        return clipboardFailed(ClipboardFailure::failed, lastErrorText("GlobalLock"));
    }
    std::memcpy(target, utf16.c_str(), bytes);
    GlobalUnlock(memory);

    bool opened = false;
    for (int attempt = 0; attempt < openAttempts && !opened; ++attempt) {
        if (attempt > 0) {
            Sleep(openRetryMillis);
        }
        opened = OpenClipboard(_owner) != FALSE;
    }
    if (!opened) {
        GlobalFree(memory);
        return clipboardFailed(ClipboardFailure::busy, "the clipboard is held by another program");
    }
    ClipboardResult result = ClipboardWrite{};
    if (!EmptyClipboard()) {
        result = clipboardFailed(ClipboardFailure::failed, lastErrorText("EmptyClipboard"));
    } else if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        result = clipboardFailed(ClipboardFailure::failed, lastErrorText("SetClipboardData"));
    } else {
        // The letter is what the user asked for: a refused marker leaves it on the clipboard
        // (and pasteable) rather than failing the click; the result says it went unmarked.
        result->privacyMarked = true;
        for (const ClipboardMarker& marker : _markers) {
            result->privacyMarked = setMarker(marker) && result->privacyMarked;
        }
    }
    CloseClipboard();
    if (!result.ok()) {
        GlobalFree(memory);  // only the system's once SetClipboardData succeeded
    }
    return result;
}

void ClipboardService::install(messenger::Messenger& messenger) {
    messenger::MethodChannel channel(messenger, clipboardChannelName);
    channel.setMethodCallHandler(
        [service = *this](const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
            if (call.method != "setText") {
                result->notImplemented();
                return;
            }
            const codec::EncodableValue* text = call.arguments.find("text");
            const std::string* utf8 = text != nullptr ? text->get<std::string>() : nullptr;
            if (utf8 == nullptr) {
                result->error("bad-arguments", "setText expects {\"text\": string}");
                return;
            }
            const ClipboardResult outcome = service.setText(*utf8);
            if (outcome.ok()) {
                result->success();
            } else if (outcome.error().kind == ClipboardFailure::invalidText) {
                result->error("bad-arguments", outcome.error().message);
            } else {
                result->error("failed", outcome.error().message);
            }
        });
}

}  // namespace win32
