// Starts a program with a command line that a Unix shell cannot express: UTF-16 with unpaired
// surrogates, or an argument longer than 32767 units. Waits for the program and returns its
// exit code, so a test can check that such arguments neither stop nor crash it.
//
//   arg_launcher.exe PROGRAM CASE      CASE: lone-high | lone-low | swapped-pair | long
//
// Prints "units N" (the length of the argument that was passed). Exit codes: the program's
// own, 64 bad usage, 70 the program could not be started at all.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::wstring argumentFor(const std::wstring& name) {
    if (name == L"lone-high") return std::wstring(L"a") + wchar_t(0xD800) + L"b";
    if (name == L"lone-low") return std::wstring(1, wchar_t(0xDC00));
    if (name == L"swapped-pair") return std::wstring(1, wchar_t(0xDC00)) + wchar_t(0xD800);
    if (name == L"long") return std::wstring(40000, wchar_t(0x00E9));  // "é", over the 32767 the host reads
    return {};
}

bool start(const std::wstring& program, const std::wstring& argument, PROCESS_INFORMATION& process) {
    std::wstring commandLine = L"\"" + program + L"\" " + argument;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process) != 0;
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count != 3) {
        std::fputs("usage: arg_launcher PROGRAM lone-high|lone-low|swapped-pair|long\n", stderr);
        return 64;
    }
    const std::wstring program = args[1];
    std::wstring argument = argumentFor(args[2]);
    const bool isLong = std::wstring(args[2]) == L"long";
    LocalFree(args);
    if (argument.empty()) {
        std::fputs("arg_launcher: unknown case\n", stderr);
        return 64;
    }
    PROCESS_INFORMATION process{};
    bool started = start(program, argument, process);
    if (!started && isLong) {
        // Windows caps a whole command line at 32767 units: pass the longest one it takes.
        argument.resize(32767 - program.size() - 4);
        started = start(program, argument, process);
    }
    if (!started) {
        std::fprintf(stderr, "arg_launcher: CreateProcessW failed (error %lu)\n", GetLastError());
        return 70;
    }
    std::printf("units %zu\n", argument.size());
    std::fflush(stdout);
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 70;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
