// Which keys paste in the window that has the focus. Most Windows programs paste with Ctrl+V;
// the terminals that pass Ctrl+V on to the program in them as a control character (mintty,
// PuTTY, KiTTY) paste with Shift+Insert.
#pragma once

#include <string_view>

enum class PasteShortcut { controlV, shiftInsert };

// By the focused window's class name (as GetClassName gives it, UTF-8); class names are
// compared as Windows does, without regard to case.
PasteShortcut pasteShortcutForWindowClass(std::string_view className);
