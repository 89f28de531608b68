#include "x11/changed_area.h"

#include <algorithm>
#include <cstring>

namespace x11 {

std::optional<PixelRect> changedArea(const raster::Bitmap& shown, const raster::Bitmap& next) {
    if (shown.width != next.width || shown.height != next.height ||
        shown.pixels.size() != next.pixels.size()) {
        return PixelRect{0, 0, next.width, next.height};
    }
    const int width = next.width;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    auto row = [width](const raster::Bitmap& bitmap, int y) { return bitmap.pixels.data() + std::size_t(y) * width; };
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < next.height; ++y) {
        if (std::memcmp(row(shown, y), row(next, y), rowBytes) != 0) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    if (top < 0) return std::nullopt;
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint32_t* a = row(shown, y);
        const std::uint32_t* b = row(next, y);
        for (int x = 0; x < left; ++x) {
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (a[x] != b[x]) {
                right = x;
                break;
            }
        }
    }
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace x11
