// One "window_control" call being answered: its arguments, the readers of the setters'
// arguments, and its reply.
#pragma once

#include <optional>
#include <string>

#include "codec/encodable_value.h"
#include "common/result.h"
#include "messenger/method_channel.h"
#include "method_arguments.h"

namespace plugins {

class CallReply {
public:
    CallReply(const codec::MethodCall& call, messenger::MethodResult& result) : _call(call), _result(result) {}

    const codec::EncodableValue& arguments() const { return _call.arguments; }
    void succeed(const codec::EncodableValue& value = codec::EncodableValue()) { _result.success(value); }
    void fail(const std::string& message) { _result.error("failed", message); }
    // Answers with the outcome of a step that may fail.
    void finish(const common::Result<void, std::string>& step) { step ? succeed() : fail(step.error()); }
    void badArguments(const char* expected) {
        _result.error("bad-arguments",
                      _call.method + " expects " + expected + ", got " + codec::toDebugString(_call.arguments));
    }

    // The argument readers of the setters: a value, or nullopt once answered "bad-arguments".
    std::optional<bool> flag() {
        const std::optional<bool> value = boolArgument(_call.arguments, "value");
        if (!value) badArguments("{\"value\": bool}");
        return value;
    }
    std::optional<common::LogicalSize> size() {
        const std::optional<common::LogicalSize> size = sizeArgument(_call.arguments);
        if (!size) badArguments("{\"width\": double, \"height\": double}, not negative");
        return size;
    }

private:
    const codec::MethodCall& _call;
    messenger::MethodResult& _result;
};

}  // namespace plugins
