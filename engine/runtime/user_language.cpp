#include "runtime/user_language.h"

namespace runtime {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first set, non-empty value of the locale variables, in the order POSIX gives them weight.
std::string_view messagesLocale(const std::function<const char*(const char*)>& variable) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = variable(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace

std::string languageOfLocaleName(std::string_view name) {
    // ISO 639 codes have two or three letters; "C" has one and "POSIX" five.
    std::size_t end = 0;
    while (end < name.size() && isAsciiLetter(name[end])) ++end;
    if (end < 2 || end > 3) return {};
    if (end < name.size() && name[end] != '_' && name[end] != '.' && name[end] != '@' && name[end] != '-') return {};
    std::string language;
    for (std::size_t i = 0; i < end; ++i) language += lowered(name[i]);
    return language;
}

std::string languageOfEnvironment(const std::function<const char*(const char*)>& variable) {
    const std::string_view locale = messagesLocale(variable);
    // gettext ignores LANGUAGE while the locale is C: such a program shows its untranslated texts.
    if (!locale.empty() && languageOfLocaleName(locale).empty()) return {};
    if (const char* list = variable("LANGUAGE"); list != nullptr && !locale.empty()) {
        std::string_view names(list);
        const std::string_view first = names.substr(0, names.find(':'));
        if (std::string language = languageOfLocaleName(first); !language.empty()) return language;
    }
    return languageOfLocaleName(locale);
}

}  // namespace runtime
