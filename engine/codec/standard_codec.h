// The standard method-call encoding: values, method calls and the three kinds of reply.
// Decoding takes bytes from outside the process: it never reads out of bounds, never
// allocates more than the input can justify, and rejects malformed input with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/encodable_value.h"
#include "common/result.h"

namespace codec {

// Lists and maps nest at most this deep in decoded input; deeper input is refused, which also
// bounds the decoder's recursion. (The encoder does not check: values built in code are trusted.)
inline constexpr std::size_t maxNestingDepth = 64;

// Why a decode failed; `message` says what was wrong and where, e.g. "truncated string at offset 7".
struct DecodeError {
    std::string message;
};

template <class T>
using DecodeResult = common::Result<T, DecodeError>;

struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

// A reply as the caller sees it.
struct MethodReply {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    EncodableValue result;     // success
    std::string errorCode;     // error
    std::string errorMessage;  // error (may be empty)
    EncodableValue errorDetails;
};

// Values.
ByteArray encodeValue(const EncodableValue& value);
DecodeResult<EncodableValue> decodeValue(const std::uint8_t* data, std::size_t size);

// A method call: the method name followed by one argument value.
ByteArray encodeMethodCall(const MethodCall& call);
DecodeResult<MethodCall> decodeMethodCall(const std::uint8_t* data, std::size_t size);

// Replies. "Not implemented" is the empty reply (zero bytes).
ByteArray encodeSuccessReply(const EncodableValue& result);
ByteArray encodeErrorReply(const std::string& code, const std::string& message, const EncodableValue& details);
DecodeResult<MethodReply> decodeReply(const std::uint8_t* data, std::size_t size);

}  // namespace codec
