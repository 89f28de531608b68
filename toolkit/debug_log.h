// One line of debug output through the engine (stderr when no binding exists).
#pragma once

#include <string_view>

namespace toolkit {

void debugLog(std::string_view text);

}  // namespace toolkit
