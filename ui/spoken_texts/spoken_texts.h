// What assistive technology is told in the user's interface language: the title bar's buttons
// and the verbs of the default actions. French for a French-speaking user, English for every
// other; the help panel's own texts follow the panel's language instead.
#pragma once

#include <string_view>

namespace ui {

enum class InterfaceLanguage { french, english };

// French for "fr", English for any other language code or none ("").
InterfaceLanguage interfaceLanguageFor(std::string_view isoCode);

struct SpokenTexts {
    std::string_view helpName;  // "?"
    std::string_view helpDescription;
    std::string_view closeName;  // "X": says that it closes the keyboard, not the help
    std::string_view closeDescription;
    std::string_view pressVerb;  // a button's default action
    std::string_view typeVerb;   // a key's default action
};

const SpokenTexts& spokenTexts(InterfaceLanguage language);

}  // namespace ui
