// The keyboard geometry: fixed at 490 × 185, always on top, centred on the display under the
// pointer. Each call is awaited in turn; a failure ends the sequence and is thrown to the caller.
#pragma once

#include "toolkit/task.h"

namespace ui {

toolkit::Task<void> appliquerTailleClavier();

}  // namespace ui
