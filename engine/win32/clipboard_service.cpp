#include "win32/clipboard_service.h"

#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "messenger/method_channel.h"
#include "win32/wide_string.h"
#include "win32/win32_error.h"

namespace win32 {

namespace {

constexpr wchar_t ownerClassName[] = L"DORVANEX_CLIPBOARD_OWNER";
// Posted to the owner window: serve the queue once the reader that triggered a render (or the
// program that emptied the clipboard) has closed the clipboard again.
constexpr UINT serveQueueMessage = WM_APP + 1;
constexpr UINT_PTR serveQueueTimer = 1;

// Another program (a clipboard manager, a reader being served) may hold the clipboard for a moment.
constexpr UINT openRetryMillis = 10;
// Only on exit, where the thread may wait: a few tries, briefly.
constexpr int exitOpenAttempts = 5;

common::Unexpected<ClipboardError> clipboardFailed(ClipboardFailure kind, std::string message) {
    return common::Unexpected(ClipboardError{kind, std::move(message)});
}

bool registerOwnerClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, ownerClassName, &windowClass)) {
        return true;
    }
    windowClass = WNDCLASSEXW{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window: `this` is set first
    windowClass.hInstance = instance;
    windowClass.lpszClassName = ownerClassName;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Checks `utf8` and converts it; the reason when it cannot go onto the clipboard as it is.
common::Result<std::wstring, ClipboardError> toUtf16(const std::string& utf8) {
    if (utf8.find('\0') != std::string::npos) {
        // CF_UNICODETEXT ends at the first NUL: the rest would be lost silently.
        return clipboardFailed(ClipboardFailure::invalidText, "text contains a NUL character");
    }
    if (utf8.size() > static_cast<std::size_t>(INT_MAX / 2)) {
        return clipboardFailed(ClipboardFailure::invalidText, "text is too long");
    }
    std::optional<std::wstring> utf16 = tryWideFromUtf8(utf8);
    if (!utf16) {
        return clipboardFailed(ClipboardFailure::invalidText, "text is not valid UTF-8");
    }
    return std::move(*utf16);
}

// Hands `text` to the clipboard that the caller (or the reader being served) has open.
bool setTextData(const std::wstring& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) {
        return false;
    }
    void* target = GlobalLock(memory);
    if (target == nullptr) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        GlobalFree(memory);  // only the system's once SetClipboardData succeeded
        return false;
    }
    return true;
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

ClipboardService::ClipboardService(std::span<const ClipboardMarker> markers,
                                   ClipboardTimings timings)
    : _markers(markers), _timings(timings) {
    if (!registerOwnerClass()) {
        return;
    }
    _window = CreateWindowExW(0, ownerClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (_window != nullptr) {
        SetWindowLongPtrW(_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClipboardService::windowProc));
    }
}

ClipboardService::~ClipboardService() {
    _queue.clear();
    if (_window != nullptr) {
        // The system sends WM_RENDERALLFORMATS while the window goes: the pending text stays.
        DestroyWindow(_window);
    }
}

void ClipboardService::setText(const std::string& utf8, Completion done) {
    auto converted = toUtf16(utf8);
    if (converted.ok() && _window == nullptr) {
        converted = clipboardFailed(ClipboardFailure::failed, "the clipboard owner window could not be created");
    }
    if (!converted.ok()) {
        // Refused text changes nothing, so it need not wait its turn.
        done(ClipboardResult(common::Unexpected(converted.error())));
        return;
    }
    Request request;
    request.text = std::move(*converted);
    request.done = std::move(done);
    _queue.push_back(std::move(request));
    if (_queue.size() == 1) {
        // Otherwise the texts before it have their timer or posted message to go on from; serving
        // now would only retry the front sooner than its spacing.
        serveQueue();
    }
}

void ClipboardService::serveQueue() {
    if (_serving) {
        return;  // a completion asked again: the loop below carries on
    }
    _serving = true;
    KillTimer(_window, serveQueueTimer);
    while (!_queue.empty()) {
        if (_pending) {
            const auto remaining = _pending->deadline - std::chrono::steady_clock::now();
            if (remaining > std::chrono::steady_clock::duration::zero()) {
                const auto millis = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
                SetTimer(_window, serveQueueTimer, static_cast<UINT>(millis), nullptr);
                break;
            }
        }
        Request& front = _queue.front();
        ClipboardResult result = ClipboardWrite{};
        if (!tryPut(front, result)) {
            const auto now = std::chrono::steady_clock::now();
            if (!front.firstRefusal) {
                front.firstRefusal = now;
            }
            if (now - *front.firstRefusal < _timings.busyLimit) {
                SetTimer(_window, serveQueueTimer, openRetryMillis, nullptr);
                break;
            }
            result = clipboardFailed(ClipboardFailure::busy, "the clipboard is held by another program");
        }
        Request served = std::move(front);
        _queue.pop_front();
        served.done(result);
    }
    _serving = false;
}

