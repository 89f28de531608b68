// The keyboard geometry: fixed at 490 × 185, always on top, centred on the display under the
// pointer. The calls go as one sequence, each made once the one before is answered; a failure
// ends it and is thrown to the caller.
#pragma once

#include "toolkit/task.h"

namespace ui {

toolkit::Task<void> appliquerTailleClavier();

}  // namespace ui
