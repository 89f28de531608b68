// Watches the edit control of a window and prints its text length, one line per change, so
// that a driver outside Wine can time "click sent -> letter in the editor" on its own clock
// (no clock has to be shared between Linux and the Windows side).
//
//   edit_watch.exe TITLE [SECONDS]    prints "ready N" once, then "N" at every change
//
// Exit codes: 0 after SECONDS (default 600) or when the window goes away, 2 the window or its
// edit control was not found, 64 bad usage.
#include <windows.h>
#include <shellapi.h>
#include <timeapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND findEdit(HWND window) {
    if (HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr)) return edit;
    return nullptr;
}

LRESULT textLength(HWND edit) {
    DWORD_PTR length = 0;
    // A hung editor must not hang the watcher: give up on one reading after a second.
    if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length)) return -1;
    return static_cast<LRESULT>(length);
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 2 || count > 3) {
        std::fputs("usage: edit_watch TITLE [SECONDS]\n", stderr);
        return 64;
    }
    const std::wstring title = args[1];
    unsigned long seconds = 600;
    if (count == 3) {
        wchar_t* end = nullptr;
        seconds = std::wcstoul(args[2], &end, 10);
        if (*end != L'\0' || seconds == 0) {
            std::fputs("edit_watch: SECONDS must be a positive number\n", stderr);
            return 64;
        }
    }
    LocalFree(args);

    HWND window = FindWindowW(nullptr, title.c_str());
    HWND edit = window ? findEdit(window) : nullptr;
    if (!edit) {
        std::fprintf(stderr, "edit_watch: no edit control in a window titled as given\n");
        return 2;
    }
    // 1 ms polling keeps the watcher's share of a measured latency under a millisecond.
    timeBeginPeriod(1);
    LRESULT last = textLength(edit);
    std::printf("ready %ld\n", static_cast<long>(last));
    std::fflush(stdout);
    const ULONGLONG deadline = GetTickCount64() + seconds * 1000ULL;
    while (GetTickCount64() < deadline && IsWindow(edit)) {
        const LRESULT now = textLength(edit);
        if (now >= 0 && now != last) {
            last = now;
            std::printf("%ld\n", static_cast<long>(now));
            std::fflush(stdout);
        }
        Sleep(1);
    }
    timeEndPeriod(1);
    return 0;
}
