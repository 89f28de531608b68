// The "engine/clipboard" channel: the interface puts plain text on the system clipboard.
#pragma once

#include <windows.h>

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

class ClipboardService {
public:
    // `owner` becomes the clipboard's owner when text is set (a window of this thread).
    // `markers` go onto the clipboard with every text; they must outlive the service.
    explicit ClipboardService(HWND owner, std::span<const ClipboardMarker> markers = privacyMarkers)
        : _owner(owner), _markers(markers) {}

    // Installs "setText" {"text": string} on `messenger`: success (null) once the clipboard
    // holds the text, "bad-arguments" for a missing or non-string text, "failed" otherwise.
    void install(messenger::Messenger& messenger);

    // Replaces the clipboard's content with `utf8` as CF_UNICODETEXT plus the markers, in one
    // transaction. When another process holds the clipboard, tries again a few times, briefly,
    // before giving up.
    ClipboardResult setText(const std::string& utf8) const;

private:
    HWND _owner;
    std::span<const ClipboardMarker> _markers;
};

}  // namespace win32
