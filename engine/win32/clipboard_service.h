// The "engine/clipboard" channel: the interface puts plain text on the system clipboard.
#pragma once

#include <windows.h>

#include <string>

#include "messenger/messenger.h"

namespace win32 {

inline constexpr char kClipboardChannelName[] = "engine/clipboard";

enum class ClipboardFailure { none, invalidText, busy, failed };

struct ClipboardResult {
    ClipboardFailure failure = ClipboardFailure::none;
    std::string message;  // why, for the error reply
    bool ok() const { return failure == ClipboardFailure::none; }
};

class ClipboardService {
public:
    // `owner` becomes the clipboard's owner when text is set (a window of this thread).
    explicit ClipboardService(HWND owner) : _owner(owner) {}

    // Installs "setText" {"text": string} on `messenger`: success (null) once the clipboard
    // holds the text, "bad-arguments" for a missing or non-string text, "failed" otherwise.
    void install(messenger::Messenger& messenger);

    // Replaces the clipboard's content with `utf8` as CF_UNICODETEXT. When another process
    // holds the clipboard, tries again a few times, briefly, before giving up.
    ClipboardResult setText(const std::string& utf8) const;

private:
    HWND _owner;
};

}  // namespace win32
