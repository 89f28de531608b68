// UTF-8 ⇄ UTF-16 for paths and texts handed to Win32. Invalid input yields an empty string.
#pragma once

#include <string>

namespace win32 {

std::wstring wideFromUtf8(const std::string& utf8);
std::string utf8FromWide(const std::wstring& wide);

}  // namespace win32
