// Breaks a text into lines no wider than a width, for the start-up error window: at spaces,
// inside a word only when the word alone is too wide. A no-break space (U+00A0) joins its
// neighbours, as French wants before a colon. Pure: the caller says how wide each letter is.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Each '\n' starts a new line (two give an empty one). A line never ends with the space at
// which it was broken.
std::vector<std::u32string> wrapText(const std::u32string& text, int maxWidth,
                                     const std::function<int(char32_t)>& advance);
