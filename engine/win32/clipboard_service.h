// The "engine/clipboard" channel on Windows: the portable channel's policy over the Win32
// clipboard, with delayed rendering from a message-only owner window of the creating (main)
// thread; the text itself is handed over when an application reads it.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "clipboard/clipboard_channel.h"
#include "clipboard/clipboard_transport.h"
#include "messenger/messenger.h"
#include "win32/message_only_window.h"

namespace win32 {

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

// Main thread only.
class ClipboardService final : private MessageOnlyWindow, private clipboard::ClipboardTransport {
public:
    using Completion = clipboard::ClipboardChannel::Completion;

    // `markers` go onto the clipboard with every text; they must outlive the service. A marker
    // the system refuses leaves the letter on the clipboard, unmarked, and is named once on
    // standard error (the program has one service for its run).
    explicit ClipboardService(std::span<const ClipboardMarker> markers = privacyMarkers,
                              clipboard::ClipboardTimings timings = {});
    // Renders the text not read yet, so the last letter stays on the clipboard; a letter still
    // waiting is dropped, its completion never called.
    ~ClipboardService() override;
    ClipboardService(const ClipboardService&) = delete;
    ClipboardService& operator=(const ClipboardService&) = delete;

    // The owner window exists; without it setText fails.
    using MessageOnlyWindow::valid;

    // The channel's "setText" on `messenger` (see clipboard::ClipboardChannel::install).
    void install(messenger::Messenger& messenger) { _channel.install(messenger); }
    // Told what becomes of each letter (see clipboard::ClipboardChannel::setLetterObserver).
    void setLetterObserver(clipboard::LetterObserver observer) { _channel.setLetterObserver(std::move(observer)); }
    // Replaces the clipboard's content with `utf8` as CF_UNICODETEXT plus the markers, in one
    // transaction, when the channel's policy lets it go on.
    void setText(const std::string& utf8, Completion done) { _channel.setText(utf8, std::move(done)); }

    // A text is on the clipboard that no application has read yet.
    bool handoverPending() const { return _pending.has_value(); }

private:
    void put(const std::string& utf8, PutCompletion done) override;
    void requestWake(std::optional<clipboard::Clock::time_point> time) override;

    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void setMarkers();
    void renderPending();
    void renderAllOnExit();
    // Tells the channel once the reader (or the program that emptied the clipboard) has
    // closed it again: a put before then would only find it held.
    void postHandoverEnd(UINT message);

    std::span<const ClipboardMarker> _markers;
    std::optional<std::wstring> _pending;
    bool _inTransaction = false;  // our own EmptyClipboard is not someone else taking it
    bool _refusedMarkerNamed = false;
    clipboard::ClipboardChannel _channel;
};

}  // namespace win32
