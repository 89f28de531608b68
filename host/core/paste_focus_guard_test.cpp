/*
 * Plays short sessions of presses, clipboard events and paste requests against a PasteFocusGuard,
 * with a hand-driven clock so that the time limit is met or missed to the millisecond. Each
 * session is a list of steps run in order on one guard, and what earlier steps leave behind (the
 * last press, the letters asked for, the letters put) decides a later request. Only the request
 * steps are checked. A separate test covers the codes and messages of the refusals.
 */
#include "paste_focus_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Arbitrary values: the guard only compares windows for equality.
constexpr FocusedWindow editor = 0x100;
constexpr FocusedWindow deafWindow = 0x200;  // takes the focus, ignores Ctrl+V
constexpr FocusedWindow browser = 0x300;

// One step of a session: time passes, then a press on the keyboard, what the clipboard did with
// a letter, or a paste request.
struct Step {
    // Counted from the step before, not from the start: a paste's age is the sum of the waits
    // after its press, up to and including the request's own.
    std::int64_t afterMs;
    // Unscoped, so that its values can be reached through Step and given the short names below.
    enum { press, ask, put, giveUp, request } kind;
    std::uint64_t value;                         // the focused window (press, request) or the letter (ask, put, giveUp)
    // May be left out where the paste is to be admitted, so the tables name a verdict only for a
    // refusal.
    PasteVerdict expected = PasteVerdict::type;  // for a request
};

// The name becomes part of the generated test's name, so it must be unique in the table and hold
// no spaces or punctuation.
struct GuardCase {
    const char* name;
    std::vector<Step> steps;
};

constexpr auto press = Step::press;
constexpr auto ask = Step::ask;
constexpr auto put = Step::put;
constexpr auto giveUp = Step::giveUp;
constexpr auto request = Step::request;
using V = PasteVerdict;

// Holds no state: clock and guard are made in the test body, so no session sees the presses or
// letters of another.
class PasteFocusGuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(PasteFocusGuardTest, EachPasteIsJudgedByThePressOfItsLetter) {
    loop::ManualClock clock;
    // Takes the default limit of 2000 ms, on which the waits in the tables rely.
    PasteFocusGuard guard(clock);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // Tells which step failed, counted from 0, as a session may hold several requests.
        SCOPED_TRACE("step " + std::to_string(index++));
        // Time passes before the step acts, so a press is stamped, and a request judged, at the
        // end of the wait. The clock counts microseconds, hence the factor.
        clock.advance(step.afterMs * 1000);
        switch (step.kind) {
            case Step::press:
                guard.notePress(step.value);
                break;
            case Step::ask:
                guard.letterAsked(step.value);
                break;
            case Step::put:
                guard.letterPut(step.value);
                break;
            case Step::giveUp:
                guard.letterGivenUp(step.value);
                break;
            case Step::request:
                // admit takes the oldest put letter off its queue whatever the verdict, so a
                // refused request uses up its letter too and the next one is judged by the letter
                // after it.
                EXPECT_EQ(guard.admit(step.value), step.expected);
                break;
        }
    }
}

