// Reads the arguments of a "window_control" call: a map with string keys. Each reader returns
// nullopt when the key is missing or holds the wrong type, which the channel answers with
// "bad-arguments". Pure: no platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codec/encodable_value.h"
#include "window_geometry.h"

namespace plugins {

std::optional<bool> boolArgument(const codec::EncodableValue& arguments, const char* key);
std::optional<std::string> stringArgument(const codec::EncodableValue& arguments, const char* key);
// A 32- or 64-bit integer.
std::optional<std::int64_t> integerArgument(const codec::EncodableValue& arguments, const char* key);
// A finite number: a double, or an integer that a client sent for a whole value.
std::optional<double> numberArgument(const codec::EncodableValue& arguments, const char* key);

// {"width", "height"}: finite and not negative.
std::optional<common::LogicalSize> sizeArgument(const codec::EncodableValue& arguments);
// {"x", "y"}: finite (negative is a monitor left of or above the primary one).
std::optional<common::LogicalPoint> pointArgument(const codec::EncodableValue& arguments);

}  // namespace plugins
