#include "display_conversion.h"

namespace plugins {

double scaleForDpi(unsigned dpi) { return dpi == 0 ? 1.0 : static_cast<double>(dpi) / 96.0; }

codec::EncodableValue displayToValue(const MonitorDescription& monitor) {
    const double scale = scaleForDpi(monitor.dpi);
    auto logical = [scale](long value) { return codec::EncodableValue(static_cast<double>(value) / scale); };
    return codec::EncodableValue(codec::EncodableMap{
        {"id", monitor.id},
        {"x", logical(monitor.bounds.left)},
        {"y", logical(monitor.bounds.top)},
        {"width", logical(monitor.bounds.right - monitor.bounds.left)},
        {"height", logical(monitor.bounds.bottom - monitor.bounds.top)},
        {"visibleX", logical(monitor.work.left)},
        {"visibleY", logical(monitor.work.top)},
        {"visibleWidth", logical(monitor.work.right - monitor.work.left)},
        {"visibleHeight", logical(monitor.work.bottom - monitor.work.top)},
        {"scaleFactor", scale},
    });
}

codec::EncodableValue pointToValue(long x, long y, unsigned dpi) {
    const double scale = scaleForDpi(dpi);
    return codec::EncodableValue(codec::EncodableMap{
        {"x", static_cast<double>(x) / scale},
        {"y", static_cast<double>(y) / scale},
    });
}

}  // namespace plugins
