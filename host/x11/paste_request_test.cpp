/*
 * Checks handleSimulateCall from the method name to the encoded reply, without a real channel or
 * display. ShortcutRecorder stands in for the shortcut, and answer runs one call and decodes the
 * bytes it replied with, so the tests compare both the reply and the number of times the shortcut
 * was typed.
 */
#include "paste_request.h"

#include <gtest/gtest.h>

#include "messenger/binary_reply.h"

namespace {

// Records how often the shortcut was typed; fails with a reason when told to.
struct ShortcutRecorder {
    int typed = 0;
    bool fails = false;
    PasteShortcut shortcut() {
        // Captures the recorder by pointer, so the recorder must outlive the function returned;
        // `fails` is read at each call, not when the function is made.
        return [this](std::string& error) {
            if (fails) {
                error = "no XTest";
                return false;
            }
            ++typed;
            return true;
        };
    }
};

// The reply the handler gives to `method`, as the interface decodes it.
codec::MethodReply answer(ShortcutRecorder& recorder, const std::string& method) {
    // Declared outside the block because the reply callback writes to it by reference, and it is
    // decoded only after the result object is gone.
    std::vector<std::uint8_t> bytes;
    {
        messenger::MethodResult result(
            std::make_unique<messenger::BinaryReply>([&](std::vector<std::uint8_t> reply) { bytes = std::move(reply); }));
        const codec::MethodCall call{method, codec::EncodableMap{{"isMac", false}, {"char", "\xc9\x93"}}};
        handleSimulateCall(recorder.shortcut(), call, result);
    }
    auto decoded = codec::decodeReply(bytes.data(), bytes.size());
    EXPECT_TRUE(decoded.ok());
    // A reply that does not decode has already failed the expectation above; the empty one avoids
    // reading a value that is not there.
    return decoded.ok() ? *decoded : codec::MethodReply{};
}

// `name` becomes part of the generated test's name, so it must be unique and hold no blanks, hence
// "trailingBlank".
struct PasteCase {
    const char* name;
    const char* method;
    codec::MethodReply::Kind reply;
    int typed;
};

class PasteRequestTest : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteRequestTest, OnlyTheExactMethodTypesTheShortcut) {
    ShortcutRecorder recorder;
    EXPECT_EQ(answer(recorder, GetParam().method).kind, GetParam().reply);
    EXPECT_EQ(recorder.typed, GetParam().typed);
}

using Kind = codec::MethodReply::Kind;
// "Paste" has the right length, 5, and fails on its content; "past", "paste " and the empty name
// already differ in length.
INSTANTIATE_TEST_SUITE_P(Cases, PasteRequestTest,
                         testing::Values(PasteCase{"paste", "paste", Kind::success, 1},
                                         PasteCase{"capital", "Paste", Kind::notImplemented, 0},
                                         PasteCase{"trailingBlank", "paste ", Kind::notImplemented, 0},
                                         PasteCase{"prefix", "past", Kind::notImplemented, 0},
                                         PasteCase{"empty", "", Kind::notImplemented, 0}),
                         [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST(PasteRequestTest, AShortcutThatCannotBeTypedIsAFailedReplyWithItsReason) {
    ShortcutRecorder recorder;
    recorder.fails = true;
    const codec::MethodReply reply = answer(recorder, "paste");
    EXPECT_EQ(reply.kind, Kind::error);
    EXPECT_EQ(reply.errorCode, "failed");
    EXPECT_EQ(reply.errorMessage, "no XTest");
}

}  // namespace
