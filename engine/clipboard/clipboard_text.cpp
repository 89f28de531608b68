#include "clipboard/clipboard_text.h"

#include "common/utf8.h"

namespace clipboard {

ClipboardResult checkClipboardText(std::string_view utf8) {
    if (utf8.find('\0') != std::string_view::npos) {
        // Readers take the text as a C string: whatever follows a NUL would be lost silently.
        return clipboardFailed(ClipboardFailure::invalidText, "text contains a NUL character");
    }
    if (utf8.size() > maxTextBytes) {
        return clipboardFailed(ClipboardFailure::invalidText, "text is too long");
    }
    if (!common::isValidUtf8(utf8)) {
        return clipboardFailed(ClipboardFailure::invalidText, "text is not valid UTF-8");
    }
    return {};
}

}  // namespace clipboard
