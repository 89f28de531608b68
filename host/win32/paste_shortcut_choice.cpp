/*
 * Looks the focused window's class name up in a short list of terminals, and whatever is not
 * listed gets Ctrl+V.
 */
#include "paste_shortcut_choice.h"

#include <algorithm>
#include <array>

namespace {

// The top-level window classes of the terminals that read Ctrl+V as ^V.
constexpr std::array<std::string_view, 3> shiftInsertClasses = {"mintty", "PuTTY", "KiTTY"};

// Only A to Z change; bytes of multi-byte UTF-8 characters pass through untouched.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameClassName(std::string_view a, std::string_view b) {
    // Lengths must agree as well, so "mintty2" does not match "mintty".
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

}  // namespace

PasteShortcut pasteShortcutForWindowClass(std::string_view className) {
    for (const std::string_view terminal : shiftInsertClasses) {
        if (sameClassName(className, terminal)) return PasteShortcut::shiftInsert;
    }
    return PasteShortcut::controlV;
}
