#include "dpi_change_placement.h"

#include <cstdlib>

#include "common/dpi_scale.h"
#include "window_control/work_area_fit.h"

namespace {

// The window was created truncated, and Windows scales client and frame each on its own, with
// its own rounding: a real suggestion can differ from ours by a pixel on each.
constexpr int sizeTolerance = 2;

bool overlapsAny(const common::PhysicalRect& rect, std::span<const common::PhysicalRect> areas) {
    for (const common::PhysicalRect& area : areas) {
        if (rect.left < area.right && area.left < rect.right && rect.top < area.bottom && area.top < rect.bottom) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<common::PhysicalRect> placementForDpiChange(const DpiChange& change,
                                                          std::span<const common::PhysicalRect> workAreas) {
    if (!dpi::isPlausibleDpi(change.messageDpi) || change.messageDpi != change.systemDpi ||
        change.messageDpi == change.currentDpi) {
        return std::nullopt;
    }
    const double fromScale = dpi::scaleForDpi(change.currentDpi);
    const double toScale = dpi::scaleForDpi(change.messageDpi);
    const int width = dpi::rescaledSide(change.window.width(), fromScale, toScale);
    const int height = dpi::rescaledSide(change.window.height(), fromScale, toScale);

    if (const auto& suggested = change.suggested) {
        const bool sized = std::abs(suggested->width() - width) <= sizeTolerance &&
                           std::abs(suggested->height() - height) <= sizeTolerance;
        if (sized && overlapsAny(*suggested, workAreas)) {
            return *suggested;
        }
    }
    const int centreX = change.window.left + change.window.width() / 2;
    const int centreY = change.window.top + change.window.height() / 2;
    const common::PhysicalRect centred =
        common::PhysicalRect::fromOriginAndSize(centreX - width / 2, centreY - height / 2, width, height);
    return plugins::fitIntoWorkArea(centred, {width, height}, workAreas, plugins::keyboardSizeAt(toScale));
}
