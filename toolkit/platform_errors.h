// Typed failures of platform calls, thrown into the coroutine that awaited the call.
#pragma once

#include <stdexcept>
#include <string>

#include "codec/encodable_value.h"

namespace toolkit {

// The platform answered with an error reply (or with bytes that do not decode: code "bad-reply").
// what() reads "PlatformError(code, message, details)".
class PlatformError : public std::runtime_error {
public:
    PlatformError(std::string code, std::string message, codec::EncodableValue details = {});
    const std::string& code() const { return _code; }
    const std::string& message() const { return _message; }
    const codec::EncodableValue& details() const { return _details; }

private:
    std::string _code;
    std::string _message;
    codec::EncodableValue _details;
};

// The handler answered "not implemented" for the method.
// what() reads "NotImplementedError: method <m> on channel <c> is not implemented".
class NotImplementedError : public std::runtime_error {
public:
    NotImplementedError(std::string channel, std::string method);
    const std::string& channel() const { return _channel; }
    const std::string& method() const { return _method; }

protected:
    NotImplementedError(std::string channel, std::string method, const std::string& what);

private:
    std::string _channel;
    std::string _method;
};

// Nobody answered at all (no handler on the channel). A kind of NotImplementedError, so one catch
// handles both. what() reads "MissingPluginError: no implementation found for method <m> on channel <c>".
class MissingPluginError : public NotImplementedError {
public:
    MissingPluginError(std::string channel, std::string method);
};

}  // namespace toolkit
