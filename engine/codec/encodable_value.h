// A value of the standard method-call encoding: null, bool, 32/64-bit integers, double,
// UTF-8 string, byte array, list, and map (keys of any value type, insertion order kept).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace codec {

struct EncodableValue;
using EncodableList = std::vector<EncodableValue>;
// A map keeps its entries in the order they were written; lookups are linear (maps here are tiny).
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;
using ByteArray = std::vector<std::uint8_t>;

struct EncodableValue {
    using Variant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, ByteArray,
                                 EncodableList, EncodableMap>;
    Variant value;

    EncodableValue() = default;
    EncodableValue(std::nullptr_t) {}
    EncodableValue(bool v) : value(v) {}
    EncodableValue(std::int32_t v) : value(v) {}
    EncodableValue(std::int64_t v) : value(v) {}
    EncodableValue(double v) : value(v) {}
    EncodableValue(const char* v) : value(std::string(v)) {}
    EncodableValue(std::string v) : value(std::move(v)) {}
    EncodableValue(ByteArray v) : value(std::move(v)) {}
    EncodableValue(EncodableList v) : value(std::move(v)) {}
    EncodableValue(EncodableMap v) : value(std::move(v)) {}

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&value);
    }
    template <class T>
    T* get() {
        return std::get_if<T>(&value);
    }

    // Looks up `key` (a string key) in a map value; nullptr when this is not a map or the key is absent.
    const EncodableValue* find(const std::string& key) const;

    friend bool operator==(const EncodableValue& a, const EncodableValue& b) { return a.value == b.value; }
    friend bool operator!=(const EncodableValue& a, const EncodableValue& b) { return !(a == b); }
};

// A short readable form for logs and test failures, e.g. {"isMac": false, "char": "ɓ"}.
std::string toDebugString(const EncodableValue& value);

}  // namespace codec
