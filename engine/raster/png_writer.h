// Writes a bitmap as a PNG file (straight, not premultiplied, RGBA): the docs' screenshots and
// the images a developer asks the pixel tests for.
#pragma once

#include <string>

#include "raster/bitmap.h"

namespace raster {

// False with `error` set when the bitmap holds no consistent frame or the file cannot be written.
bool writePng(const Bitmap& bitmap, const std::string& path, std::string& error);

}  // namespace raster
