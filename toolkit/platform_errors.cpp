/*
 * Builds the message text of each platform failure and keeps its parts for callers that inspect
 * them. Both "not implemented" kinds go through one protected constructor that takes the finished
 * text.
 */
#include "toolkit/platform_errors.h"

namespace toolkit {

// The base class is initialised before the members, so the text is built before the arguments are
// moved from.
PlatformError::PlatformError(std::string code, std::string message, codec::EncodableValue details)
    : std::runtime_error("PlatformError(" + code + ", " + message + ", " + codec::toDebugString(details) + ")"),
      _code(std::move(code)),
      _message(std::move(message)),
      _details(std::move(details)) {}

NotImplementedError::NotImplementedError(std::string channel, std::string method)
    : NotImplementedError(channel, method,
                          "NotImplementedError: method " + method + " on channel " + channel + " is not implemented") {}

NotImplementedError::NotImplementedError(std::string channel, std::string method, const std::string& what)
    : std::runtime_error(what), _channel(std::move(channel)), _method(std::move(method)) {}

MissingPluginError::MissingPluginError(std::string channel, std::string method)
    : NotImplementedError(
          channel, method,
          "MissingPluginError: no implementation found for method " + method + " on channel " + channel) {}

}  // namespace toolkit
