// The floor for start-up, memory, idle CPU and closing: the least a Win32 program does to show
// a window like the keyboard's, paint it once and, on a click, close as the keyboard's "X"
// does (a posted WM_CLOSE). Whatever pelvorin.exe costs above it is ours.
//
//   floor_window.exe [--title TITLE]
#include "floor_tool_window.h"

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_LBUTTONUP) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    return floor_bench::toolWindowDefault(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::wstring title = floor_bench::argumentValue(L"--title", L"Dorvanex floor");
    if (!floor_bench::createToolWindow(instance, windowProc, L"DorvanexFloorWindow", title)) return 1;
    return win32_program::runMessageLoop();
}
