// libFuzzer target for the decoders of outside bytes. Whatever decodes must re-encode to bytes
// that decode to the same thing; values are compared through their canonical encoding so that
// NaN and -0.0 compare exactly.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "codec/standard_codec.h"

namespace {

// Aborting is how a broken rule reaches libFuzzer: it treats the abort as a crash and keeps the
// input that caused it. Because the function never returns, the checks below can dereference a
// result right after testing it.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "standard_codec_fuzzer: %s\n", what);
    std::abort();
}

void checkValue(const std::uint8_t* data, std::size_t size) {
    const auto decoded = codec::decodeValue(data, size);
    if (!decoded.ok()) {
        if (decoded.error().message.empty()) fail("value rejected without a reason");
        return;
    }
    const auto bytes = codec::encodeValue(*decoded);
    // The encoding is canonical: accepted bytes re-encode to themselves.
    if (!std::equal(bytes.begin(), bytes.end(), data, data + size)) fail("value re-encodes differently");
    const auto again = codec::decodeValue(bytes.data(), bytes.size());
    // The `||` order matters: `*again` is read only once the second decode is known to have
    // succeeded.
    if (!again.ok() || codec::encodeValue(*again) != bytes) fail("re-encoded value does not decode the same");
}

// Follows checkValue's steps for a name plus one argument. The name compares directly as a string,
// while the arguments go through their encoding.
void checkMethodCall(const std::uint8_t* data, std::size_t size) {
    const auto decoded = codec::decodeMethodCall(data, size);
    if (!decoded.ok()) {
        if (decoded.error().message.empty()) fail("method call rejected without a reason");
        return;
    }
    const auto bytes = codec::encodeMethodCall(*decoded);
    if (!std::equal(bytes.begin(), bytes.end(), data, data + size)) fail("method call re-encodes differently");
    const auto again = codec::decodeMethodCall(bytes.data(), bytes.size());
    if (!again.ok() || again->method != decoded->method ||
        codec::encodeValue(again->arguments) != codec::encodeValue(decoded->arguments)) {
        fail("re-encoded method call does not decode the same");
    }
}

// Unlike the two checks above, this one does not compare the re-encoded bytes with the input,
// because an absent error message has two accepted spellings. {1, 6, 1, 'x', 6, 0, 0} carries an
// empty string, yet encodeErrorReply writes an empty message as null, giving {1, 6, 1, 'x', 0, 0}.
// So the decoded fields are compared instead.
void checkReply(const std::uint8_t* data, std::size_t size) {
    const auto decoded = codec::decodeReply(data, size);
    if (!decoded.ok()) {
        if (decoded.error().message.empty()) fail("reply rejected without a reason");
        return;
    }
    const codec::MethodReply& reply = *decoded;
    // Stays empty for notImplemented, which is exactly that kind's encoding, so the decode below
    // covers all three kinds.
    codec::ByteArray bytes;
    switch (reply.kind) {
        case codec::MethodReply::Kind::success:
            bytes = codec::encodeSuccessReply(reply.result);
            break;
        case codec::MethodReply::Kind::error:
            bytes = codec::encodeErrorReply(reply.errorCode, reply.errorMessage, reply.errorDetails);
            break;
        case codec::MethodReply::Kind::notImplemented:
            if (size != 0) fail("non-empty reply decoded as not implemented");
            break;
    }
    const auto again = codec::decodeReply(bytes.data(), bytes.size());
    if (!again.ok()) fail("re-encoded reply does not decode");
    const codec::MethodReply& other = *again;
    // Fields the kind does not use are compared too, so both decodes must leave the same contents
    // in them.
    if (other.kind != reply.kind || other.errorCode != reply.errorCode || other.errorMessage != reply.errorMessage ||
        codec::encodeValue(other.result) != codec::encodeValue(reply.result) ||
        codec::encodeValue(other.errorDetails) != codec::encodeValue(reply.errorDetails)) {
        fail("re-encoded reply decodes differently");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nothing in the input says which decoder it is meant for, so all three get the whole of it.
    // Input that one accepts also tests how the others refuse it.
    checkValue(data, size);
    checkMethodCall(data, size);
    checkReply(data, size);
    return 0;
}
