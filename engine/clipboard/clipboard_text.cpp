#include "clipboard/clipboard_text.h"

#include <vector>

#include "raster/utf8_decoder.h"

namespace clipboard {

ClipboardResult checkClipboardText(std::string_view utf8) {
    if (utf8.find('\0') != std::string_view::npos) {
        // Readers take the text as a C string: whatever follows a NUL would be lost silently.
        return clipboardFailed(ClipboardFailure::invalidText, "text contains a NUL character");
    }
    if (utf8.size() > maxTextBytes) {
        return clipboardFailed(ClipboardFailure::invalidText, "text is too long");
    }
    std::vector<char32_t> codePoints;
    if (raster::decodeUtf8(utf8.data(), utf8.size(), codePoints) != 0) {
        return clipboardFailed(ClipboardFailure::invalidText, "text is not valid UTF-8");
    }
    return {};
}

}  // namespace clipboard
