/*
 * Plays a start's hand-over against other programs on a private X server and checks how it ends.
 * Each case lists the parts to play, and an OtherProgram plays each of them on its own thread and
 * connection: it claims the selection, then answers, stays silent or ends. The test waits until
 * the parts that claim at once hold the selection, then hands over twice against the same
 * programs, first through the blocking run, then by feeding events and wake times to a
 * KeyboardHandOver. Two atomic flags carry the stop request to a part and its claim back.
 */
#include "keyboard_hand_over.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "testing/keyboard_selection_client.h"
#include "x11/testing/private_xvfb.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Outcome = KeyboardHandOver::Outcome;

// What another program on the display does with the keyboard selection.
struct Part {
    // namingAnotherWindow answers with the root window in place of the part's own, so the answer
    // reaches the reply window but does not name the owner that was summoned.
    enum class Answer { asKeyboard, never, namingAnotherWindow };
    Answer answer = Answer::asKeyboard;
    // Counted from the start of the part's thread, as endAfter is.
    std::chrono::milliseconds claimAfter{0};
    bool takeOver = false;  // sets itself as the owner, whoever holds the selection
    int summonsLost = 0;    // the first summons go unanswered, as if lost among others
    std::optional<std::chrono::milliseconds> endAfter = std::nullopt;  // its connection closes, as at a kill -9
};

// A part played on a thread of its own, with a connection of its own.
class OtherProgram {
public:
    // The thread starts in the body, once the client, the part and both flags exist, since play
    // uses them from its first step.
    OtherProgram(const std::string& display, Part part) : _client(display), _part(part) {
        _thread = std::thread([this] { play(); });
    }
    // Joins before the members go, as play uses the connection and the selection until it returns.
    // _stop ends both its wait for claimAfter and its serving loop.
    ~OtherProgram() {
        _stop = true;
        _thread.join();
    }

    xcb_window_t window() const { return _client.window; }
    bool claimed() const { return _claimed; }

private:
    void play() {
        const Clock::time_point start = Clock::now();
        while (!_stop && Clock::now() < start + _part.claimAfter) std::this_thread::sleep_for(5ms);
        // Sets the owner directly, because claim gives way while another window holds the
        // selection.
        if (_part.takeOver) {
            xcb_set_selection_owner(_client.connection->get(), _client.window,
                                    _client.connection->atom(KeyboardSelection::selectionName(::getuid())),
                                    XCB_CURRENT_TIME);
            _client.connection->flush();
        } else if (_client.claim() != KeyboardSelection::Claim::taken) {
            ADD_FAILURE() << "the other program did not get the selection";
            return;
        }
        _claimed = true;
        int lost = 0;
        while (!_stop) {
            if (_part.endAfter && Clock::now() >= start + *_part.endAfter) {
                // The selection goes before the connection it refers to. Once the connection
                // closes, the server frees the selection.
                _client.selection.reset();
                _client.connection.reset();
                return;
            }
            x11::testing::serveEvents(
                _client.connection->get(),
                [&](const xcb_generic_event_t* event) {
                    // Only a summons raises the count, as the || stops at other events. With
                    // summonsLost = 1 the first summons compares 0 < 1 and is dropped, the second
                    // compares 1 < 1 and is answered.
                    if (_client.selection->handleEvent(*event, _client.window) != KeyboardSelection::Event::summoned ||
                        lost++ < _part.summonsLost) {
                        return;
                    }
                    const xcb_window_t reply = KeyboardSelection::replyWindowOf(*event);
                    if (_part.answer == Part::Answer::asKeyboard) _client.selection->answer(_client.window, reply);
                    if (_part.answer == Part::Answer::namingAnotherWindow) {
                        _client.selection->answer(_client.connection->root(), reply);
                    }
                },
                20ms);
        }
    }

    KeyboardSelectionClient _client;
    Part _part;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _claimed{false};
    std::thread _thread;
};

