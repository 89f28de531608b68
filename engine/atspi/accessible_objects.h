// The ATK objects the accessibility bridge serves: the application, its one frame (the keyboard's
// top-level window) and a node object per entry of the accessibility tree. They live on the
// bridge's thread only and read what they answer from the AccessibleWindowModel.
#pragma once

#include <atk/atk.h>

#include <cstddef>

#include "atspi/accessible_window_model.h"

namespace atspi {

// The application root (role application), whose one child is `frame`. Owns a reference to it.
AtkObject* newApplicationObject(AccessibleWindowModel& model, AtkObject* frame);
// The frame (role frame) of the keyboard's window; its children are set with setFrameChildren.
AtkObject* newFrameObject(AccessibleWindowModel& model);
// The object for node `index` of the model's tree, child of `frame`.
AtkObject* newNodeObject(AccessibleWindowModel& model, AtkObject* frame, std::size_t index);

// The frame's children, in order; the frame takes a reference to each and drops the previous ones.
void setFrameChildren(AtkObject* frame, AtkObject* const* children, std::size_t count);
// A node object whose node has gone: it answers as defunct from now on.
void markNodeDefunct(AtkObject* node);

}  // namespace atspi
