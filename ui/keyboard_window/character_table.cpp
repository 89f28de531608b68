#include "ui/keyboard_window/character_table.h"

namespace ui {

namespace {

// `description` is how a speech engine says the letter, in French.
CharacterEntry entry(std::string_view letter, std::string_view description) {
    return CharacterEntry{{{"label", letter}, {"char", letter}, {"description", description}}};
}

}  // namespace

std::optional<std::string_view> CharacterEntry::field(std::string_view key) const {
    for (const auto& [name, value] : fields) {
        if (name == key) return value;
    }
    return std::nullopt;
}

const CharacterTable& CharacterTable::standard() {
    // Written as explicit code points so no editor or encoding can change them.
    static const CharacterTable table({
        {entry("\u0181", "B crochet majuscule"), entry("\u0253", "b crochet minuscule"),                        // Ɓ ɓ
         entry("\u018A", "D crochet majuscule"), entry("\u0257", "d crochet minuscule"),                        // Ɗ ɗ
         entry("\u00C0", "A accent grave majuscule"), entry("\u00E0", "a accent grave minuscule"),              // À à
         entry("\u00D1", "N tilde majuscule"), entry("\u00F1", "n tilde minuscule")},                           // Ñ ñ
        {entry("\u014A", "eng majuscule"), entry("\u014B", "eng minuscule"),                                    // Ŋ ŋ
         entry("\u00C3", "A tilde majuscule"), entry("\u00E3", "a tilde minuscule"),                            // Ã ã
         entry("\u01B3", "Y crochet majuscule"), entry("\u01B4", "y crochet minuscule"),                        // Ƴ ƴ
         entry("\u00C9", "E accent aigu majuscule"), entry("\u00E9", "e accent aigu minuscule")},               // É é
        {entry("\u00CB", "E tr\u00E9ma majuscule"), entry("\u00EB", "e tr\u00E9ma minuscule"),                  // Ë ë
         entry("\u00D3", "O accent aigu majuscule"), entry("\u00F3", "o accent aigu minuscule"),                // Ó ó
         entry("\u015C", "S accent circonflexe majuscule"), entry("\u015D", "s accent circonflexe minuscule"),  // Ŝ ŝ
         entry("\u0166", "T barr\u00E9 majuscule"), entry("\u0167", "t barr\u00E9 minuscule")},                 // Ŧ ŧ
    });
    return table;
}

namespace {

// The first key missing from `e`, as a readable fault; nullopt when both are there.
std::optional<std::string> missingKey(const CharacterEntry& e, int r, int c) {
    for (std::string_view key : {std::string_view("label"), std::string_view("char")}) {
        if (!e.field(key)) {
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
                checked.key = KeyCharacter{std::string(*e.field("label")), std::string(*e.field("char")),
                                           std::string(e.field("description").value_or(""))};
            }
            keys.push_back(std::move(checked));
            ++c;
        }
        rows.push_back(std::move(keys));
        ++r;
    }
    return rows;
}

}  // namespace ui
