// The desktop's high-contrast colours, as the host reads them (Windows' high-contrast mode, a
// high-contrast theme on Linux): the interface draws with these instead of its own while the
// user asks for high contrast. Binding::highContrast() holds them; a change rebuilds every widget.
#pragma once

#include "toolkit/color.h"

namespace toolkit {

struct SystemColors {
    Color window;      // the background of windows and text
    Color windowText;  // text on window
    Color buttonFace;
    Color buttonText;  // text on buttonFace
    Color highlight;   // what is chosen or under the pointer
    Color highlightText;
    friend bool operator==(const SystemColors&, const SystemColors&) = default;
};

}  // namespace toolkit
