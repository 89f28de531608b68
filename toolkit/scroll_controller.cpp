#include "toolkit/scroll_controller.h"

#include <algorithm>

#include "toolkit/binding.h"

namespace toolkit {

bool ScrollController::scrollTo(double offset) {
    const double clamped = std::clamp(offset, 0.0, _maxOffset);
    if (clamped == _offset) return false;
    _offset = clamped;
    Binding::instance().markNeedsLayout();
    return true;
}

void ScrollController::setExtents(double viewport, double content) {
    _viewport = std::max(0.0, viewport);
    _content = std::max(0.0, content);
    _maxOffset = std::max(0.0, _content - _viewport);
    _offset = std::clamp(_offset, 0.0, _maxOffset);
}

}  // namespace toolkit
