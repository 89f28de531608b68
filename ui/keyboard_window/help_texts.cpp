/*
 * Holds the help panel's wording in French and English as compile-time constants and selects one
 * by language. Both initialisers are positional, so their strings must follow the member order of
 * HelpTexts; a member added or moved there has to be matched in both.
 */
#include "ui/keyboard_window/help_texts.h"

namespace ui {

namespace {

// Accented letters as escapes so the bytes cannot change with an editor's encoding.
constexpr HelpTexts frenchTexts{
    "\u00C9diteur de caract\u00E8res sp\u00E9ciaux des langues s\u00E9n\u00E9galaises",
    "Cliquez sur les boutons pour ins\u00E9rer les caract\u00E8res sp\u00E9ciaux des langues "
    "s\u00E9n\u00E9galaises directement dans l'application active (\u00E9diteur, navigateur, "
    "messagerie, etc.).",
    "Contacter le support",
    "Auteur",
    "Co-auteur",
    "Fermer",
    "Fermer l'aide",
    "Revient aux touches",
};

constexpr HelpTexts englishTexts{
    "Special character editor for Senegalese languages",
    "Click the buttons to insert special characters used in Senegalese languages directly into the "
    "active application (editor, browser, messaging app, etc.).",
    "Support",
    "Author",
    "Co-author",
    "Close",
    "Close the help",
    "Returns to the keys",
};

}  // namespace

// The reference is to a constant with static storage, so callers may keep it.
const HelpTexts& helpTexts(HelpLanguage language) {
    return language == HelpLanguage::english ? englishTexts : frenchTexts;
}

}  // namespace ui
