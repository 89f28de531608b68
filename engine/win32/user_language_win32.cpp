// The user's language on Windows: the display language the user chose for Windows (which Wine
// takes from the environment's locale).
#include "runtime/user_language.h"

#include <windows.h>

#include <string>

#include "win32/wide_string.h"

namespace runtime {

std::string systemUserLanguage() {
    wchar_t code[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    const int length = GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, code, LOCALE_NAME_MAX_LENGTH);
    if (length <= 1) return {};
    return languageOfLocaleName(win32::utf8FromWide(std::wstring_view(code, static_cast<std::size_t>(length - 1))));
}

}  // namespace runtime
