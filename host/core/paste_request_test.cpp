#include "paste_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messenger/binary_reply.h"

namespace {

using Kind = codec::MethodReply::Kind;

// The platform half, faked: a focused window that the test moves, and a shortcut that is
// counted, or refused with a reason when told to. A paste looks for the focus once, in
// typePaste, as the X11 platform reads it with the keystroke's other queries.
struct FakePlatform {
    FocusedWindow focused = 0x42;
    int typed = 0;
    int focusLookups = 0;
    std::vector<std::optional<char32_t>> letters;  // what each typed paste was told
    std::optional<PasteFailure> refusal;
    std::vector<std::optional<char32_t>> prepared;  // what each letter asked for told the platform
    int forgotten = 0;

    PastePlatform platform(PasteMoment moment = PasteMoment::atPasteRequest) {
        return PastePlatform{[this] {
                                 ++focusLookups;
                                 return focused;
                             },
                             [this](std::optional<char32_t> letter,
                                    const PasteAdmission& admit) -> common::Result<PasteTyped, PasteFailure> {
                                 ++focusLookups;
                                 if (!admit(focused)) return common::Unexpected(pasteRefused());
                                 if (refusal) return common::Unexpected(*refusal);
                                 ++typed;
                                 letters.push_back(letter);
                                 return PasteTyped::shortcut;
                             },
                             moment, [this](std::optional<char32_t> letter) { prepared.push_back(letter); },
                             [this] { ++forgotten; }};
    }
};

class PasteRequestTest : public testing::Test {
protected:
    explicit PasteRequestTest(PasteMoment moment = PasteMoment::atPasteRequest) : paste{fake.platform(moment), clock} {}

    // The reply to `method` through the channel, as the interface decodes it.
    codec::MethodReply call(const std::string& method, const codec::EncodableValue& arguments = codec::EncodableMap{
                                                           {"isMac", false}, {"char", "\xc9\x93"}}) {
        return send(codec::encodeMethodCall({method, arguments}));
    }
    codec::MethodReply send(const std::vector<std::uint8_t>& bytes) {
        bool replied = false;
        std::vector<std::uint8_t> replyBytes;
        _messenger.dispatch(simulateChannelName, bytes, [&](std::vector<std::uint8_t> reply) {
            replied = true;
            replyBytes = std::move(reply);
        });
        EXPECT_TRUE(replied) << "the handler answers before it returns";
        auto decoded = codec::decodeReply(replyBytes.data(), replyBytes.size());
        EXPECT_TRUE(decoded.ok());
        return decoded.ok() ? *decoded : codec::MethodReply{};
    }

    FakePlatform fake;
    loop::ManualClock clock;
    PasteRequest paste;
    messenger::Messenger _messenger;

    void SetUp() override { paste.install(_messenger); }

