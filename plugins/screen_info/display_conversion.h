// Turns what Win32 reports about a monitor (physical pixels and a DPI) into the display value
// of the "screen_info" channel (logical pixels of that monitor's scale, a DPI of 0 counting as
// 96). Pure: no Win32 calls.
#pragma once

#include "codec/encodable_value.h"
#include "monitor_description.h"

namespace plugins {

// {"id", "x", "y", "width", "height", "visibleX", "visibleY", "visibleWidth", "visibleHeight",
//  "scaleFactor"}, every coordinate divided by the scale.
codec::EncodableValue displayToValue(const MonitorDescription& monitor);

// {"x", "y"} of a physical point, divided by the scale of the monitor that holds it.
codec::EncodableValue pointToValue(common::PhysicalPoint point, unsigned dpi);

}  // namespace plugins
