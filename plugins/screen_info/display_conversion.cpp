#include "display_conversion.h"

#include "common/dpi_scale.h"

namespace plugins {
namespace {

codec::EncodableValue logical(int physical, double scale) {
    return codec::EncodableValue(dpi::toLogicalPixels(static_cast<double>(physical), scale));
}

}  // namespace

codec::EncodableValue displayToValue(const MonitorDescription& monitor) {
    const double scale = dpi::scaleForDpi(monitor.dpi);
    return codec::EncodableValue(codec::EncodableMap{
        {"id", monitor.id},
        {"x", logical(monitor.bounds.left, scale)},
        {"y", logical(monitor.bounds.top, scale)},
        {"width", logical(monitor.bounds.width(), scale)},
        {"height", logical(monitor.bounds.height(), scale)},
        {"visibleX", logical(monitor.work.left, scale)},
        {"visibleY", logical(monitor.work.top, scale)},
        {"visibleWidth", logical(monitor.work.width(), scale)},
        {"visibleHeight", logical(monitor.work.height(), scale)},
        {"scaleFactor", scale},
    });
}

codec::EncodableValue pointToValue(common::PhysicalPoint point, unsigned dpi) {
    const double scale = dpi::scaleForDpi(dpi);
    return codec::EncodableValue(codec::EncodableMap{{"x", logical(point.x, scale)}, {"y", logical(point.y, scale)}});
}

}  // namespace plugins
