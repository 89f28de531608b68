// Watches the keyboard from inside Wine, where a poll costs microseconds instead of the
// process start that every probe call pays, so that short states and latencies are seen:
//
//   keyboard_watch launch TITLE WATCH_MS EXE [ARGS...]
//       starts EXE, then polls the top-level window TITLE every millisecond for WATCH_MS
//       after it first shows; prints "state MS visible=V rect=X Y W H" at every change (MS
//       since the start), "shown MS" when it first becomes visible, and "exit CODE" when EXE
//       ends; exits with EXE's exit code (or 125 if EXE cannot be started)
//   keyboard_watch edit TITLE SECONDS
//       prints "ready N" with the length of the window's edit text, then "N" at every change,
//       for SECONDS or until the window goes
//   keyboard_watch workarea
//       prints "workarea=X Y W H" of the primary monitor (physical pixels)
//
// Exit codes besides the above: 2 window or edit not found, 64 bad usage, 1 a Win32 failure.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <timeapi.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "win32_program.h"

namespace {

constexpr int exitFailed = 1;
constexpr int exitNotFound = 2;
constexpr int exitUsage = 64;
constexpr int exitCannotStart = 125;

void printLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);  // the reader times the lines as they arrive
}

bool parseNumber(const std::wstring& text, unsigned long& out) {
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    out = std::wcstoul(text.c_str(), &end, 10);
    return *end == L'\0';
}

// CommandLineToArgvW's rules, inverted: quote an argument so that the child splits it back.
std::wstring quoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

struct WindowState {
    bool exists = false;
    bool visible = false;
    RECT rect{};

    bool operator==(const WindowState& other) const {
        return exists == other.exists && visible == other.visible && EqualRect(&rect, &other.rect);
    }
};

WindowState readState(const std::wstring& title) {
    WindowState state;
    HWND window = FindWindowW(nullptr, title.c_str());
    if (!window) return state;
    state.exists = true;
    state.visible = IsWindowVisible(window) != FALSE;
    GetWindowRect(window, &state.rect);
    return state;
}

int commandLaunch(const std::wstring& title, unsigned long watchMs, const std::vector<std::wstring>& program) {
    std::wstring commandLine;
    for (const std::wstring& part : program) commandLine += (commandLine.empty() ? L"" : L" ") + quoteArgument(part);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const ULONGLONG start = GetTickCount64();
    if (!CreateProcessW(program[0].c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "keyboard_watch: cannot start the program (error %lu)\n", GetLastError());
        return exitCannotStart;
    }
    CloseHandle(process.hThread);

    WindowState last;
    ULONGLONG shownAt = 0;
    bool shown = false;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (shown && now - shownAt >= watchMs) break;
        const WindowState state = readState(title);
        if (!(state == last)) {
            last = state;
            const RECT& r = state.rect;
            printLine("state %llu exists=%d visible=%d rect=%ld %ld %ld %ld", now - start, state.exists ? 1 : 0,
                      state.visible ? 1 : 0, r.left, r.top, r.right - r.left, r.bottom - r.top);
            if (state.visible && !shown) {
                shown = true;
                shownAt = now;
                printLine("shown %llu", now - start);
            }
        }
        // The program ended before or while being watched.
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = exitFailed;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    printLine("exit %lu", code);
    return static_cast<int>(code);
}

LRESULT editLength(HWND edit) {
    DWORD_PTR length = 0;
    // A hung editor must not hang the watcher.
    if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length)) return -1;
    return static_cast<LRESULT>(length);
}

int commandEdit(const std::wstring& title, unsigned long seconds) {
    HWND window = FindWindowW(nullptr, title.c_str());
    HWND edit = window ? FindWindowExW(window, nullptr, L"Edit", nullptr) : nullptr;
    if (!edit) {
        std::fputs("keyboard_watch: no edit control in a window titled as given\n", stderr);
        return exitNotFound;
    }
    LRESULT last = editLength(edit);
    printLine("ready %ld", static_cast<long>(last));
    const ULONGLONG deadline = GetTickCount64() + seconds * 1000ULL;
    while (GetTickCount64() < deadline && IsWindow(edit)) {
        const LRESULT now = editLength(edit);
        if (now >= 0 && now != last) {
            last = now;
            printLine("%ld", static_cast<long>(now));
        }
        Sleep(1);
    }
    return 0;
}

int commandWorkArea() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) {
        std::fprintf(stderr, "keyboard_watch: GetMonitorInfoW failed (error %lu)\n", GetLastError());
        return exitFailed;
    }
    const RECT& r = info.rcWork;
    printLine("workarea=%ld %ld %ld %ld", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

int usage() {
    std::fputs("usage: keyboard_watch launch TITLE WATCH_MS EXE [ARGS...] | edit TITLE SECONDS | workarea\n", stderr);
    return exitUsage;
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);  // "\n", not "\r\n": shell scripts read the output
    win32_program::becomeDpiAware();       // physical pixels at any scaling, as the probe reports them
    const auto arguments = win32_program::commandLineArguments();
    if (!arguments) return exitFailed;
    const std::vector<std::wstring>& args = *arguments;
    if (args.empty()) return usage();

    // 1 ms sleeps and ticks: the watcher's own share of a measured time stays under a millisecond.
    timeBeginPeriod(1);
    int code = exitUsage;
    unsigned long number = 0;
    if (args[0] == L"launch" && args.size() >= 4 && parseNumber(args[2], number)) {
        code = commandLaunch(args[1], number, std::vector<std::wstring>(args.begin() + 3, args.end()));
    } else if (args[0] == L"edit" && args.size() == 3 && parseNumber(args[2], number) && number > 0) {
        code = commandEdit(args[1], number);
    } else if (args[0] == L"workarea" && args.size() == 1) {
        code = commandWorkArea();
    } else {
        code = usage();
    }
    timeEndPeriod(1);
    return code;
}
