// Which part of a frame differs from the one shown before it, so that only that rectangle
// travels to the X server. Pure.
#pragma once

#include <optional>

#include "raster/bitmap.h"

namespace x11 {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest rectangle holding every pixel that differs between `shown` and `next`; the whole
// of `next` when the sizes differ; nullopt when nothing changed.
std::optional<PixelRect> changedArea(const raster::Bitmap& shown, const raster::Bitmap& next);

}  // namespace x11
