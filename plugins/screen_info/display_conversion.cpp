#include "display_conversion.h"

#include "common/dpi_scale.h"

namespace plugins {
namespace {

codec::EncodableValue logical(long physical, double scale) {
    return codec::EncodableValue(dpi::toLogicalPixels(static_cast<double>(physical), scale));
}

}  // namespace

codec::EncodableValue displayToValue(const MonitorDescription& monitor) {
    const double scale = dpi::scaleForDpi(monitor.dpi);
    return codec::EncodableValue(codec::EncodableMap{
        {"id", monitor.id},
        {"x", logical(monitor.bounds.left, scale)},
        {"y", logical(monitor.bounds.top, scale)},
        {"width", logical(monitor.bounds.right - monitor.bounds.left, scale)},
        {"height", logical(monitor.bounds.bottom - monitor.bounds.top, scale)},
        {"visibleX", logical(monitor.work.left, scale)},
        {"visibleY", logical(monitor.work.top, scale)},
        {"visibleWidth", logical(monitor.work.right - monitor.work.left, scale)},
        {"visibleHeight", logical(monitor.work.bottom - monitor.work.top, scale)},
        {"scaleFactor", scale},
    });
}

codec::EncodableValue pointToValue(long x, long y, unsigned dpi) {
    const double scale = dpi::scaleForDpi(dpi);
    return codec::EncodableValue(codec::EncodableMap{{"x", logical(x, scale)}, {"y", logical(y, scale)}});
}

}  // namespace plugins
