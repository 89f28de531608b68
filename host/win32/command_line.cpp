/*
 * Windows splits the command line, the loop skips the program's own path, and each remaining
 * argument passes through utf8FromUtf16 into the list.
 */
#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "win32/wide_string.h"

std::string utf8FromUtf16(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    // The length stops at the terminator or at the limit, whichever comes first.
    return win32::utf8FromWide(std::wstring_view(text, wcsnlen(text, maxArgumentUnits)));
}

std::vector<std::string> argumentsFromCommandLine(const wchar_t* commandLine) {
    std::vector<std::string> arguments;
    if (commandLine == nullptr) {
        return arguments;
    }
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(commandLine, &count);
    if (argv == nullptr) {
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        arguments.push_back(utf8FromUtf16(argv[i]));
    }
    // The pointer array and its strings are one allocation, so one call frees both.
    LocalFree(argv);
    return arguments;
}

std::vector<std::string> processArguments() { return argumentsFromCommandLine(GetCommandLineW()); }
