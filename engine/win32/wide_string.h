// UTF-8 ⇄ UTF-16 for paths and texts handed to Win32, strict both ways: a byte sequence that is
// not UTF-8 or an unpaired surrogate is refused, never replaced by U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// std::nullopt when `utf8` is refused (invalid UTF-8, or longer than one Win32 call converts);
// an empty input converts to an empty string.
std::optional<std::wstring> tryWideFromUtf8(std::string_view utf8);
// std::nullopt when `wide` is refused (invalid UTF-16, or longer than one Win32 call converts).
std::optional<std::string> tryUtf8FromWide(std::wstring_view wide);

// The same for callers to whom a refused text and an empty one mean the same: both give "".
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

}  // namespace win32
