/*
 * Exercises the paste channel from encoded request bytes to decoded reply, without typing into
 * whatever window has the focus. Before each test the fixture swaps the two process-wide hooks of
 * the injection code for a recorder and a fake foreground check, then installs the handler on its
 * own messenger. A test dispatches a call and looks at both the reply and the recorded records,
 * since a reply alone would not show which keys were injected. The recorder and the fake are plain
 * function pointers that can capture nothing, so they share state with the tests through globals.
 */
#include "paste_simulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"

namespace {

// One call to the sink. The count is kept apart from the records so that a test sees the argument
// as it was passed.
struct SendInputCall {
    UINT count;
    int recordSize;
    std::vector<INPUT> records;
};

std::vector<SendInputCall> gCalls;
bool gForegroundBlocks = false;
// Counts how often the fake was asked, which shows that the decision is taken anew and not
// remembered from an earlier request.
int gBlockChecks = 0;

UINT WINAPI recordSendInput(UINT count, LPINPUT inputs, int recordSize) {
    // The records are copied because `inputs` points into an array local to simulatePasteShortcut,
    // which is gone by the time a test looks.
    gCalls.push_back({count, recordSize, std::vector<INPUT>(inputs, inputs + count)});
    return 0;  // "nothing injected": the paste request must still succeed
}

bool fakeBlockCheck() {
    ++gBlockChecks;
    return gForegroundBlocks;
}

class PasteSimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive each fixture object, so what an earlier test recorded must be
        // dropped here.
        gCalls.clear();
        gForegroundBlocks = false;
        gBlockChecks = 0;
        setInputSink(&recordSendInput);
        setInputBlockCheck(&fakeBlockCheck);
        installSimulateChannel(_messenger);
    }
    void TearDown() override {
        // The hooks are process-wide: without this, later tests in the same program would still
        // reach the recorder and the fake. A null pointer puts the real functions back.
        setInputSink(nullptr);
        setInputBlockCheck(nullptr);
    }

    // Sends a call through the channel as the engine would and decodes the reply.
    codec::MethodReply call(const std::string& method, const codec::EncodableValue& arguments) {
        return send(codec::encodeMethodCall({method, arguments}));
    }
    // Takes raw bytes, so that a test can also send something that encodeMethodCall would never
    // produce.
    codec::MethodReply send(const std::vector<std::uint8_t>& bytes) {
        bool replied = false;
        std::vector<std::uint8_t> replyBytes;
        // The callback holds references to locals of this function, so the reply has to come
        // before send returns; the check on `replied` below pins that down.
        _messenger.dispatch(simulateChannelName, bytes, [&](std::vector<std::uint8_t> reply) {
            replied = true;
            replyBytes = std::move(reply);
        });
        EXPECT_TRUE(replied) << "the handler answers before it returns";
        auto decoded = codec::decodeReply(replyBytes.data(), replyBytes.size());
        EXPECT_TRUE(decoded.ok()) << decoded.error().message;
        // A reply that cannot be decoded has already failed the test above; the default reply lets
        // the caller carry on with its own checks.
        return decoded.valueOr(codec::MethodReply{});
    }

    messenger::Messenger _messenger;
};

// The ASSERT lines return from this helper alone and not from the test that called it. They stop
// it before the loop indexes records that may not be there.
void expectPasteShortcut(const SendInputCall& call) {
    ASSERT_EQ(call.count, 4u);
    EXPECT_EQ(call.recordSize, static_cast<int>(sizeof(INPUT)));
    // 40 bytes is the 64-bit layout: a 4-byte type, 4 bytes of padding and a 32-byte union whose
    // largest member is the mouse record. A 32-bit build would fail here.
    EXPECT_EQ(sizeof(INPUT), 40u);
    ASSERT_EQ(call.records.size(), 4u);
    // The two arrays are read in parallel and spell out the nesting: Control goes down first and
    // comes up last, so V is pressed and released while Control is held.
    const WORD keys[4] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
    const DWORD flags[4] = {0, 0, KEYEVENTF_KEYUP, KEYEVENTF_KEYUP};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const INPUT& record = call.records[i];
        EXPECT_EQ(record.type, static_cast<DWORD>(INPUT_KEYBOARD));
        EXPECT_EQ(record.ki.wVk, keys[i]);
        // Compared whole, so a stray scan-code or Unicode flag, which would make Windows read
        // wScan instead of wVk, fails as well.
        EXPECT_EQ(record.ki.dwFlags, flags[i]);
        EXPECT_EQ(record.ki.wScan, 0);
        EXPECT_EQ(record.ki.time, 0u);
        EXPECT_EQ(record.ki.dwExtraInfo, 0u);
    }
}

