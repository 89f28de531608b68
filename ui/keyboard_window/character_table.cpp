#include "ui/keyboard_window/character_table.h"

namespace ui {

namespace {

CharacterEntry entry(std::string_view letter) {
    return CharacterEntry{{{"label", letter}, {"char", letter}}};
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
        {entry("\u0181"), entry("\u0253"), entry("\u018A"), entry("\u0257"),   // Ɓ ɓ Ɗ ɗ
         entry("\u00C0"), entry("\u00E0"), entry("\u00D1"), entry("\u00F1")},  // À à Ñ ñ
        {entry("\u014A"), entry("\u014B"), entry("\u00C3"), entry("\u00E3"),   // Ŋ ŋ Ã ã
         entry("\u01B3"), entry("\u01B4"), entry("\u00C9"), entry("\u00E9")},  // Ƴ ƴ É é
        {entry("\u00CB"), entry("\u00EB"), entry("\u00D3"), entry("\u00F3"),   // Ë ë Ó ó
         entry("\u015C"), entry("\u015D"), entry("\u0166"), entry("\u0167")},  // Ŝ ŝ Ŧ ŧ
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
            if (!checked.fault) checked.key = KeyCharacter{std::string(*e.field("label")), std::string(*e.field("char"))};
            keys.push_back(std::move(checked));
            ++c;
        }
        rows.push_back(std::move(keys));
        ++r;
    }
    return rows;
}

}  // namespace ui
