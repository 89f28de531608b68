// The system clipboard ("engine/clipboard" channel).
#pragma once

#include <string>

#include "toolkit/task.h"

namespace toolkit {

class Clipboard {
public:
    inline static const char* const channelName = "engine/clipboard";
    // Replaces the clipboard's content with `text` (plain text); completes once it is there.
    static Task<void> setText(std::string text);
};

}  // namespace toolkit
