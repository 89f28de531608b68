// The language the user reads the system's interface in, as its lower-case ISO 639 code: what
// the engine tells the interface (EngineApi::userLanguage). The portable part reads it from a
// POSIX locale's names; the system's own reading has a POSIX half (the environment) and a Win32
// half (the user's display language), in engine/win32.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace runtime {

// The language part of a locale name such as "fr_FR.UTF-8", "fr_CA@euro" or "de": lower-cased;
// "" for "C" and "POSIX" (and their ".UTF-8" forms) and for a name that begins with no language.
std::string languageOfLocaleName(std::string_view name);

// The language whose messages POSIX programs show: the first of LANGUAGE's colon-separated
// names unless the locale is C, else that of the first set of LC_ALL, LC_MESSAGES and LANG.
// `variable` gives a variable's value, nullptr when it is unset.
std::string languageOfEnvironment(const std::function<const char*(const char*)>& variable);

// The system's: the environment's on POSIX; on Windows the user's display language.
std::string systemUserLanguage();

}  // namespace runtime
