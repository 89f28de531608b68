// The interface's one screen: the title bar above either the grid of keys or the help panel.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/geometry.h"
#include "toolkit/stateful_widget.h"
#include "ui/keyboard_window/character_table.h"

namespace ui {

class KeyboardWindow final : public toolkit::StatefulWidget {
public:
    static constexpr std::uint32_t background = 0xFF757575;
    // The key grid's margins.
    static constexpr double gridLeft = 10;
    static constexpr double gridTop = 6;
    static constexpr double gridRight = 10;
    static constexpr double gridBottom = 10;
    static constexpr toolkit::Size keyboardSize{490, 185};
    static constexpr toolkit::Size helpSize{520, 640};
    // How an entry that lacks "label" or "char" is drawn: a red key with "!" that inserts nothing.
    static constexpr std::uint32_t faultyKeyFill = 0xFFC0392B;
    static constexpr const char* faultyKeyLabel = "!";

    // `table` must outlive the widget (the standard table is static).
    explicit KeyboardWindow(const CharacterTable& table = CharacterTable::standard(),
                            InterfaceLanguage language = InterfaceLanguage::french)
        : table(&table), language(language) {}

    const CharacterTable* table;
    InterfaceLanguage language;  // what assistive technology is told in

    std::unique_ptr<toolkit::StateBase> createState() const override;
};

}  // namespace ui
