/*
 * Tests the codec in two ways: values go out through the encoder and back through the decoder, and
 * handwritten byte arrays fix the wire format and the refusals. The literal bytes are needed
 * because a round trip alone would still pass if both directions changed together. Tables of named
 * cases drive the larger tests, with SCOPED_TRACE putting the case name into a failure. Rejections
 * are matched on part of the message, so the wording and offsets of decode errors are part of what
 * is tested.
 */
#include "codec/standard_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace codec {
namespace {

using Bytes = ByteArray;

// Compares through the canonical encoding, so NaN payloads and the sign of zero count too.
void expectSameValue(const EncodableValue& expected, const EncodableValue& actual) {
    EXPECT_EQ(encodeValue(expected), encodeValue(actual))
        << "expected " << toDebugString(expected) << ", got " << toDebugString(actual);
}

// Wraps an int32 in `depth` single-element lists, innermost first; a depth of 0 gives the bare
// int32. Each level adds two bytes, so nested(64) encodes as 64 pairs {8, 1} followed by the five
// bytes of the int32.
EncodableValue nested(int depth) {
    EncodableValue v = EncodableValue(std::int32_t{7});
    for (int i = 0; i < depth; ++i) v = EncodableValue(EncodableList{v});
    return v;
}

struct RoundTripCase {
    const char* name;
    EncodableValue value;
};

// Covers each value type at its edges: integer limits, special doubles, multi-byte and NUL-holding
// strings, and empty containers. The last case sits exactly at maxNestingDepth, and
// MalformedValuesAreRejectedWithTheirReason tests one level more, so the two together fix the
// limit.
TEST(StandardCodecTest, EveryKindOfValueRoundTrips) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const RoundTripCase cases[] = {
        {"null", EncodableValue()},
        {"true", EncodableValue(true)},
        {"false", EncodableValue(false)},
        {"int32 zero", EncodableValue(std::int32_t{0})},
        {"int32 min", EncodableValue(std::numeric_limits<std::int32_t>::min())},
        {"int32 max", EncodableValue(std::numeric_limits<std::int32_t>::max())},
        {"int32 -1", EncodableValue(std::int32_t{-1})},
        {"int64 min", EncodableValue(std::numeric_limits<std::int64_t>::min())},
        {"int64 max", EncodableValue(std::numeric_limits<std::int64_t>::max())},
        {"int64 small", EncodableValue(std::int64_t{5})},
        {"double", EncodableValue(490.5)},
        {"double NaN", EncodableValue(nan)},
        {"double inf", EncodableValue(inf)},
        {"double -inf", EncodableValue(-inf)},
        {"double -0.0", EncodableValue(-0.0)},
        {"double denormal", EncodableValue(std::numeric_limits<double>::denorm_min())},
        {"empty string", EncodableValue("")},
        {"hooked b", EncodableValue("ɓ")},
        {"T with stroke", EncodableValue("Ŧ")},
        {"astral", EncodableValue("\xF0\x9F\x98\x80")},
        {"embedded NUL", EncodableValue(std::string("a\0b", 3))},
        {"long string (multi-byte size)", EncodableValue(std::string(300, 'x'))},
        {"empty bytes", EncodableValue(ByteArray{})},
        {"bytes", EncodableValue(ByteArray{0, 0xff, 0x80})},
        {"empty list", EncodableValue(EncodableList{})},
        {"empty map", EncodableValue(EncodableMap{})},
        {"mixed list", EncodableValue(EncodableList{nullptr, true, std::int32_t{1}, "ŋ", 2.5})},
        {"nested map", EncodableValue(EncodableMap{{"size", EncodableMap{{"width", 490.0}, {"height", 185.0}}},
                                                   {"tags", EncodableList{EncodableList{}, EncodableMap{}}}})},
        {"non-string keys",
         EncodableValue(EncodableMap{
             {std::int32_t{1}, "one"}, {nullptr, "null"}, {EncodableList{true}, "list"}, {2.0, EncodableMap{}}})},
        {"deepest accepted nesting", nested(static_cast<int>(maxNestingDepth))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = encodeValue(c.value);
        const auto decoded = decodeValue(bytes.data(), bytes.size());
        // An ASSERT leaves the whole test, so the first case that fails to decode hides those
        // after it. It has to come before `*decoded`, which needs a successful result.
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        expectSameValue(c.value, *decoded);
    }
}

TEST(StandardCodecTest, IntegersKeepTheirWidthAndMapsTheirOrder) {
    // The number one appears in three types, so a decoder that narrowed or merged numeric types
    // would fail. The keys are deliberately not in alphabetical order, so a map that sorted them
    // would fail too.
    const EncodableValue value(EncodableMap{{"z", std::int32_t{1}}, {"a", std::int64_t{1}}, {"m", 1.0}});
    const Bytes bytes = encodeValue(value);
    const auto decoded = decodeValue(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.ok());
    // A reference into `decoded`, so it is valid only while that result lives.
    const auto& map = *decoded->get<EncodableMap>();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map[0].first, EncodableValue("z"));
    EXPECT_EQ(map[1].first, EncodableValue("a"));
    EXPECT_EQ(map[2].first, EncodableValue("m"));
    EXPECT_TRUE(map[0].second.is<std::int32_t>());
    EXPECT_TRUE(map[1].second.is<std::int64_t>());
    EXPECT_TRUE(map[2].second.is<double>());
}

