// Changing the size of the window that the user may not resize: open the limits, move them in the
// order that never lets the minimum exceed the maximum, and set the size. The caller closes the
// limits again with setResizable(false), after whatever else it does at the new size.
#pragma once

#include "toolkit/call_sequence.h"
#include "toolkit/geometry.h"
#include "toolkit/task.h"

namespace ui {

enum class SizeChange {
    grow,    // the maximum rises before the minimum
    shrink,  // the minimum drops before the maximum
};

// resizable → the two limits in the order of `change` → size, as one sequence (each call made once
// the one before is answered); a failure ends it and is thrown to the caller.
toolkit::Task<void> resizeFixedWindow(toolkit::Size size, SizeChange change);
// The same calls added to `calls`, made when it runs.
void resizeFixedWindow(toolkit::CallSequence& calls, toolkit::Size size, SizeChange change);

}  // namespace ui