TEST_F(PasteSimulationTest, PasteInjectsTheShortcutAndRepliesNullWhateverTheArguments) {
    using codec::EncodableMap;
    using codec::EncodableValue;
    const struct {
        const char* name;
        EncodableValue arguments;
    } cases[] = {
        {"the request as sent", EncodableMap{{"isMac", false}, {"char", "ɓ"}}},
        {"another letter", EncodableMap{{"isMac", false}, {"char", "Ŋ"}}},
        {"isMac true (not read)", EncodableMap{{"isMac", true}, {"char", "é"}}},
        {"no arguments", EncodableValue()},
        {"empty map", EncodableMap{}},
        {"char missing", EncodableMap{{"isMac", false}}},
        {"extra argument", EncodableMap{{"isMac", false}, {"char", "ɗ"}, {"extra", std::int32_t{3}}}},
        {"differently typed", EncodableMap{{"isMac", "no"}, {"char", std::int64_t{0x253}}}},
        {"a list instead of a map", codec::EncodableList{"ɓ", false}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // SetUp runs once for the test and not once for each case, so the record is emptied here
        // to let the size check below expect exactly one call.
        gCalls.clear();
        const codec::MethodReply reply = call("paste", testCase.arguments);
        EXPECT_EQ(reply.kind, codec::MethodReply::Kind::success);
        EXPECT_EQ(reply.result, codec::EncodableValue());
        ASSERT_EQ(gCalls.size(), 1u);
        expectPasteShortcut(gCalls[0]);
    }
}

TEST_F(PasteSimulationTest, OtherMethodsAreNotImplementedAndInjectNothing) {
    const codec::EncodableValue arguments = codec::EncodableMap{{"isMac", false}, {"char", "ɓ"}};
    // Near misses of the name: other case, a blank or line break at either end, one letter short,
    // one letter long, and empty. A comparison that folds case, trims or matches a prefix would
    // let one of them through.
    for (const char* method : {"Paste", "PASTE", "paste ", " paste", "past", "pastee", "", "paste\n", "copy"}) {
        SCOPED_TRACE(std::string("method \"") + method + "\"");
        const codec::MethodReply reply = call(method, arguments);
        EXPECT_EQ(reply.kind, codec::MethodReply::Kind::notImplemented);
        // Nothing clears the record inside the loop, so an injection by one name also fails the
        // names after it.
        EXPECT_TRUE(gCalls.empty());
    }
    // A name with a NUL after "paste" has the same first five characters but is longer.
    const codec::MethodReply reply = call(std::string("paste\0", 6), arguments);
    // The explicit length 6 keeps the NUL in the name; built from the literal alone, the string
    // would end before it and be plain "paste".
    EXPECT_EQ(reply.kind, codec::MethodReply::Kind::notImplemented);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(PasteSimulationTest, AForegroundWindowThatDropsKeysGetsNothingAndTheRequestAnError) {
    const codec::EncodableValue arguments = codec::EncodableMap{{"isMac", false}, {"char", "ɓ"}};
    gForegroundBlocks = true;
    const codec::MethodReply blocked = call("paste", arguments);
    EXPECT_EQ(blocked.kind, codec::MethodReply::Kind::error);
    // The code is spelled out rather than taken from elevatedTargetErrorCode, so changing the
    // constant's text, which the other side of the channel sees, fails here.
    EXPECT_EQ(blocked.errorCode, "elevated-target");
    EXPECT_NE(blocked.errorMessage.find("administrator"), std::string::npos) << blocked.errorMessage;
    EXPECT_TRUE(gCalls.empty()) << "not one key is injected";
    EXPECT_EQ(gBlockChecks, 1);

    // Decided again for every request: the user may have moved to another window.
    gForegroundBlocks = false;
    EXPECT_EQ(call("paste", arguments).kind, codec::MethodReply::Kind::success);
    ASSERT_EQ(gCalls.size(), 1u);
    expectPasteShortcut(gCalls[0]);
    EXPECT_EQ(gBlockChecks, 2);

    // Another method stays "not implemented" whatever the foreground window.
    gForegroundBlocks = true;
    EXPECT_EQ(call("Paste", arguments).kind, codec::MethodReply::Kind::notImplemented);
}

TEST_F(PasteSimulationTest, TwoRequestsInjectTwoCompleteSequencesInOrder) {
    const codec::EncodableValue arguments = codec::EncodableMap{{"isMac", false}, {"char", "ɓ"}};
    EXPECT_EQ(call("paste", arguments).kind, codec::MethodReply::Kind::success);
    EXPECT_EQ(call("paste", arguments).kind, codec::MethodReply::Kind::success);
    ASSERT_EQ(gCalls.size(), 2u);
    // Each call to the sink must hold a full sequence of four; one call with eight records, or
    // eight calls with one, would fail.
    expectPasteShortcut(gCalls[0]);
    expectPasteShortcut(gCalls[1]);
}

TEST_F(PasteSimulationTest, BytesThatAreNoMethodCallInjectNothing) {
    const codec::MethodReply reply = send({0xFF, 0x00, 0x13});
    // The sender still gets an answer, an error, for bytes that do not decode as a call.
    EXPECT_EQ(reply.kind, codec::MethodReply::Kind::error);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(PasteSimulationTest, TheHandlerOutlivesTheChannelObject) {
    // installSimulateChannel's channel object is gone; the messenger still routes the call.
    EXPECT_EQ(call("paste", codec::EncodableValue()).kind, codec::MethodReply::Kind::success);
    EXPECT_EQ(gCalls.size(), 1u);
}

}  // namespace
