#include "paste_focus_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr FocusedWindow editor = 0x100;
constexpr FocusedWindow deafWindow = 0x200;  // takes the focus, ignores Ctrl+V
constexpr FocusedWindow browser = 0x300;

// One step of a session: time passes, then a press on the keyboard or a paste request.
struct Step {
    std::int64_t afterMs;
    enum { press, request } kind;
    FocusedWindow focused;
    PasteVerdict expected = PasteVerdict::type;  // for a request
};

struct GuardCase {
    const char* name;
    std::vector<Step> steps;
};

constexpr auto press = Step::press;
constexpr auto request = Step::request;
using V = PasteVerdict;

class PasteFocusGuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(PasteFocusGuardTest, EachRequestIsJudgedByItsOwnPress) {
    loop::ManualClock clock;
    PasteFocusGuard guard(clock);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        clock.advance(step.afterMs * 1000);
        if (step.kind == Step::press) {
            guard.notePress(step.focused);
        } else {
            EXPECT_EQ(guard.admit(step.focused), step.expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PasteFocusGuardTest,
    testing::Values(
        GuardCase{"OneKey", {{0, press, editor}, {80, request, editor}}},
        GuardCase{"NoPressAtAll", {{0, request, editor, V::noPress}}},
        GuardCase{"OnePressOneRequest",
                  {{0, press, editor}, {80, request, editor}, {10, request, editor, V::noPress}}},
        GuardCase{"JustInsideAndJustPastTheLimit",
                  {{0, press, editor}, {2000, request, editor}, {0, press, editor}, {2001, request, editor, V::tooLate}}},
        GuardCase{"FocusMovedBetweenPressAndRequest", {{0, press, editor}, {50, request, browser, V::focusChanged}}},
        // Fast clicks: the requests come after several presses, in the presses' order.
        GuardCase{"FastClicksQueuedBehindEachOther",
                  {{0, press, editor},
                   {50, press, editor},
                   {50, press, editor},
                   {20, request, editor},
                   {400, request, editor},
                   {900, request, editor},
                   {10, request, editor, V::noPress}}},
        // The fault this guards against: letters queued behind a window that ignores Ctrl+V
        // must not pour into the editor the user clicks into, nor after a key pressed there.
        GuardCase{"QueuedLettersNeverReachTheWindowClickedInto",
                  {{0, press, deafWindow},
                   {100, press, deafWindow},
                   {100, press, deafWindow},
                   {100, press, deafWindow},
                   {10, request, deafWindow},
                   {1000, request, deafWindow},
                   {400, request, editor, V::focusChanged},  // the user clicked into the editor
                   {1000, request, editor, V::focusChanged},
                   {500, press, editor},
                   {100, request, editor},
                   {10, request, editor, V::noPress}}},
        GuardCase{"AKeyPressedInTheEditorWhileLettersAreStillQueued",
                  {{0, press, deafWindow},
                   {100, press, deafWindow},
                   {100, press, deafWindow},
                   {10, request, deafWindow},
                   {600, press, editor},  // after a click into the editor
                   {400, request, editor, V::focusChanged},
                   {1000, request, editor, V::focusChanged},
                   {10, request, editor},
                   {10, request, editor, V::noPress}}},
        GuardCase{"QueuedLettersTooLateInTheSameWindow",
                  {{0, press, deafWindow},
                   {50, press, deafWindow},
                   {50, press, deafWindow},
                   {10, request, deafWindow},
                   {1000, request, deafWindow},
                   {1500, request, deafWindow, V::tooLate}}},
        // A press that brings no request (the title bar, the help, a slide off a key).
        GuardCase{"AnOldPressWithoutRequestInTheSameWindowIsPassedOver",
                  {{0, press, editor}, {5000, press, editor}, {60, request, editor}, {10, request, editor, V::noPress}}},
        GuardCase{"ManyOldPressesWithoutRequestArePassedOver",
                  {{0, press, editor},
                   {100, press, editor},
                   {100, press, editor},
                   {9000, press, editor},
                   {60, request, editor}}},
        GuardCase{"ARecentPressWithoutRequestLendsItsNoteToTheNext",
                  {{0, press, editor},
                   {300, press, editor},
                   {60, request, editor},
                   {300, press, editor},
                   {60, request, editor}}},
        GuardCase{"ALatePressIsPassedOverWhileARecentOneOfTheSameWindowWaits",
                  {{0, press, editor},
                   {1900, press, editor},  // not late yet: kept
                   {200, request, editor},
                   {10, request, editor, V::noPress}}},
        GuardCase{"ALatePressIsKeptWhenOnlyLateOnesWaitBehindIt",
                  {{0, press, editor},
                   {100, press, editor},
                   {2500, request, editor, V::tooLate},
                   {10, request, editor, V::tooLate},
                   {10, request, editor, V::noPress}}},
        // A press in another window is kept: a request matched past it could be one of its own.
        GuardCase{"AnOldPressOfAnotherWindowIsKept",
                  {{0, press, deafWindow}, {5000, press, editor}, {60, request, editor, V::focusChanged},
                   {10, request, editor}}},
        GuardCase{"AssistivePressesWithTheFocusElsewhere",
                  {{0, press, browser}, {30, request, browser}, {0, press, editor}, {30, request, browser, V::focusChanged}}},
        GuardCase{"NoFocusedWindowIsAWindowLikeAnyOther",
                  {{0, press, 0}, {30, request, 0}, {0, press, 0}, {30, request, editor, V::focusChanged}}}),
    [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST(PasteFocusGuardTest, OnlyNotesOfThePressedWindowArePassedOverAtAPress) {
    loop::ManualClock clock;
    PasteFocusGuard guard(clock, std::chrono::milliseconds(100));
    guard.notePress(editor);
    guard.notePress(browser);
    clock.advance(101'000);
    guard.notePress(editor);
    EXPECT_EQ(guard.waitingPresses(), 2u) << "the old editor press is gone, the browser's stays";
}

TEST(PasteFocusGuardTest, RefusalsHaveCodesAndMessages) {
    for (const PasteVerdict verdict : {V::focusChanged, V::tooLate, V::noPress}) {
        SCOPED_TRACE(pasteVerdictCode(verdict));
        EXPECT_NE(std::string(pasteVerdictCode(verdict)), "");
        EXPECT_NE(std::string(pasteVerdictMessage(verdict)).find("nothing was typed"), std::string::npos);
    }
    EXPECT_EQ(std::string(pasteVerdictCode(V::focusChanged)), "focus-changed");
    EXPECT_EQ(std::string(pasteVerdictCode(V::tooLate)), "too-late");
}

}  // namespace
