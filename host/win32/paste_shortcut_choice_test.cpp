/*
 * Checks the choice of paste keys by class name: exact names, other letter case, near misses, an
 * empty name and a non-ASCII one.
 */
#include "paste_shortcut_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PasteShortcutChoiceTest, TerminalsThatReadCtrlVAsAControlCharacterGetShiftInsert) {
    // The last name is split into two literals because d is a hex digit and would otherwise be
    // read as part of the escape before it.
    const struct {
        std::string className;
        PasteShortcut shortcut;
    } cases[] = {
        {"mintty", PasteShortcut::shiftInsert},
        {"PuTTY", PasteShortcut::shiftInsert},
        {"KiTTY", PasteShortcut::shiftInsert},
        {"MINTTY", PasteShortcut::shiftInsert},  // Windows compares class names without case
        {"putty", PasteShortcut::shiftInsert},
        {"Notepad", PasteShortcut::controlV},
        {"DorvanexFixtureEditor", PasteShortcut::controlV},
        {"ConsoleWindowClass", PasteShortcut::controlV},
        {"PuTTYConfigBox", PasteShortcut::controlV},  // PuTTY's settings dialog pastes as usual
        {"mintty2", PasteShortcut::controlV},
        {"mintt", PasteShortcut::controlV},
        {"", PasteShortcut::controlV},  // no foreground window
        {"\xc3\x89"
         "diteur",
         PasteShortcut::controlV},
    };
    for (const auto& c : cases) {
        // The class name labels a failing row, so the table needs no separate name column.
        SCOPED_TRACE(c.className);
        EXPECT_EQ(pasteShortcutForWindowClass(c.className), c.shortcut);
    }
}

}  // namespace
