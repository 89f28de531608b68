// The client side of a named channel: sends a method call in the standard encoding and awaits the
// reply. Success yields the result value; an error reply throws PlatformError; "not implemented"
// throws NotImplementedError, and no answer at all MissingPluginError; a reply that does not
// decode throws PlatformError with code "bad-reply".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/encodable_value.h"
#include "toolkit/task.h"

namespace toolkit {

// A map of string keys to values, in the given order: methodArguments({{"isMac", false}, {"char", c}}).
codec::EncodableValue methodArguments(std::initializer_list<std::pair<std::string, codec::EncodableValue>> entries);

// What `method`'s reply on `channel` gives its caller, as invokeMethod does: the success value,
// or the typed error above thrown. `reply` is nullopt when nobody answered.
codec::EncodableValue methodResult(const std::string& channel, const std::string& method,
                                   const std::optional<std::vector<std::uint8_t>>& reply);

class MethodChannel {
public:
    explicit MethodChannel(std::string name);
    const std::string& name() const { return _name; }

    // Needs an initialised Binding when the task runs.
    Task<codec::EncodableValue> invokeMethod(std::string method, codec::EncodableValue arguments = {}) const;

private:
    std::string _name;
};

}  // namespace toolkit
