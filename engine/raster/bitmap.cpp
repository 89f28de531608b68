#include "raster/bitmap.h"

namespace raster {

void Bitmap::resize(int w, int h, std::uint32_t fill) {
    // A negative size is a caller's mistake; an empty bitmap is the safe reading of it.
    width = w > 0 && h > 0 ? w : 0;
    height = w > 0 && h > 0 ? h : 0;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

}  // namespace raster
