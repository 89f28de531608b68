#include "dpi_change_placement.h"

#include <cstdlib>

#include "common/dpi_scale.h"
#include "window_control/work_area_fit.h"

namespace {

// The window was created truncated, and Windows scales client and frame each on its own, with
// its own rounding: a real suggestion can differ from ours by a pixel on each.
constexpr long sizeTolerance = 2;

bool overlapsAny(const plugins::PhysicalRect& rect, std::span<const plugins::PhysicalRect> areas) {
    for (const plugins::PhysicalRect& area : areas) {
        if (rect.left < area.right && area.left < rect.right && rect.top < area.bottom && area.top < rect.bottom) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<plugins::PhysicalRect> placementForDpiChange(const DpiChange& change,
                                                           std::span<const plugins::PhysicalRect> workAreas) {
    if (change.messageDpi == 0 || change.messageDpi != change.systemDpi || change.messageDpi == change.currentDpi) {
        return std::nullopt;
    }
    const double fromScale = dpi::scaleForDpi(change.currentDpi);
    const double toScale = dpi::scaleForDpi(change.messageDpi);
    const long width = dpi::rescaledSide(change.window.width(), fromScale, toScale);
    const long height = dpi::rescaledSide(change.window.height(), fromScale, toScale);

    if (const auto& suggested = change.suggested) {
        const bool sized = std::labs(suggested->width() - width) <= sizeTolerance &&
                           std::labs(suggested->height() - height) <= sizeTolerance;
        if (sized && overlapsAny(*suggested, workAreas)) {
            return *suggested;
        }
    }
    const long centreX = change.window.left + change.window.width() / 2;
    const long centreY = change.window.top + change.window.height() / 2;
    const long left = centreX - width / 2;
    const long top = centreY - height / 2;
    const plugins::PhysicalRect centred{left, top, left + width, top + height};
    return plugins::fitIntoWorkArea(centred, {static_cast<int>(width), static_cast<int>(height)}, workAreas);
}
