// The entry-point arguments handed to the interface: the process command line, split with the
// shell's rules, without the program's own path, each argument converted to UTF-8.
#pragma once

#include <string>
#include <vector>

// The most UTF-16 units of one argument that are converted; the rest is not looked at.
inline constexpr int maxArgumentUnits = 32767;

// UTF-16 → UTF-8 of at most maxArgumentUnits units of `text`. Invalid UTF-16 (an unpaired
// surrogate, also one left unpaired by the cut) yields an empty string, as does nullptr.
std::string utf8FromUtf16(const wchar_t* text);

// Splits `commandLine` (as GetCommandLineW returns it) and drops the first argument.
// An empty list when the line cannot be split.
std::vector<std::string> argumentsFromCommandLine(const wchar_t* commandLine);

// The arguments of this process.
std::vector<std::string> processArguments();
