// A method channel on the messenger: decodes calls with the standard encoding and hands the
// handler a one-shot MethodResult. The channel object may be discarded once the handler is
// installed: the handler stays registered on the messenger.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"

namespace messenger {

class MethodResult {
public:
    explicit MethodResult(std::unique_ptr<BinaryReply> reply);
    ~MethodResult();  // unanswered: "not implemented"
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;

    // Each returns false when the result was already answered.
    bool success(const codec::EncodableValue& value = codec::EncodableValue());
    bool error(const std::string& code, const std::string& message = std::string(),
               const codec::EncodableValue& details = codec::EncodableValue());
    bool notImplemented();

private:
    std::unique_ptr<BinaryReply> _reply;
};

using MethodCallHandler = std::function<void(const codec::MethodCall& call, std::unique_ptr<MethodResult> result)>;

class MethodChannel {
public:
    MethodChannel(Messenger& messenger, std::string name);
    // Installs the handler on the messenger. Bytes that do not decode as a method call are
    // answered with an error reply (code "bad-call") and the handler is not called.
    void setMethodCallHandler(MethodCallHandler handler);

private:
    Messenger& _messenger;
    std::string _name;
};

}  // namespace messenger