// Exactly 2000 ms after the press still passes, 2001 is too late. In the held-back case in the
// same window, letter 2 is pasted 60 + 2000 + 5 = 2065 ms after its press and is refused. Where
// pastes never came, the guard keeps two put letters: putting 3 drops 1 and putting 4 drops 2, so
// two requests succeed for 3 and 4 and the third finds nothing. The focus is compared before the
// age, so a paste that fails both ways reports focusChanged.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PasteFocusGuardTest,
    testing::Values(
        GuardCase{
            "OneKey",
            {{0, press, editor}, {60, ask, 1}, {1, put, 1}, {5, request, editor}, {10, request, editor, V::noPress}}},
        GuardCase{"NoPressAtAll",
                  {{0, request, editor, V::noPress}, {0, ask, 1}, {1, put, 1}, {5, request, editor, V::noPress}}},
        GuardCase{"JustInsideAndJustPastTheLimit",
                  {{0, press, editor},
                   {0, ask, 1},
                   {0, put, 1},
                   {2000, request, editor},
                   {0, press, editor},
                   {0, ask, 2},
                   {0, put, 2},
                   {2001, request, editor, V::tooLate}}},
        GuardCase{"FocusMovedBetweenPressAndPaste",
                  {{0, press, editor}, {60, ask, 1}, {1, put, 1}, {50, request, browser, V::focusChanged}}},
        // Fast clicks: a letter waits for the one before it to be pasted, then goes on.
        GuardCase{"FastClicksEachWithItsOwnPress",
                  {{0, press, editor},
                   {60, ask, 1},
                   {1, put, 1},
                   {40, press, editor},
                   {60, ask, 2},
                   {5, request, editor},
                   {1, put, 2},
                   {40, press, editor},
                   {60, ask, 3},
                   {5, request, editor},
                   {1, put, 3},
                   {5, request, editor},
                   {10, request, editor, V::noPress}}},
        // The fault this guards against: with a window that ignores Ctrl+V focused, the letter held
        // back behind an unread one must not be typed into the editor the user clicks into, and
        // letters the clipboard refused meanwhile leave nothing behind to mislead later pastes.
        GuardCase{"AHeldBackLetterNeverReachesTheWindowClickedInto",
                  {{0, press, deafWindow},
                   {60, ask, 1},
                   {1, put, 1},
                   {5, request, deafWindow},
                   {40, press, deafWindow},
                   {60, ask, 2},  // waits: 1 is unread
                   {40, press, deafWindow},
                   {60, ask, 3},
                   {0, giveUp, 3},  // refused: 2 waits
                   {40, press, deafWindow},
                   {60, ask, 4},
                   {0, giveUp, 4},
                   {300, put, 2},  // the user clicked into the editor
                   {5, request, editor, V::focusChanged},
                   {500, press, editor},
                   {60, ask, 5},
                   {900, put, 5},
                   {5, request, editor},
                   {10, request, editor, V::noPress}}},
        GuardCase{"AKeyPressedInTheEditorWhileALetterIsHeldBack",
                  {{0, press, deafWindow},
                   {60, ask, 1},
                   {1, put, 1},
                   {5, request, deafWindow},
                   {40, press, deafWindow},
                   {60, ask, 2},
                   {300, press, editor},
                   {60, ask, 3},
                   {0, giveUp, 3},  // refused: 2 still waits
                   {500, put, 2},
                   {5, request, editor, V::focusChanged},
                   {300, press, editor},
                   {60, ask, 4},
                   {900, put, 4},
                   {5, request, editor}}},
        GuardCase{"AHeldBackLetterTooLateInTheSameWindow",
                  {{0, press, deafWindow},
                   {60, ask, 1},
                   {0, put, 1},
                   {5, request, deafWindow},
                   {40, press, deafWindow},
                   {60, ask, 2},
                   {2000, put, 2},
                   {5, request, deafWindow, V::tooLate}}},
        // A press that brings no letter (the title bar, the help, a slide off a key).
        GuardCase{"APressWithoutLetterIsForgottenAtTheNextPress",
                  {{0, press, deafWindow}, {3000, press, editor}, {60, ask, 1}, {1, put, 1}, {5, request, editor}}},
        GuardCase{"ALetterGivenUpTakesItsPressWithIt",
                  {{0, press, editor}, {60, ask, 1}, {1000, giveUp, 1}, {5, request, editor, V::noPress}}},
        GuardCase{"ASecondLetterWithoutAPressOfItsOwnIsPressedNowhere",
                  {{0, press, editor},
                   {60, ask, 1},
                   {0, ask, 2},
                   {1, put, 1},
                   {5, request, editor},
                   {1, put, 2},
                   {5, request, editor, V::noPress}}},
        // A letter whose paste never came is not kept to stand in for later ones.
        GuardCase{"PastesThatNeverCameAreNotKeptForever",
                  {{0, press, deafWindow},
                   {60, ask, 1},
                   {1, put, 1},
                   {100, press, deafWindow},
                   {60, ask, 2},
                   {1, put, 2},
                   {100, press, editor},
                   {60, ask, 3},
                   {1, put, 3},
                   {100, press, editor},
                   {60, ask, 4},
                   {1, put, 4},
                   {5, request, editor},
                   {5, request, editor},
                   {5, request, editor, V::noPress}}},
        GuardCase{"AssistivePressesWithTheFocusElsewhere",
                  {{0, press, browser},
                   {30, ask, 1},
                   {1, put, 1},
                   {5, request, browser},
                   {0, press, editor},
                   {30, ask, 2},
                   {1, put, 2},
                   {5, request, browser, V::focusChanged}}},
        GuardCase{"NoFocusedWindowIsAWindowLikeAnyOther",
                  {{0, press, 0},
                   {30, ask, 1},
                   {1, put, 1},
                   {5, request, 0},
                   {0, press, 0},
                   {30, ask, 2},
                   {1, put, 2},
                   {5, request, editor, V::focusChanged}}}),
    [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST(PasteFocusGuardTest, RefusalsHaveCodesAndMessages) {
    // `type` is left out: it is no refusal, and both its texts are empty.
    for (const PasteVerdict verdict : {V::focusChanged, V::tooLate, V::noPress}) {
        SCOPED_TRACE(pasteVerdictCode(verdict));
        // Catches a refusal that falls through to the empty string, which is also what `type`
        // gives.
        EXPECT_NE(std::string(pasteVerdictCode(verdict)), "");
        // Only the shared ending is checked, so the reason before it can be reworded.
        EXPECT_NE(std::string(pasteVerdictMessage(verdict)).find("nothing was typed"), std::string::npos);
    }
    // Checked to the letter because PasteRequest sends these codes in its error replies.
    EXPECT_EQ(std::string(pasteVerdictCode(V::focusChanged)), "focus-changed");
    EXPECT_EQ(std::string(pasteVerdictCode(V::tooLate)), "too-late");
}

}  // namespace
