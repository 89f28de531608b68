#include "win32/win32_error.h"

#include "win32/wide_string.h"

namespace win32 {

std::string errorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The system ends its texts with a line break and breaks some long ones: one line here.
    std::wstring text;
    for (DWORD i = 0; buffer && i < length; ++i) {
        const bool lineBreak = buffer[i] == L'\r' || buffer[i] == L'\n';
        if (!lineBreak) {
            text.push_back(buffer[i]);
        } else if (!text.empty() && text.back() != L' ') {
            text.push_back(L' ');
        }
    }
    if (buffer) LocalFree(buffer);
    while (!text.empty() && text.back() == L' ') text.pop_back();
    const std::string number = "error " + std::to_string(code);
    return text.empty() ? number : number + ": " + utf8FromWide(text);
}

std::string lastErrorText(const char* call) {
    const DWORD code = GetLastError();
    return std::string(call) + " failed (" + errorText(code) + ")";
}

}  // namespace win32
