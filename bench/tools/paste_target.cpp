// A paste target for timing clicks: a plain window that, the moment it receives the paste
// (Ctrl+V pressed while it has the focus, or WM_PASTE), reads the clipboard's text and reports
// it on standard output. A driver outside Wine times the line's arrival on its own clock, so no
// clock is shared across the Wine boundary and no editor's polling adds to the figure.
//
//   paste_target.exe [--title TITLE] [--x X --y Y --width W --height H] [--seconds S]
//
// Prints "ready 0" once the window is on the screen, then "N TEXT" at every paste: N counts
// the pastes so far, TEXT is the clipboard's text as U+XXXX code points joined by "+" ("-"
// when the clipboard held no text). Exits 0 when the window is closed or after S seconds
// (default 3600), 1 when the window cannot be made, 64 on bad usage.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "win32_program.h"

namespace {

constexpr UINT_PTR lifetimeTimer = 1;

struct Options {
    std::wstring title = L"Dorvanex paste target";
    int x = 20, y = 700, width = 480, height = 240;
    unsigned long seconds = 3600;
};

unsigned long pasteCount = 0;

bool parseOptions(Options& options) {
    const auto args = win32_program::commandLineArguments();
    if (!args) return false;
    for (std::size_t i = 0; i < args->size(); i += 2) {
        const std::wstring& name = (*args)[i];
        if (i + 1 >= args->size()) return false;
        const std::wstring& value = (*args)[i + 1];
        if (name == L"--title") {
            options.title = value;
            continue;
        }
        int number = 0;
        if (!win32_program::parseInteger(value, number)) return false;
        if (name == L"--x") options.x = number;
        else if (name == L"--y") options.y = number;
        else if (name == L"--width" && number > 0) options.width = number;
        else if (name == L"--height" && number > 0) options.height = number;
        else if (name == L"--seconds" && number > 0) options.seconds = static_cast<unsigned long>(number);
        else return false;
    }
    return true;
}

std::string clipboardCodePoints(HWND owner) {
    std::string out;
    if (!OpenClipboard(owner)) return "-";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            for (const wchar_t* c = text; *c; ++c) {
                char unit[16];
                std::snprintf(unit, sizeof unit, "%sU+%04X", out.empty() ? "" : "+", static_cast<unsigned>(*c));
                out += unit;
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return out.empty() ? "-" : out;
}

void reportPaste(HWND window) {
    const std::string text = clipboardCodePoints(window);
    std::printf("%lu %s\n", ++pasteCount, text.c_str());
    std::fflush(stdout);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_KEYDOWN:
            // The key-down of V with Control held: the earliest moment the paste is known here.
            if (wparam == 'V' && (GetKeyState(VK_CONTROL) & 0x8000) && !(lparam & (1 << 30))) reportPaste(window);
            return 0;
        case WM_PASTE:
            reportPaste(window);
            return 0;
        case WM_TIMER:
            if (wparam == lifetimeTimer) DestroyWindow(window);
            return 0;
        default:
            return win32_program::mainWindowDefault(window, message, wparam, lparam);
    }
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    Options options;
    if (!parseOptions(options)) {
        std::fputs("usage: paste_target [--title T] [--x X --y Y --width W --height H] [--seconds S]\n", stderr);
        return 64;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const wchar_t* className = L"DorvanexPasteTarget";
    if (!win32_program::registerWindowClass(instance, windowProc, className, win32_program::windowColorBrush())) {
        return 1;
    }
    HWND window = CreateWindowExW(0, className, options.title.c_str(), WS_OVERLAPPEDWINDOW, options.x, options.y,
                                  options.width, options.height, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetTimer(window, lifetimeTimer, options.seconds * 1000, nullptr);
    std::printf("ready 0\n");
    std::fflush(stdout);
    return win32_program::runMessageLoop();
}