    // A click on a key: the press, then its letter on the clipboard.
    void pressKey(const std::string& letter = "\xc9\x93") {
        paste.notePress();
        paste.letterAsked(++_letters);
        paste.letterPut(_letters, letter);
    }
    std::uint64_t _letters = 0;
};

TEST_F(PasteRequestTest, APressedKeysPasteIsTypedWhateverItsArguments) {
    using codec::EncodableMap;
    using codec::EncodableValue;
    const struct {
        const char* name;
        EncodableValue arguments;
    } cases[] = {
        {"the request as sent", EncodableMap{{"isMac", false}, {"char", "\xc9\x93"}}},
        {"isMac true (not read)", EncodableMap{{"isMac", true}, {"char", "\xc3\xa9"}}},
        {"no arguments", EncodableValue()},
        {"empty map", EncodableMap{}},
        {"char missing", EncodableMap{{"isMac", false}}},
        {"differently typed", EncodableMap{{"isMac", "no"}, {"char", std::int64_t{0x253}}}},
        {"a list instead of a map", codec::EncodableList{"\xc9\x93", false}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const int before = fake.typed;
        pressKey();
        const codec::MethodReply reply = call("paste", testCase.arguments);
        EXPECT_EQ(reply.kind, Kind::success);
        EXPECT_EQ(reply.result, EncodableValue());
        EXPECT_EQ(fake.typed, before + 1);
    }
}

TEST_F(PasteRequestTest, OtherMethodsAreNotImplementedAndTypeNothing) {
    pressKey();
    for (const std::string& method : std::vector<std::string>{"Paste", "PASTE", "paste ", " paste", "past", "pastee",
                                                              "", "paste\n", "copy", std::string("paste\0", 6)}) {
        SCOPED_TRACE("method \"" + method + "\"");
        EXPECT_EQ(call(method).kind, Kind::notImplemented);
    }
    EXPECT_EQ(fake.typed, 0);
    EXPECT_EQ(call("paste").kind, Kind::success) << "the key's letter is still waiting for its paste";
}

TEST_F(PasteRequestTest, ARefusedPasteIsAnErrorAndTypesNothing) {
    const struct {
        const char* name;
        bool pressed;
        FocusedWindow focusAtRequest;
        std::int64_t afterMicros;
        const char* code;
    } cases[] = {
        {"no press", false, 0x42, 0, "no-press"},
        {"focus moved to another window", true, 0x43, 1000, "focus-changed"},
        {"long after the press", true, 0x42, 2'500'000, "too-late"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fake.focused = 0x42;
        if (testCase.pressed) pressKey();
        fake.focused = testCase.focusAtRequest;
        clock.advance(testCase.afterMicros);
        const codec::MethodReply reply = call("paste");
        EXPECT_EQ(reply.kind, Kind::error);
        EXPECT_EQ(reply.errorCode, testCase.code);
        EXPECT_NE(reply.errorMessage.find("nothing was typed"), std::string::npos) << reply.errorMessage;
        EXPECT_EQ(fake.typed, 0);
    }
}

TEST_F(PasteRequestTest, AShortcutThePlatformCannotTypeIsItsErrorWithItsReason) {
    fake.refusal = PasteFailure{"failed", "no XTest"};
    pressKey();
    const codec::MethodReply reply = call("paste");
    EXPECT_EQ(reply.kind, Kind::error);
    EXPECT_EQ(reply.errorCode, "failed");
    EXPECT_EQ(reply.errorMessage, "no XTest");
}

TEST_F(PasteRequestTest, BytesThatAreNoMethodCallTypeNothing) {
    pressKey();
    EXPECT_EQ(send({0xFF, 0x00, 0x13}).kind, Kind::error);
    EXPECT_EQ(fake.typed, 0);
}

TEST(PasteRequestLetterTest, OneCodePointOfWellFormedUtf8OrNothing) {
    struct Case {
        const char* name;
        codec::EncodableValue arguments;
        std::optional<char32_t> letter;
    };
    const std::vector<Case> cases = {
        {"two bytes", codec::EncodableMap{{"isMac", false}, {"char", "\xc9\x93"}}, U'\u0253'},
        {"Latin-1", codec::EncodableMap{{"char", "\xc3\x89"}}, U'\u00C9'},
        {"ASCII", codec::EncodableMap{{"char", "a"}}, U'a'},
        {"three bytes", codec::EncodableMap{{"char", "\xe2\x82\xac"}}, U'\u20AC'},
        {"four bytes", codec::EncodableMap{{"char", "\xf0\x9f\x98\x80"}}, U'\U0001F600'},
        {"two letters", codec::EncodableMap{{"char", "\xc9\x93\xc9\x93"}}, std::nullopt},
        {"empty", codec::EncodableMap{{"char", ""}}, std::nullopt},
        {"ill-formed", codec::EncodableMap{{"char", "\xc9"}}, std::nullopt},
        {"overlong", codec::EncodableMap{{"char", "\xc0\xaf"}}, std::nullopt},
        {"not text", codec::EncodableMap{{"char", 7}}, std::nullopt},
        {"no char", codec::EncodableMap{{"isMac", false}}, std::nullopt},
        {"not a map", codec::EncodableValue("\xc9\x93"), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pasteRequestLetter(codec::MethodCall{"paste", c.arguments}), c.letter) << c.name;
    }
}

TEST_F(PasteRequestTest, ThePlatformIsToldTheRequestsLetter) {
    pressKey();
    ASSERT_EQ(call("paste").kind, Kind::success);
    pressKey();
    ASSERT_EQ(call("paste", codec::EncodableMap{{"isMac", false}, {"char", "two"}}).kind, Kind::success);
    EXPECT_EQ(fake.letters, (std::vector<std::optional<char32_t>>{U'\u0253', std::nullopt}));
}

}  // namespace

// One look for the focus at the press and one per paste: the guard judges by the window the
// platform found for its keystroke, and the request asks no more of its own.
TEST_F(PasteRequestTest, APasteLooksForTheFocusOnceAndIsJudgedByThatAnswer) {
    pressKey();
    EXPECT_EQ(fake.focusLookups, 1);
    ASSERT_EQ(call("paste").kind, Kind::success);
    EXPECT_EQ(fake.focusLookups, 2);
}

// X11 types a letter as soon as it is on the clipboard: judged then by its own press, typed at
// most once, and its paste request, which comes later, answers what became of it.
class LetterPutPasteTest : public PasteRequestTest {
protected:
    LetterPutPasteTest() : PasteRequestTest(PasteMoment::atLetterPut) {}
};

TEST_F(LetterPutPasteTest, TheLetterIsTypedAtItsPutAndItsPasteAnswersHowThatWent) {
    const struct {
        const char* name;
        bool pressed;
        FocusedWindow focusAtPut;
        std::int64_t putAfterMicros;
        std::optional<PasteFailure> platformRefusal;
        const char* code;  // of the paste's reply; empty for success
    } cases[] = {
        {"typed", true, 0x42, 1000, std::nullopt, ""},
        {"no press", false, 0x42, 0, std::nullopt, "no-press"},
        {"focus moved before the put", true, 0x43, 1000, std::nullopt, "focus-changed"},
        {"put long after the press", true, 0x42, 2'500'000, std::nullopt, "too-late"},
        {"the platform cannot type", true, 0x42, 1000, PasteFailure{"failed", "no XTest"}, "failed"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fake.focused = 0x42;
        fake.refusal = testCase.platformRefusal;
        const int before = fake.typed;
        if (testCase.pressed) paste.notePress();
        fake.focused = testCase.focusAtPut;
        clock.advance(testCase.putAfterMicros);
        paste.letterAsked(++_letters);
        paste.letterPut(_letters, "\xc3\xa9");
        const int typedAtPut = fake.typed - before;
        EXPECT_EQ(typedAtPut, *testCase.code == '\0' ? 1 : 0);
        fake.focused = 0x44;  // wherever the focus is when the paste request comes, it changes nothing now
        const codec::MethodReply reply = call("paste");
        EXPECT_EQ(fake.typed - before, typedAtPut) << "typed again at the paste request";
        if (*testCase.code == '\0') {
            EXPECT_EQ(reply.kind, Kind::success);
            EXPECT_EQ(fake.letters.back(), std::optional<char32_t>(U'\u00E9')) << "the clipboard's letter is typed";
        } else {
            EXPECT_EQ(reply.kind, Kind::error);
            EXPECT_EQ(reply.errorCode, testCase.code);
        }
    }
    EXPECT_EQ(call("paste").errorCode, "no-press") << "a paste whose letter was never put";
}

// Quick clicks: both letters are put before the first paste request comes. The pastes answer in
// their letters' order, each with its own letter's outcome.
TEST_F(LetterPutPasteTest, PastesAnswerTheirOwnLettersInOrder) {
    paste.notePress();
    fake.focused = 0x43;  // the first letter's window lost the focus before its put
    paste.letterAsked(1);
    paste.letterPut(1, "a");
    paste.notePress();
    paste.letterAsked(2);
    paste.letterPut(2, "b");
    EXPECT_EQ(fake.letters, (std::vector<std::optional<char32_t>>{U'b'}));
    EXPECT_EQ(call("paste").errorCode, "focus-changed");
    EXPECT_EQ(call("paste").kind, Kind::success);
    EXPECT_EQ(call("paste").errorCode, "no-press");
}

// Whatever the moment it types at, the platform is told of each letter as it is asked for, to
// read what its typing needs ahead;
// what it keeps for the letter last told goes when that letter is given up, since no put comes
// for it, and stays when an earlier letter is given up or put.
TEST_F(PasteRequestTest, ThePlatformPreparesEachLetterAndForgetsOneGivenUp) {
    const clipboard::LetterObserver observer = paste.letterObserver();
    using E = clipboard::LetterEvent;
    paste.notePress();
    observer(E::asked, 1, "a");
    observer(E::asked, 2, "\xc3\xa9");
    observer(E::asked, 3, "ab");
    EXPECT_EQ(fake.prepared, (std::vector<std::optional<char32_t>>{U'a', U'\u00E9', std::nullopt}));
    observer(E::givenUp, 1, "a");
    observer(E::givenUp, 2, "\xc3\xa9");
    EXPECT_EQ(fake.forgotten, 0) << "forgot the last letter for an earlier one";
    observer(E::givenUp, 3, "ab");
    EXPECT_EQ(fake.forgotten, 1);
    paste.notePress();
    observer(E::asked, 4, "b");
    observer(E::put, 4, "b");
    observer(E::givenUp, 4, "b");  // no channel does this; a put letter's preparation is its paste's
    EXPECT_EQ(fake.forgotten, 1);
    EXPECT_EQ(call("paste", codec::EncodableMap{{"char", "b"}}).kind, Kind::success);
    EXPECT_EQ(fake.letters, (std::vector<std::optional<char32_t>>{U'b'}));
}
