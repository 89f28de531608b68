/*
 * Turns loosely typed call arguments into checked C++ values. The single-value readers look up one
 * key and test the type held there; the size and point readers build on numberArgument and add the
 * range checks. A compound value is read whole or not at all: one bad half makes the result
 * nullopt.
 */
#include "method_arguments.h"

#include <cmath>

namespace plugins {

using common::LogicalPoint;
using common::LogicalSize;

std::optional<bool> boolArgument(const codec::EncodableValue& arguments, const char* key) {
    const codec::EncodableValue* value = arguments.find(key);
    if (!value || !value->is<bool>()) return std::nullopt;
    return *value->get<bool>();
}

std::optional<std::string> stringArgument(const codec::EncodableValue& arguments, const char* key) {
    const codec::EncodableValue* value = arguments.find(key);
    if (!value || !value->is<std::string>()) return std::nullopt;
    return *value->get<std::string>();
}

std::optional<std::int64_t> integerArgument(const codec::EncodableValue& arguments, const char* key) {
    const codec::EncodableValue* value = arguments.find(key);
    if (!value) return std::nullopt;
    // The codec keeps the two integer widths as separate types, so both are tried; the smaller
    // widens without loss.
    if (const auto* small = value->get<std::int32_t>()) return *small;
    if (const auto* large = value->get<std::int64_t>()) return *large;
    return std::nullopt;
}

std::optional<double> numberArgument(const codec::EncodableValue& arguments, const char* key) {
    const codec::EncodableValue* value = arguments.find(key);
    if (!value) return std::nullopt;
    double number = 0;
    if (const auto* d = value->get<double>()) number = *d;
    else if (const auto* small = value->get<std::int32_t>()) number = *small;
    else if (const auto* large = value->get<std::int64_t>()) number = static_cast<double>(*large);
    else return std::nullopt;
    // NaN has to stop here: it compares false with every bound, so the range checks in
    // sizeArgument and pointArgument would let it through.
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<LogicalSize> sizeArgument(const codec::EncodableValue& arguments) {
    const std::optional<double> width = numberArgument(arguments, "width");
    const std::optional<double> height = numberArgument(arguments, "height");
    if (!width || !height || *width < 0 || *height < 0) return std::nullopt;
    // Beyond this no window exists; refusing it keeps the conversion to int defined.
    constexpr double largest = 1e6;
    // The bound itself is allowed: 1000000 passes, 1000001 does not.
    if (*width > largest || *height > largest) return std::nullopt;
    return LogicalSize{*width, *height};
}

std::optional<LogicalPoint> pointArgument(const codec::EncodableValue& arguments) {
    const std::optional<double> x = numberArgument(arguments, "x");
    const std::optional<double> y = numberArgument(arguments, "y");
    constexpr double largest = 1e6;
    // The bound applies to the distance from zero, so x = -1920 passes and x = -1000001 is
    // refused.
    if (!x || !y || std::fabs(*x) > largest || std::fabs(*y) > largest) return std::nullopt;
    return LogicalPoint{*x, *y};
}

}  // namespace plugins
