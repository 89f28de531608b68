/*
 * Keeps one constant set of texts per language and hands out references to them, which stay valid
 * for the whole run.
 */
#include "ui/spoken_texts/spoken_texts.h"

namespace ui {

namespace {

// Filled by position: the order must match the fields of SpokenTexts.
constexpr SpokenTexts frenchTexts{
    "Aide", "Ouvre l'aide", "Fermer le clavier", "Ferme le clavier", "Appuyer", "Taper",
};

constexpr SpokenTexts englishTexts{
    "Help", "Opens the help", "Close the keyboard", "Closes the keyboard", "Press", "Type",
};

}  // namespace

InterfaceLanguage interfaceLanguageFor(std::string_view isoCode) {
    // An exact match: "FR" or "fr-CA" gives English.
    return isoCode == "fr" ? InterfaceLanguage::french : InterfaceLanguage::english;
}

const SpokenTexts& spokenTexts(InterfaceLanguage language) {
    return language == InterfaceLanguage::english ? englishTexts : frenchTexts;
}

}  // namespace ui
