// The floor for a click: a no-activate tool window that, on a click, puts a letter on the
// clipboard and injects Ctrl+V, with nothing else in between. It maps the click to the same
// 3 x 8 grid as the keyboard, so one click script drives both programs.
//
//   floor_clicker.exe [--title TITLE]
#include "floor_tool_window.h"

namespace {

// The keyboard's letters, row by row (UTF-16).
constexpr wchar_t letters[3][8] = {
    {0x0181, 0x0253, 0x018A, 0x0257, 0x00C0, 0x00E0, 0x00D1, 0x00F1},
    {0x014A, 0x014B, 0x00C3, 0x00E3, 0x01B3, 0x01B4, 0x00C9, 0x00E9},
    {0x00CB, 0x00EB, 0x00D3, 0x00F3, 0x015C, 0x015D, 0x0166, 0x0167},
};
constexpr double titleBar = 32, marginLeft = 10, marginTop = 6, marginRight = 10, marginBottom = 10;
constexpr double keyWidth = 53.4, keyHeight = 33;

// The key under a point in logical pixels, or 0 between keys.
wchar_t letterAt(double x, double y) {
    const double gridWidth = floor_bench::logicalWidth - marginLeft - marginRight;
    const double gridHeight = floor_bench::logicalHeight - titleBar - marginTop - marginBottom;
    const double columnGap = (gridWidth - 8 * keyWidth) / 7;
    const double rowGap = (gridHeight - 3 * keyHeight) / 4;
    for (int row = 0; row < 3; ++row) {
        const double top = titleBar + marginTop + rowGap + row * (keyHeight + rowGap);
        if (y < top || y >= top + keyHeight) continue;
        for (int column = 0; column < 8; ++column) {
            const double left = marginLeft + column * (keyWidth + columnGap);
            if (x >= left && x < left + keyWidth) return letters[row][column];
        }
    }
    return 0;
}

bool setClipboardLetter(HWND owner, wchar_t letter) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 2 * sizeof(wchar_t));
    if (!memory) return false;
    auto* text = static_cast<wchar_t*>(GlobalLock(memory));
    if (!text) {
        GlobalFree(memory);
        return false;
    }
    text[0] = letter;
    text[1] = 0;
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!ok) GlobalFree(memory);
    return ok;
}

void sendControlV() {
    INPUT inputs[4] = {};
    const WORD keys[4] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, inputs, sizeof(INPUT));
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_LBUTTONUP) {
        const double scale = floor_bench::screenDpi() / 96.0;
        const wchar_t letter =
            letterAt(static_cast<short>(LOWORD(lparam)) / scale, static_cast<short>(HIWORD(lparam)) / scale);
        if (letter && setClipboardLetter(window, letter)) sendControlV();
        return 0;
    }
    return floor_bench::toolWindowDefault(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::wstring title = floor_bench::argumentValue(L"--title", L"Dorvanex floor clicker");
    if (!floor_bench::createToolWindow(instance, windowProc, L"DorvanexFloorClicker", title)) return 1;
    return win32_program::runMessageLoop();
}
