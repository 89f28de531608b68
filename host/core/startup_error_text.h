// The words of the start-up error box: why pelvorin.exe cannot start, in French and then in
// English, naming the piece at fault, its full path and what the user can do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/start_failure.h"

inline constexpr char startupErrorTitle[] = "Dorvanex - erreur / error";

// The program the words name: pelvorin.exe on Windows, pelvorin on X11.
inline constexpr std::string_view windowsExecutableName = "pelvorin.exe";

// How the program came to the user, which says how a damaged copy is mended: by the installer
// or from the archive (Windows, or a folder unpacked by hand), or by reinstalling the Debian
// package.
enum class InstallKind { installerOrArchive, debianPackage };

// UTF-8: the French paragraph, an empty line, the English paragraph, each naming the cause,
// the piece's full path and what to do. A failure without a piece (a window the system
// refused) is described with its technical detail instead; another copy that holds the
// keyboard without showing it, in words alone.
std::string startupErrorText(const runtime::StartFailure& failure,
                             std::string_view executableName = windowsExecutableName,
                             InstallKind install = InstallKind::installerOrArchive);

// The same words for a window too small to hold them: the path (or the detail that stands for
// it) shortened by elidedMiddle to `placeLetters` of its characters. The full text is for
// standard error.
std::string startupErrorText(const runtime::StartFailure& failure, std::string_view executableName, InstallKind install,
                             std::size_t placeLetters, std::string_view ellipsis = "\u2026");

// `text` (UTF-8) when it has at most `keep` characters; otherwise its first and last characters,
// `keep` of them in all (the first half rounded up), around `ellipsis`: a path keeps where it
// starts and the piece it names. A byte sequence is never cut, even an ill-formed one.
std::string elidedMiddle(std::string_view text, std::size_t keep, std::string_view ellipsis = "\u2026");
