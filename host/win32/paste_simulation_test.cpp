#include "paste_simulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"

namespace {

struct SendInputCall {
    UINT count;
    int recordSize;
    std::vector<INPUT> records;
};

std::vector<SendInputCall> gCalls;
bool gForegroundBlocks = false;
int gBlockChecks = 0;

UINT WINAPI recordSendInput(UINT count, LPINPUT inputs, int recordSize) {
    gCalls.push_back({count, recordSize, std::vector<INPUT>(inputs, inputs + count)});
    return count;
}

// As SendInput answers when another desktop or a hook blocks the input.
UINT WINAPI refuseSendInput(UINT count, LPINPUT inputs, int recordSize) {
    gCalls.push_back({count, recordSize, std::vector<INPUT>(inputs, inputs + count)});
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
}

bool fakeBlockCheck(HWND) {
    ++gBlockChecks;
    return gForegroundBlocks;
}

PasteTarget targetWith(PasteShortcut shortcut) { return PasteTarget{nullptr, false, shortcut}; }

class PasteSimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        gForegroundBlocks = false;
        gBlockChecks = 0;
        setInputSink(&recordSendInput);
        setInputBlockCheck(&fakeBlockCheck);
    }
    void TearDown() override {
        setInputSink(nullptr);
        setInputBlockCheck(nullptr);
    }
};

// Modifier down, key down, key up, modifier up: the records of `shortcut`.
void expectPasteShortcut(const SendInputCall& call, PasteShortcut shortcut = PasteShortcut::controlV) {
    ASSERT_EQ(call.count, 4u);
    EXPECT_EQ(call.recordSize, static_cast<int>(sizeof(INPUT)));
    EXPECT_EQ(sizeof(INPUT), 40u);
    ASSERT_EQ(call.records.size(), 4u);
    const bool shiftInsert = shortcut == PasteShortcut::shiftInsert;
    const WORD modifier = shiftInsert ? VK_SHIFT : VK_CONTROL;
    const WORD key = shiftInsert ? VK_INSERT : 'V';
    const DWORD extended = shiftInsert ? KEYEVENTF_EXTENDEDKEY : 0;
    const WORD keys[4] = {modifier, key, key, modifier};
    const DWORD flags[4] = {0, extended, extended | KEYEVENTF_KEYUP, KEYEVENTF_KEYUP};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const INPUT& record = call.records[i];
        EXPECT_EQ(record.type, static_cast<DWORD>(INPUT_KEYBOARD));
        EXPECT_EQ(record.ki.wVk, keys[i]);
        EXPECT_EQ(record.ki.dwFlags, flags[i]);
        EXPECT_EQ(record.ki.wScan, 0);
        EXPECT_EQ(record.ki.time, 0u);
        EXPECT_EQ(record.ki.dwExtraInfo, 0u);
    }
}

TEST_F(PasteSimulationTest, EachPasteInjectsItsShortcutWhole) {
    EXPECT_TRUE(simulatePasteShortcut(targetWith(PasteShortcut::controlV)).ok());
    EXPECT_TRUE(simulatePasteShortcut(targetWith(PasteShortcut::shiftInsert)).ok());
    EXPECT_TRUE(simulatePasteShortcut(targetWith(PasteShortcut::controlV)).ok());
    ASSERT_EQ(gCalls.size(), 3u);
    expectPasteShortcut(gCalls[0], PasteShortcut::controlV);
    expectPasteShortcut(gCalls[1], PasteShortcut::shiftInsert);
    expectPasteShortcut(gCalls[2], PasteShortcut::controlV);
}

TEST_F(PasteSimulationTest, KeysWindowsRefusesAreAFailureWithItsReason) {
    setInputSink(&refuseSendInput);
    const auto refused = simulatePasteShortcut(targetWith(PasteShortcut::controlV));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, "failed");
    EXPECT_NE(refused.error().message.find("Ctrl+V: SendInput failed (error 5"), std::string::npos)
        << refused.error().message;
    ASSERT_EQ(gCalls.size(), 1u);
    expectPasteShortcut(gCalls[0]);
}