struct HandOverCase {
    const char* name;
    std::vector<Part> parts;
    std::chrono::milliseconds limit;
    Outcome outcome;
    // An index into parts for the second hand-over, which a noKeyboard case skips.
    int summoned;  // the part whose window was summoned last; -1 for none
};

const HandOverCase handOverCases[] = {
    {"AKeyboardAnswers", {{}}, 5s, Outcome::answered, 0},
    {"NoOwnerMeansNoKeyboard", {}, 5s, Outcome::noKeyboard, -1},
    {"AnOwnerThatAnswersNothingIsSilent", {{.answer = Part::Answer::never}}, 400ms, Outcome::silent, 0},
    {"AnAnswerNamingAnotherWindowIsNone", {{.answer = Part::Answer::namingAnotherWindow}}, 400ms, Outcome::silent, 0},
    {"ASilentOwnerThatEndsLeavesNoKeyboard",
     {{.answer = Part::Answer::never, .endAfter = 300ms}},
     5s,
     Outcome::noKeyboard,
     -1},
    {"AKeyboardThatTakesTheSelectionOverIsSummonedInTurn",
     {{.answer = Part::Answer::never}, {.claimAfter = 300ms, .takeOver = true}},
     5s,
     Outcome::answered,
     1},
    {"ALostSummonsIsSentAgain", {{.summonsLost = 1}}, 5s, Outcome::answered, 0},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo(const HandOverCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class KeyboardHandOverTest : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(KeyboardHandOverTest, EndsAsTheOwnerAnswers) {
    // Declared before the other programs, so it is destroyed after them and their connections
    // close while the server still runs.
    x11::testing::PrivateXvfb xvfb;
    if (!xvfb.valid()) GTEST_SKIP() << "no private Xvfb: " << xvfb.problem();
    const HandOverCase& testCase = GetParam();
    std::vector<std::unique_ptr<OtherProgram>> others;
    for (const Part& part : testCase.parts) others.push_back(std::make_unique<OtherProgram>(xvfb.display(), part));
    // The parts that claim at once have done so before the start looks.
    const Clock::time_point deadline = Clock::now() + 5s;
    for (std::size_t i = 0; i < others.size(); ++i) {
        // Waiting for a late part would let it take over before the hand-over begins, and the
        // change of owner would go untested.
        if (testCase.parts[i].claimAfter > 0ms) continue;
        while (!others[i]->claimed() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(others[i]->claimed()) << "part " << i << " holds no selection";
    }

    KeyboardSelectionClient later(xvfb.display());
    ASSERT_TRUE(later.connection);
    const Clock::time_point start = Clock::now();
    const Outcome outcome = KeyboardHandOver::run(*later.connection, *later.selection, testCase.limit);
    EXPECT_EQ(outcome, testCase.outcome);
    // Silent only once the whole limit has passed.
    if (outcome == Outcome::silent) {
        EXPECT_GE(Clock::now() - start, testCase.limit);
    }

    // The same hand-over driven event by event, as the keyboard's own loop does, on a reply window
    // that stays: it names the window it summoned.
    if (testCase.outcome != Outcome::noKeyboard) {
        // The parts keep their state from the first hand-over: the lost summons is spent and the
        // late part has taken over, so in those cases the first summons is now answered.
        KeyboardHandOver handOver(*later.selection, later.window, testCase.limit);
        later.connection->flush();
        while (handOver.outcome() == Outcome::waiting) {
            x11::testing::serveEvents(
                later.connection->get(), [&](const xcb_generic_event_t* event) { handOver.handleEvent(*event); }, 10ms);
            // Called after every round of serving, without asking wakeTime whether it is due.
            // Repeated looks and the limit depend on it, as a silent owner brings no event.
            handOver.onWakeTime();
        }
        EXPECT_EQ(handOver.outcome(), testCase.outcome);
        EXPECT_EQ(handOver.owner(), others[static_cast<std::size_t>(testCase.summoned)]->window());
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, KeyboardHandOverTest, ::testing::ValuesIn(handOverCases),
                         [](const ::testing::TestParamInfo<HandOverCase>& info) { return info.param.name; });

}  // namespace
