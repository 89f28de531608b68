// The "engine/clipboard" channel: the interface puts plain text on the system clipboard.
#pragma once

#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"
#include "messenger/messenger.h"

namespace win32 {

inline constexpr char clipboardChannelName[] = "engine/clipboard";

enum class ClipboardFailure { invalidText, busy, failed };

struct ClipboardError {
    ClipboardFailure kind = ClipboardFailure::failed;
    std::string message;  // why, for the error reply
};

// The text is on the clipboard.
struct ClipboardWrite {
    // Every privacy marker went onto the clipboard with the text. False: the text is there,
    // but clipboard history or the cloud clipboard may keep it.
    bool privacyMarked = false;
};

using ClipboardResult = common::Result<ClipboardWrite, ClipboardError>;

// A registered clipboard format set beside the text, holding one DWORD.
struct ClipboardMarker {
    const wchar_t* format;
    DWORD value;
};

// Keep each letter out of Windows' clipboard history (Win+V), its cloud sync and clipboard
// monitors, while it stays on the clipboard for a paste by hand. The monitor exclusion is read
// by its presence alone; it gets a DWORD all the same, because SetClipboardData fails on a
// zero-byte allocation under Wine.
inline constexpr ClipboardMarker privacyMarkers[] = {
    {L"ExcludeClipboardContentFromMonitorProcessing", 0},
    {L"CanIncludeInClipboardHistory", 0},
    {L"CanUploadToCloudClipboard", 0},
};

// How long a new text waits for the previous one to be pasted, counted from when the previous
// one was put: long enough for a busy target to handle its Ctrl+V, short enough that a target
// which never pastes does not stall the keyboard.
inline constexpr std::chrono::milliseconds defaultHandoverDeadline{1000};
// How long a text keeps trying while another program holds the clipboard open. The tries wait
// on a timer, not on the thread, and a loaded machine can keep a reader from closing it for
// hundreds of milliseconds; past this the click is reported failed.
inline constexpr std::chrono::milliseconds defaultBusyLimit{1000};

struct ClipboardTimings {
    std::chrono::milliseconds handoverDeadline = defaultHandoverDeadline;
    std::chrono::milliseconds busyLimit = defaultBusyLimit;
};

// Puts text on the clipboard with delayed rendering, from a message-only owner window of the
// creating (main) thread: the text itself is handed over when an application reads it. A new
// text waits, without blocking the thread, until the previous one has been read, the clipboard
// was taken by someone else, or the handover deadline passed; so a paste that is handled late
// still gets its own letter, not the next one. Main thread only; texts are put in call order.
class ClipboardService {
public:
    using Completion = std::function<void(const ClipboardResult&)>;

    // `markers` go onto the clipboard with every text; they must outlive the service.
    explicit ClipboardService(std::span<const ClipboardMarker> markers = privacyMarkers,
                              ClipboardTimings timings = {});
    // Renders the text not read yet, so the last letter stays on the clipboard; texts still
    // waiting are dropped, their completions never called.
    ~ClipboardService();
    ClipboardService(const ClipboardService&) = delete;
    ClipboardService& operator=(const ClipboardService&) = delete;

    // The owner window exists; without it setText fails.
    bool valid() const { return _window != nullptr; }

    // Installs "setText" {"text": string} on `messenger`: success (null) once the clipboard
    // holds the text, "bad-arguments" for a missing or non-string text, "failed" otherwise.
    // The service must outlive the handler's use (remove it or destroy the messenger first).
    void install(messenger::Messenger& messenger);

    // Replaces the clipboard's content with `utf8` as CF_UNICODETEXT plus the markers, in one
    // transaction, once the text before it was handed over; `done` runs after the transaction
    // (or at once for invalid text), from the message loop unless it could run at once. While
    // another process holds the clipboard, tries again every few milliseconds up to the busy limit.
    void setText(const std::string& utf8, Completion done);

    // A text is on the clipboard that no application has read yet.
    bool handoverPending() const { return _pending.has_value(); }

private:
    struct Request {
        std::wstring text;
        Completion done;
        std::optional<std::chrono::steady_clock::time_point> firstRefusal;  // of OpenClipboard
    };
    struct PendingText {
        std::wstring text;
        std::chrono::steady_clock::time_point deadline;
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    // Puts waiting texts while nothing of ours waits to be read; otherwise arms the timer that
    // ends the wait.
    void serveQueue();
    void schedule();
    // One clipboard transaction for `request`; false when the clipboard could not be opened.
    bool tryPut(Request& request, ClipboardResult& result);
    void renderPending();
    void renderAllOnExit();

    HWND _window = nullptr;
    std::span<const ClipboardMarker> _markers;
    ClipboardTimings _timings;
    std::deque<Request> _queue;
    std::optional<PendingText> _pending;
    bool _inTransaction = false;  // our own EmptyClipboard is not someone else taking it
    bool _serveScheduled = false;
    bool _serving = false;
};

}  // namespace win32
