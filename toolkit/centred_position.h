// Where a window of `windowSize` stands when centred on the display under the pointer.
#pragma once

#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/screen_info.h"

namespace toolkit {

// The display is the first of `displays` whose rectangle (its visible-area origin with the
// display's full width and height) contains `pointer`, else `primary`. On each axis the position
// is visible start + visible extent / 2 - window extent / 2.
Offset centredPosition(const std::vector<Display>& displays, const Display& primary, Offset pointer, Size windowSize);

}  // namespace toolkit