TEST_F(PasteSimulationTest, AForegroundWindowThatDropsKeysGetsNothing) {
    gForegroundBlocks = true;
    const PasteTarget dropping = readPasteTarget(GetForegroundWindow());
    EXPECT_TRUE(dropping.dropsKeys);
    const auto blocked = simulatePasteShortcut(dropping);
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error().code, "elevated-target");
    EXPECT_NE(blocked.error().message.find("administrator"), std::string::npos) << blocked.error().message;
    EXPECT_TRUE(gCalls.empty()) << "not one key is injected";

    // Decided again for every reading: the user may have moved to another window.
    gForegroundBlocks = false;
    EXPECT_TRUE(simulatePasteShortcut(readPasteTarget(GetForegroundWindow())).ok());
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gBlockChecks, 2);
}

// The channel as the program installs it: the refusal reaches the interface as the reply.
TEST_F(PasteSimulationTest, TheRequestRepliesWhatSendInputDid) {
    loop::ManualClock clock;
    PasteRequest paste(win32PastePlatform(), clock);
    messenger::Messenger messenger;
    paste.install(messenger);
    const auto reply = [&] {
        std::vector<std::uint8_t> bytes;
        messenger.dispatch(simulateChannelName,
                           codec::encodeMethodCall({"paste", codec::EncodableMap{{"isMac", false}, {"char", "ɓ"}}}),
                           [&](std::vector<std::uint8_t> answer) { bytes = std::move(answer); });
        auto decoded = codec::decodeReply(bytes.data(), bytes.size());
        EXPECT_TRUE(decoded.ok());
        return decoded.valueOr(codec::MethodReply{});
    };
    // A click on a key: the press, then its letter on the clipboard.
    std::uint64_t letters = 0;
    const auto pressKey = [&] {
        paste.notePress();
        paste.letterAsked(++letters);
        paste.letterPut(letters, "\xc9\x93");
    };
    pressKey();
    // Typed as soon as the letter was on the clipboard, with the window read at the press.
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gBlockChecks, 1);
    EXPECT_EQ(reply().kind, codec::MethodReply::Kind::success);
    EXPECT_EQ(gCalls.size(), 1u) << "the reply types nothing more";
    setInputSink(&refuseSendInput);
    pressKey();
    const codec::MethodReply refused = reply();
    EXPECT_EQ(refused.kind, codec::MethodReply::Kind::error);
    EXPECT_EQ(refused.errorCode, "failed");
    EXPECT_NE(refused.errorMessage.find("error 5"), std::string::npos) << refused.errorMessage;
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gBlockChecks, 2) << "one reading per press";
}

// A window that drops keys, read at the press, gets no paste, and the reply says why.
TEST_F(PasteSimulationTest, AWindowReadAsDroppingKeysAtThePressGetsNoPaste) {
    loop::ManualClock clock;
    PasteRequest paste(win32PastePlatform(), clock);
    messenger::Messenger messenger;
    paste.install(messenger);
    gForegroundBlocks = true;
    paste.notePress();
    gForegroundBlocks = false;  // the reading is the press's, for the same window
    paste.letterAsked(1);
    paste.letterPut(1, "\xc9\x93");
    EXPECT_TRUE(gCalls.empty());
    std::vector<std::uint8_t> bytes;
    messenger.dispatch(simulateChannelName,
                       codec::encodeMethodCall({"paste", codec::EncodableMap{{"isMac", false}, {"char", "ɓ"}}}),
                       [&](std::vector<std::uint8_t> answer) { bytes = std::move(answer); });
    const auto decoded = codec::decodeReply(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->kind, codec::MethodReply::Kind::error);
    EXPECT_EQ(decoded->errorCode, "elevated-target");
    EXPECT_EQ(gBlockChecks, 1);
}

}  // namespace
