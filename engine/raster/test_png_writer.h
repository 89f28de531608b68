// Test helper: writes a bitmap as PNG for a developer to look at. Test code only.
#pragma once

#include <string>

#include "raster/bitmap.h"

namespace raster::testing {

// Writes `bitmap` (un-premultiplied) to `path`; false when the file cannot be written.
bool writePng(const Bitmap& bitmap, const std::string& path);
// When DORVANEX_RASTER_DUMP_DIR is set, writes `bitmap` there as `<name>.png`.
void dumpIfRequested(const Bitmap& bitmap, const std::string& name);

}  // namespace raster::testing
