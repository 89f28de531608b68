// The keyboard's whole vocabulary: 3 rows of 8 letters, capital and small side by side.
// Constant data compiled into the interface; every entry has a "label" (drawn on the key) and a
// "char" (put on the clipboard and named in the paste request), the same single code point, and
// may have a "description" and an "englishDescription": how a screen reader says the letter to a
// French-speaking user and to any other.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/spoken_texts/spoken_texts.h"

namespace ui {

struct CharacterEntry {
    // Kept as (key, value) pairs so a malformed entry (a key missing) can be represented and
    // reported rather than drawn as a blank key.
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    std::optional<std::string_view> field(std::string_view key) const;
};

using CharacterRow = std::vector<CharacterEntry>;

class CharacterTable {
public:
    static constexpr int rowCount = 3;
    static constexpr int columnCount = 8;

    // The keyboard's table.
    static const CharacterTable& standard();

    explicit CharacterTable(std::vector<CharacterRow> rows) : _rows(std::move(rows)) {}
    const std::vector<CharacterRow>& rows() const { return _rows; }

private:
    std::vector<CharacterRow> _rows;
};

// A key as the keyboard shows it, after the entry's fields were checked.
struct KeyCharacter {
    std::string label;
    std::string character;
    std::string description;         // empty when the entry gives none
    std::string englishDescription;  // likewise

    // The description for a user of `language`.
    const std::string& descriptionIn(InterfaceLanguage language) const {
        return language == InterfaceLanguage::english ? englishDescription : description;
    }
};

// Every entry as the keyboard shows it, in table order: a key whose entry lacks "label" or "char"
// keeps its place and carries the fault, so the keyboard can show it as broken rather than blank.
struct CheckedKey {
    KeyCharacter key;                  // empty strings when faulty
    std::optional<std::string> fault;  // e.g. "entry 2.5 has no \"char\""
};
std::vector<std::vector<CheckedKey>> checkEachEntry(const CharacterTable& table);

}  // namespace ui