TEST(StandardCodecTest, WireFormatIsLittleEndianWithVariableSizes) {
    // The first byte is the type tag and the payload follows with its lowest byte first:
    // 0x01020304 becomes 4, 3, 2, 1.
    EXPECT_EQ(encodeValue(EncodableValue(std::int32_t{0x01020304})), (Bytes{3, 4, 3, 2, 1}));
    // 1.0 has the bit pattern 0x3ff0000000000000, so its two non-zero bytes come last, as 0xf0,
    // 0x3f.
    EXPECT_EQ(encodeValue(EncodableValue(1.0)), (Bytes{5, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    // The size counts UTF-8 bytes, not characters: this single character has size 2.
    EXPECT_EQ(encodeValue(EncodableValue("ɓ")), (Bytes{6, 2, 0xc9, 0x93}));
    const Bytes longString = encodeValue(EncodableValue(std::string(200, 'a')));
    EXPECT_EQ(longString[1], 0xc8);  // 200 = 0x48 | continuation, then 1
    EXPECT_EQ(longString[2], 0x01);
    // One tag byte, two size bytes and 200 characters.
    EXPECT_EQ(longString.size(), 203u);
}

// Shared by the value, method-call and reply tests. Since `reason` is searched for inside the
// message, a case may leave out the offset or the numbers.
struct MalformedCase {
    const char* name;
    Bytes bytes;
    const char* reason;  // a part of the expected message
};

TEST(StandardCodecTest, MalformedValuesAreRejectedWithTheirReason) {
    Bytes tooDeep;
    // The `<=` gives 65 list headers, one more than allowed. The null added after the loop
    // completes the innermost list, so depth is the only thing wrong with the input.
    for (std::size_t i = 0; i <= maxNestingDepth; ++i) tooDeep.insert(tooDeep.end(), {8, 1});
    tooDeep.push_back(0);

    // Size errors give the offset where the size starts, and UTF-8 errors that of the offending
    // sequence: {6, 2, 'a', 0x80} fails at 3, not at 2 where the text begins. Counts are checked
    // against the bytes left: two map entries need at least four bytes, a tag for each key and
    // value, but {9, 2, 0, 0, 0} has three. In the size over 64 bits, nine bytes supply 63 bits,
    // leaving room for one more, while the tenth brings seven. The size 0x81, 0x00 spells 1 in two
    // bytes where one would do.
    const MalformedCase cases[] = {
        {"empty input", {}, "truncated input: expected a value at offset 0"},
        {"unknown tag", {0x2a}, "unknown type tag 0x2a at offset 0"},
        {"unknown tag inside a list", {8, 1, 0xff}, "unknown type tag 0xff at offset 2"},
        {"truncated int32", {3, 1, 2}, "truncated int32: needs 4 bytes, 2 remain, at offset 1"},
        {"truncated int64", {4, 1, 2, 3, 4, 5, 6, 7}, "truncated int64"},
        {"truncated double", {5}, "truncated double"},
        {"string without size", {6}, "truncated string size at offset 1"},
        {"string longer than input", {6, 5, 'a', 'b'}, "bad string size 5: only 2 bytes remain, at offset 1"},
        {"huge string size", {6, 0xff, 0xff, 0xff, 0xff, 0x0f}, "bad string size 4294967295"},
        {"size over 64 bits", {7, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}, "more than 64 bits"},
        {"size not minimal", {6, 0x81, 0x00, 'a'}, "bad string size: not minimal at offset 1"},
        {"list count beyond input", {8, 0xff, 0xff, 0xff, 0xff, 0x7f}, "bad list size"},
        {"map count needs two bytes per entry", {9, 2, 0, 0, 0}, "bad map size 2: only 3 bytes remain"},
        {"truncated list", {8, 2, 8, 0}, "truncated input: expected a value at offset 4"},
        {"map missing a value", {9, 1, 0, 0x2a}, "unknown type tag 0x2a at offset 3"},
        {"overlong slash", {6, 2, 0xc0, 0xaf}, "invalid UTF-8 in string at offset 2"},
        {"overlong three-byte", {6, 3, 0xe0, 0x80, 0xaf}, "invalid UTF-8"},
        {"surrogate", {6, 3, 0xed, 0xa0, 0x80}, "invalid UTF-8 in string at offset 2"},
        {"beyond U+10FFFF", {6, 4, 0xf4, 0x90, 0x80, 0x80}, "invalid UTF-8"},
        {"stray continuation", {6, 2, 'a', 0x80}, "invalid UTF-8 in string at offset 3"},
        {"cut sequence", {6, 1, 0xc9}, "invalid UTF-8"},
        {"five-byte form", {6, 5, 0xf8, 0x88, 0x80, 0x80, 0x80}, "invalid UTF-8"},
        {"trailing bytes", {0, 0}, "trailing bytes at offset 1"},
        {"nesting too deep", tooDeep, "nesting deeper than 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeValue(c.bytes.data(), c.bytes.size());
        // The streamed `*decoded` is evaluated only when the assertion fails, which is when a
        // value exists to print.
        ASSERT_FALSE(decoded.ok()) << toDebugString(*decoded);
        EXPECT_NE(decoded.error().message.find(c.reason), std::string::npos) << decoded.error().message;
    }
}

// Cuts one valid call at each length from 0 to one byte short, so a cut lands inside tags, sizes,
// text and doubles alike. Decoding the full message at the end shows that the refusals come from
// the cuts and not from the message itself.
TEST(StandardCodecTest, EveryTruncationOfAValidMessageIsRejected) {
    const Bytes full = encodeMethodCall({"setSize", EncodableMap{{"width", 490.0}, {"tags", EncodableList{"ɓ"}}}});
    for (std::size_t n = 0; n < full.size(); ++n) {
        EXPECT_FALSE(decodeMethodCall(full.data(), n).ok()) << "prefix of " << n << " bytes";
    }
    EXPECT_TRUE(decodeMethodCall(full.data(), full.size()).ok());
}

TEST(StandardCodecTest, PasteRequestKeepsItsArgumentsInOrder) {
    const MethodCall call{"paste", EncodableMap{{"isMac", false}, {"char", "ɓ"}}};
    const Bytes bytes = encodeMethodCall(call);
    const auto decoded = decodeMethodCall(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->method, "paste");
    // Unlike expectSameValue, this uses the value type's own equality.
    EXPECT_EQ(decoded->arguments, call.arguments);
    const auto& map = *decoded->arguments.get<EncodableMap>();
    EXPECT_EQ(map[0].first, EncodableValue("isMac"));
    EXPECT_EQ(map[1].first, EncodableValue("char"));
    // Must be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(decoded->arguments.find("char"), nullptr);
    EXPECT_EQ(*decoded->arguments.find("char"), EncodableValue("ɓ"));
    // Looking up an absent key gives a null pointer, so callers have to test the result before
    // using it.
    EXPECT_EQ(decoded->arguments.find("missing"), nullptr);
    EXPECT_EQ(toDebugString(decoded->arguments), "{\"isMac\": false, \"char\": \"ɓ\"}");
}

TEST(StandardCodecTest, MalformedMethodCallsAreRejected) {
    // The method name is encoded as an ordinary string value, tag included, so it fails with the
    // same messages as one. {3, 0, 0, 0, 0, 0} is a complete int32 followed by a null argument,
    // leaving the name's type as its only fault. In {6, 1, 'x', 0, 0} the name fills offsets 0 to
    // 2 and the argument offset 3, so the extra byte is at 4.
    const MalformedCase cases[] = {
        {"empty", {}, "truncated input: expected a value at offset 0"},
        {"name is not a string", {3, 0, 0, 0, 0, 0}, "method name must be a string, found int32 at offset 0"},
        {"no arguments", {6, 1, 'x'}, "truncated input: expected a value at offset 3"},
        {"two arguments", {6, 1, 'x', 0, 0}, "trailing bytes at offset 4"},
        {"bad UTF-8 name", {6, 1, 0xff, 0}, "invalid UTF-8 in string at offset 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeMethodCall(c.bytes.data(), c.bytes.size());
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().message.find(c.reason), std::string::npos) << decoded.error().message;
    }
}

// The first byte gives the kind, 0 for success and 1 for error, and the values follow it. Each
// block stands alone.
TEST(StandardCodecTest, ReplyEnvelopes) {
    {
        const Bytes bytes = encodeSuccessReply(EncodableMap{{"width", 490.0}});
        EXPECT_EQ(bytes[0], 0);
        const auto reply = decodeReply(bytes.data(), bytes.size());
        ASSERT_TRUE(reply.ok()) << reply.error().message;
        EXPECT_EQ(reply->kind, MethodReply::Kind::success);
        EXPECT_EQ(reply->result, EncodableValue(EncodableMap{{"width", 490.0}}));
    }
    {
        const Bytes bytes = encodeSuccessReply(EncodableValue());
        // A null result still takes two bytes, the kind and the null tag. That keeps it apart from
        // the empty reply, which means not implemented.
        EXPECT_EQ(bytes, (Bytes{0, 0}));
    }
    {
        const Bytes bytes = encodeErrorReply("failed", "SetWindowPos: access denied", EncodableList{std::int32_t{5}});
        EXPECT_EQ(bytes[0], 1);
        const auto reply = decodeReply(bytes.data(), bytes.size());
        ASSERT_TRUE(reply.ok()) << reply.error().message;
        EXPECT_EQ(reply->kind, MethodReply::Kind::error);
        EXPECT_EQ(reply->errorCode, "failed");
        EXPECT_EQ(reply->errorMessage, "SetWindowPos: access denied");
        EXPECT_EQ(reply->errorDetails, EncodableValue(EncodableList{std::int32_t{5}}));
    }
    {
        // No message travels as null.
        const Bytes bytes = encodeErrorReply("bad-arguments", "", EncodableValue());
        // The kind, the code as a string of size 13, then one null for the message and one for the
        // details.
        EXPECT_EQ(bytes, (Bytes{1, 6, 13, 'b', 'a', 'd', '-', 'a', 'r', 'g', 'u', 'm', 'e', 'n', 't', 's', 0, 0}));
        const auto reply = decodeReply(bytes.data(), bytes.size());
        ASSERT_TRUE(reply.ok());
        EXPECT_EQ(reply->errorMessage, "");
    }
    {
        // A null pointer is accepted with size 0, so a caller with no reply bytes needs no buffer.
        const auto reply = decodeReply(nullptr, 0);
        ASSERT_TRUE(reply.ok());
        EXPECT_EQ(reply->kind, MethodReply::Kind::notImplemented);
    }
}

TEST(StandardCodecTest, MalformedRepliesAreRejected) {
    // An error reply holds the code, the message and the details in that order, and offsets count
    // from the kind byte. With the code 'x' at offsets 1 to 3, the message starts at 4 and, when
    // null, puts the details at 5. Details may be null but not left out.
    const MalformedCase cases[] = {
        {"unknown kind", {2, 0}, "unknown reply kind 2 at offset 0"},
        {"success without value", {0}, "truncated input: expected a value at offset 1"},
        {"success with extra", {0, 0, 0}, "trailing bytes at offset 2"},
        {"error code not a string", {1, 0, 0, 0}, "error code must be a string, found null at offset 1"},
        {"error message a number",
         {1, 6, 1, 'x', 3, 0, 0, 0, 0, 0},
         "error message must be a string or null, found int32 at offset 4"},
        {"error without details", {1, 6, 1, 'x', 0}, "truncated input: expected a value at offset 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeReply(c.bytes.data(), c.bytes.size());
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().message.find(c.reason), std::string::npos) << decoded.error().message;
    }
}

TEST(StandardCodecTest, DebugStringsAreReadable) {
    // The text keeps types apart: an int64 carries an L suffix, a whole double keeps its ".0", and
    // bytes print as two-digit hex.
    EXPECT_EQ(toDebugString(EncodableList{nullptr, std::int32_t{-3}, std::int64_t{4}, 1.0, 0.5, ByteArray{1, 0xab}}),
              "[null, -3, 4L, 1.0, 0.5, bytes[01 ab]]");
    // Quotes and newlines inside a string are escaped, so the printed value stays on one line.
    EXPECT_EQ(toDebugString(EncodableValue("a\"b\n")), "\"a\\\"b\\n\"");
}

}  // namespace
}  // namespace codec
