// Writes a frame as a PNG file (straight, not premultiplied, RGBA).
#pragma once

#include <string>

#include "raster/bitmap.h"

namespace headless {

// False with `error` set when the bitmap is empty or the file cannot be written.
bool writePng(const raster::Bitmap& bitmap, const std::string& path, std::string& error);

}  // namespace headless
