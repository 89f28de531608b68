#include "win32/clipboard_service.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "win32/wide_string.h"
#include "win32/win32_error.h"

namespace win32 {

namespace {

constexpr wchar_t ownerClassName[] = L"DORVANEX_CLIPBOARD_OWNER";
// Posted to the owner window once the reader that triggered a render (or the program that
// emptied the clipboard) has closed the clipboard again.
constexpr UINT textReadMessage = WM_APP + 1;
constexpr UINT clipboardTakenMessage = WM_APP + 2;
constexpr UINT_PTR wakeTimer = 1;

// Only on exit, where the thread may wait: a few tries, briefly.
constexpr int exitOpenAttempts = 5;
constexpr DWORD exitOpenRetryMillis = 10;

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

ClipboardService::ClipboardService(std::span<const ClipboardMarker> markers) : _markers(markers) {
    createWindow({.className = ownerClassName});
}

ClipboardService::~ClipboardService() {
    // The base detaches the handler before the window goes, so the WM_RENDERALLFORMATS sent
    // then is answered here first: the pending text stays.
    renderAllOnExit();
    destroyWindow();
}

void ClipboardService::put(const std::string& utf8, PutCompletion done) {
    if (!valid()) {
        done({clipboard::PutStatus::failed, "the clipboard owner window could not be created"});
        return;
    }
    std::optional<std::wstring> text = tryWideFromUtf8(utf8);
    if (!text) {
        done({clipboard::PutStatus::failed, "text is not valid UTF-8"});
        return;
    }
    if (!OpenClipboard(window())) {
        done({clipboard::PutStatus::busy, {}});
        return;
    }
    clipboard::PutResult result;
    _inTransaction = true;
    _pending.reset();  // emptying drops whatever text of ours was still unread
    if (!EmptyClipboard()) {
        result = {clipboard::PutStatus::failed, lastErrorText("EmptyClipboard")};
    } else {
        // A NULL handle announces the text; its data is asked for when someone reads it. The
        // call returns NULL on success too, so the announcement is checked by its effect.
        SetClipboardData(CF_UNICODETEXT, nullptr);
        if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) {
            result = {clipboard::PutStatus::failed, lastErrorText("SetClipboardData")};
        } else {
            _pending = std::move(*text);
            setMarkers();
        }
    }
    CloseClipboard();
    _inTransaction = false;
    done(result);
}

void ClipboardService::setMarkers() {
    for (const ClipboardMarker& marker : _markers) {
        // The letter is what the user asked for: a refused marker leaves it on the clipboard
        // (and pasteable) rather than failing the click, but clipboard history or the cloud
        // clipboard may keep it, and that is worth a line.
        if (!setMarker(marker) && !_refusedMarkerNamed) {
            _refusedMarkerNamed = true;
            std::fprintf(
                stderr, "pelvorin: the clipboard marker \"%s\" could not be set; letters may reach clipboard history\n",
                utf8FromWide(marker.format).c_str());
            std::fflush(stderr);
        }
    }
}

void ClipboardService::requestWake(std::optional<clipboard::Clock::time_point> time) {
    if (!valid()) {
        return;
    }
    if (!time) {
        KillTimer(window(), wakeTimer);
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*time - clipboard::Clock::now()).count();
    // USER_TIMER_MINIMUM: a shorter delay is raised to it anyway.
    SetTimer(window(), wakeTimer, static_cast<UINT>(std::max<long long>(left, USER_TIMER_MINIMUM)), nullptr);
}

void ClipboardService::postHandoverEnd(UINT message) { PostMessageW(window(), message, 0, 0); }

void ClipboardService::renderPending() {
    if (!_pending) {
        return;
    }
    // Served inside the reader's transaction: no OpenClipboard here.
    setTextData(*_pending);
    _pending.reset();
    postHandoverEnd(textReadMessage);
}

void ClipboardService::renderAllOnExit() {
    if (!_pending) {
        return;
    }
    // The clipboard may have changed hands since the text was announced; only its owner may set it.
    bool opened = false;
    for (int attempt = 0; attempt < exitOpenAttempts && !opened; ++attempt) {
        if (attempt > 0) {
            Sleep(exitOpenRetryMillis);
        }
        opened = OpenClipboard(window()) != FALSE;
    }
    if (!opened) {
        return;
    }
    if (GetClipboardOwner() == window()) {
        setTextData(*_pending);
    }
    CloseClipboard();
    _pending.reset();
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
                postHandoverEnd(clipboardTakenMessage);
            }
            return 0;
        case textReadMessage:
            tellTextRead();
            return 0;
        case clipboardTakenMessage:
            tellClipboardTaken();
            return 0;
        case WM_TIMER:
            if (wparam == wakeTimer) {
                KillTimer(window(), wakeTimer);  // one wake per request
                tellWake();
                return 0;
            }
            break;
        default:
            break;
    }
    return MessageOnlyWindow::handleMessage(message, wparam, lparam);
}

}  // namespace win32
