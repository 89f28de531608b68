// What the small Win32 programs beside the tests and benchmarks share: their arguments, UTF-8
// output, a window class, the main window's end and the message loop. Header only and no more
// than plain Win32 calls, so that the floor programs that use it stay minimal.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <climits>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32_program {

// The arguments after the program's name; std::nullopt when the command line cannot be read.
inline std::optional<std::vector<std::wstring>> commandLineArguments() {
    int count = 0;
    LPWSTR* raw = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!raw) return std::nullopt;
    std::vector<std::wstring> arguments(raw + (count > 0 ? 1 : 0), raw + count);
    LocalFree(raw);
    return arguments;
}

// Physical pixels whatever the scaling, for programs that read or compare screen places.
inline void becomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // SetProcessDpiAwarenessContext: Windows 10 version 1703 and later.
    auto setContext = user32 ? reinterpret_cast<SetContext>(
                                   reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                             : nullptr;
    if (!setContext || !setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) SetProcessDPIAware();
}

// A whole decimal number within [lowest, highest], or false.
inline bool parseInteger(const std::wstring& text, int& out, int lowest = INT_MIN, int highest = INT_MAX) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != L'\0' || value < lowest || value > highest) return false;
    out = static_cast<int>(value);
    return true;
}

inline std::string toUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// The class of a program's windows, with the arrow cursor; a null background leaves the
// painting to the window.
inline bool registerWindowClass(HINSTANCE instance, WNDPROC proc, const wchar_t* className,
                                HBRUSH background = nullptr) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0;
}

// The system's window colour, for classes of plain windows.
inline HBRUSH windowColorBrush() { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)); }

// What the main window's procedure does with the messages it leaves: its end ends the program.
inline LRESULT mainWindowDefault(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Runs until WM_QUIT; its exit code, or 1 when GetMessageW fails.
inline int runMessageLoop() {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) return 1;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace win32_program
