// What text may go onto a clipboard: checked once, here, before any platform sees it.
#pragma once

#include <cstddef>
#include <string_view>

#include "clipboard/clipboard_error.h"

namespace clipboard {

// Larger texts are refused: Windows' conversion counts in int, and no letter comes near it.
inline constexpr std::size_t maxTextBytes = 1u << 30;

// Success for well-formed UTF-8 without NUL within maxTextBytes; else invalidText saying why.
ClipboardResult checkClipboardText(std::string_view utf8);

}  // namespace clipboard
