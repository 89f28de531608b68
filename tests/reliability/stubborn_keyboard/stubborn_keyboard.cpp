// Stands in for a keyboard that will not close: a top-level window of the keyboard's class
// and title that ignores WM_CLOSE, so the installer and the uninstaller meet one that stays.
// It runs until its process is stopped.
//
//   stubborn_keyboard.exe
//
// Prints "ready" once the window exists. Exit code 70 when the window cannot be created.
#include <windows.h>

#include <cstdio>

#include "win32_program.h"
#include "win32_window.h"

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CLOSE) return 0;  // what a hung or stubborn keyboard amounts to
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int main() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!win32_program::registerWindowClass(instance, windowProc, windowClassName, win32_program::windowColorBrush())) {
        return 70;
    }
    // Top right, clear of the installers' and editors' windows.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, windowClassName, L"Dorvanex", WS_POPUP | WS_VISIBLE, 1000, 20, 200,
                                  80, nullptr, nullptr, instance, nullptr);
    if (!window) return 70;
    std::printf("ready\n");
    std::fflush(stdout);
    win32_program::runMessageLoop();
    return 0;
}
