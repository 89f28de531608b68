/*
 * Holds the fixed letter table and turns a table into keys ready to be drawn.
 * CharacterTable::standard() builds its table on the first call and hands out that same object
 * afterwards. checkEachEntry() walks a table row by row, asks missingKey() about each entry, and
 * copies the fields into owned strings only when both required keys are present. The entries
 * themselves hold string_views, so the text behind them must outlive the table, as string literals
 * do.
 */
#include "ui/keyboard_window/character_table.h"

namespace ui {

namespace {

// How a speech engine says the letter, in French (`description`) and in English.
CharacterEntry entry(std::string_view letter, std::string_view description, std::string_view englishDescription) {
    // The one letter fills both "label" and "char", so what a key shows and what it inserts cannot
    // drift apart in entries built here.
    return CharacterEntry{{{"label", letter},
                           {"char", letter},
                           {"description", description},
                           {"englishDescription", englishDescription}}};
}

}  // namespace

// Searches in order, so the first pair wins if a key occurs twice. A key present with an empty
// value yields an empty view rather than nullopt, and so missingKey() counts it as present.
std::optional<std::string_view> CharacterEntry::field(std::string_view key) const {
    for (const auto& [name, value] : fields) {
        if (name == key) return value;
    }
    return std::nullopt;
}

// The function-local static is initialised once, even with concurrent first calls, and the
// returned reference stays valid until static objects are destroyed at exit.
const CharacterTable& CharacterTable::standard() {
    // Written as explicit code points so no editor or encoding can change them.
    static const CharacterTable table({
        {entry("\u0181", "B crochet majuscule", "capital B with hook"),                   // Ɓ
         entry("\u0253", "b crochet minuscule", "small b with hook"),                     // ɓ
         entry("\u018A", "D crochet majuscule", "capital D with hook"),                   // Ɗ
         entry("\u0257", "d crochet minuscule", "small d with hook"),                     // ɗ
         entry("\u00C0", "A accent grave majuscule", "capital A with grave"),             // À
         entry("\u00E0", "a accent grave minuscule", "small a with grave"),               // à
         entry("\u00D1", "N tilde majuscule", "capital N with tilde"),                    // Ñ
         entry("\u00F1", "n tilde minuscule", "small n with tilde")},                     // ñ
        {entry("\u014A", "eng majuscule", "capital eng"),                                 // Ŋ
         entry("\u014B", "eng minuscule", "small eng"),                                   // ŋ
         entry("\u00C3", "A tilde majuscule", "capital A with tilde"),                    // Ã
         entry("\u00E3", "a tilde minuscule", "small a with tilde"),                      // ã
         entry("\u01B3", "Y crochet majuscule", "capital Y with hook"),                   // Ƴ
         entry("\u01B4", "y crochet minuscule", "small y with hook"),                     // ƴ
         entry("\u00C9", "E accent aigu majuscule", "capital E with acute"),              // É
         entry("\u00E9", "e accent aigu minuscule", "small e with acute")},               // é
        {entry("\u00CB", "E tr\u00E9ma majuscule", "capital E with diaeresis"),           // Ë
         entry("\u00EB", "e tr\u00E9ma minuscule", "small e with diaeresis"),             // ë
         entry("\u00D3", "O accent aigu majuscule", "capital O with acute"),              // Ó
         entry("\u00F3", "o accent aigu minuscule", "small o with acute"),                // ó
         entry("\u015C", "S accent circonflexe majuscule", "capital S with circumflex"),  // Ŝ
         entry("\u015D", "s accent circonflexe minuscule", "small s with circumflex"),    // ŝ
         entry("\u0166", "T barr\u00E9 majuscule", "capital T with stroke"),              // Ŧ
         entry("\u0167", "t barr\u00E9 minuscule", "small t with stroke")},               // ŧ
    });
    return table;
}

namespace {

// The first key missing from `e`, as a readable fault; nullopt when both are there.
std::optional<std::string> missingKey(const CharacterEntry& e, int r, int c) {
    // "label" is tested first and the search stops at the first gap, so an entry lacking both keys
    // is reported for "label" only.
    for (std::string_view key : {std::string_view("label"), std::string_view("char")}) {
        if (!e.field(key)) {
            // Indices arrive counted from zero and are shown from one: r = 1, c = 2 reads "entry
            // 2.3".
            return "entry " + std::to_string(r + 1) + "." + std::to_string(c + 1) + " has no \"" + std::string(key) +
                   "\"";
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::vector<CheckedKey>> checkEachEntry(const CharacterTable& table) {
    std::vector<std::vector<CheckedKey>> rows;
    int r = 0;
    for (const auto& row : table.rows()) {
        std::vector<CheckedKey> keys;
        int c = 0;
        for (const auto& e : row) {
            CheckedKey checked;
            checked.fault = missingKey(e, r, c);
            if (!checked.fault) {
                // The unchecked dereferences rely on missingKey() having found both fields. The
                // two descriptions are optional, so they fall back to empty text instead of a
                // fault.
                checked.key = KeyCharacter{std::string(*e.field("label")), std::string(*e.field("char")),
                                           std::string(e.field("description").value_or("")),
                                           std::string(e.field("englishDescription").value_or(""))};
            }
            // Pushed whether faulty or not, so the column index in the result matches the one in
            // the table.
            keys.push_back(std::move(checked));
            ++c;
        }
        rows.push_back(std::move(keys));
        ++r;
    }
    return rows;
}

}  // namespace ui