void ClipboardService::schedule() {
    if (_serveScheduled || _queue.empty()) {
        return;
    }
    _serveScheduled = PostMessageW(_window, serveQueueMessage, 0, 0) != FALSE;
}

bool ClipboardService::tryPut(Request& request, ClipboardResult& result) {
    if (!OpenClipboard(_window)) {
        return false;
    }
    _inTransaction = true;
    _pending.reset();  // emptying drops whatever text of ours was still unread
    if (!EmptyClipboard()) {
        result = clipboardFailed(ClipboardFailure::failed, lastErrorText("EmptyClipboard"));
    } else {
        // A NULL handle announces the text; its data is asked for when someone reads it. The
        // call returns NULL on success too, so the announcement is checked by its effect.
        SetClipboardData(CF_UNICODETEXT, nullptr);
        if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) {
            result = clipboardFailed(ClipboardFailure::failed, lastErrorText("SetClipboardData"));
        } else {
            _pending = PendingText{std::move(request.text), std::chrono::steady_clock::now() + _timings.handoverDeadline};
            // The letter is what the user asked for: a refused marker leaves it on the clipboard
            // (and pasteable) rather than failing the click; the result says it went unmarked.
            result->privacyMarked = true;
            for (const ClipboardMarker& marker : _markers) {
                result->privacyMarked = setMarker(marker) && result->privacyMarked;
            }
        }
    }
    CloseClipboard();
    _inTransaction = false;
    return true;
}

void ClipboardService::renderPending() {
    if (!_pending) {
        return;
    }
    // Served inside the reader's transaction: no OpenClipboard here.
    setTextData(_pending->text);
    _pending.reset();
    schedule();
}

void ClipboardService::renderAllOnExit() {
    if (!_pending) {
        return;
    }
    // The clipboard may have changed hands since the text was announced; only its owner may set it.
    bool opened = false;
    for (int attempt = 0; attempt < exitOpenAttempts && !opened; ++attempt) {
        if (attempt > 0) {
            Sleep(openRetryMillis);
        }
        opened = OpenClipboard(_window) != FALSE;
    }
    if (!opened) {
        return;
    }
    if (GetClipboardOwner() == _window) {
        setTextData(_pending->text);
    }
    CloseClipboard();
    _pending.reset();
}

LRESULT CALLBACK ClipboardService::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<ClipboardService*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (self != nullptr) {
            self->_window = nullptr;
        }
        self = nullptr;
    }
    if (self != nullptr) {
        return self->handleMessage(message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT ClipboardService::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_RENDERFORMAT:
            if (wparam == CF_UNICODETEXT) {
                renderPending();
            }
            return 0;
        case WM_RENDERALLFORMATS:
            renderAllOnExit();
            return 0;
        case WM_DESTROYCLIPBOARD:
            if (!_inTransaction) {
                // Someone else took the clipboard: our unread text is gone with it.
                _pending.reset();
                schedule();
            }
            return 0;
        case serveQueueMessage:
            _serveScheduled = false;
            serveQueue();
            return 0;
        case WM_TIMER:
            if (wparam == serveQueueTimer) {
                serveQueue();
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(_window, message, wparam, lparam);
}

void ClipboardService::install(messenger::Messenger& messenger) {
    messenger::MethodChannel channel(messenger, clipboardChannelName);
    channel.setMethodCallHandler([this](const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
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
        // Shared only because a std::function must be copyable; the completion is its one user.
        std::shared_ptr<messenger::MethodResult> reply(std::move(result));
        setText(*utf8, [reply](const ClipboardResult& outcome) {
            if (outcome.ok()) {
                reply->success();
            } else if (outcome.error().kind == ClipboardFailure::invalidText) {
                reply->error("bad-arguments", outcome.error().message);
            } else {
                reply->error("failed", outcome.error().message);
            }
        });
    });
}

}  // namespace win32
