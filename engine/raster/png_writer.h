// Writes a bitmap as a PNG file (straight, not premultiplied, RGBA): the docs' screenshots and
// the images a developer asks the pixel tests for.
#pragma once

#include <string>

#include "common/result.h"
#include "raster/bitmap.h"

namespace raster {

// Fails with the reason when the bitmap holds no consistent frame or the file cannot be written.
common::Result<void, std::string> writePng(const Bitmap& bitmap, const std::string& path);

}  // namespace raster
