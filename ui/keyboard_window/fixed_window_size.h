// Changing the size of the window that the user may not resize: open the limits, move them in the
// order that never lets the minimum exceed the maximum, and set the size. The caller closes the
// limits again with setResizable(false), after whatever else it does at the new size.
#pragma once

#include "toolkit/geometry.h"
#include "toolkit/task.h"

namespace ui {

enum class SizeChange {
    grow,    // the maximum rises before the minimum
    shrink,  // the minimum drops before the maximum
};

// resizable → the two limits in the order of `change` → size; each call awaited in turn, and a
// failure ends the sequence and is thrown to the caller.
toolkit::Task<void> resizeFixedWindow(toolkit::Size size, SizeChange change);

}  // namespace ui
