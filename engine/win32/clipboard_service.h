// The Win32 clipboard as the "engine/clipboard" channel's transport: the channel's letters put
// with delayed rendering from a message-only owner window of the creating (main) thread, the
// text itself handed over when an application reads it; the reads, the clipboard taken by
// another program and the channel's wake-ups (a window timer) told to the channel.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "clipboard/clipboard_transport.h"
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
class ClipboardService final : private MessageOnlyWindow, public clipboard::ClipboardTransport {
public:
    // `markers` go onto the clipboard with every text; they must outlive the service. A marker
    // the system refuses leaves the letter on the clipboard, unmarked, and is named once on
    // standard error (the program has one service for its run).
    explicit ClipboardService(std::span<const ClipboardMarker> markers = privacyMarkers);
    // Renders the text not read yet, so the last letter stays on the clipboard. The channel over
    // the service goes first.
    ~ClipboardService() override;
    ClipboardService(const ClipboardService&) = delete;
    ClipboardService& operator=(const ClipboardService&) = delete;

    // The owner window exists; without it every put fails.
    using MessageOnlyWindow::valid;

    // A text is on the clipboard that no application has read yet.
    bool handoverPending() const { return _pending.has_value(); }

private:
    // Replaces the clipboard's content with `utf8` as CF_UNICODETEXT plus the markers, in one
    // transaction.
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
};

}  // namespace win32
