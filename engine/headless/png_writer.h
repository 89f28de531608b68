// Writes a frame as a PNG file (straight, not premultiplied, RGBA).
#pragma once

#include <string>

#include "common/result.h"
#include "raster/bitmap.h"

namespace headless {

// Fails when the bitmap is empty or the file cannot be written.
common::Result<void, std::string> writePng(const raster::Bitmap& bitmap, const std::string& path);

}  // namespace headless
