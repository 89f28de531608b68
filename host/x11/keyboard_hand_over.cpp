#include "keyboard_hand_over.h"

#include <poll.h>

#include <algorithm>

#include "x11/xcb_reply.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the owner is looked at again (the Windows program looks for the window as often).
constexpr auto lookInterval = std::chrono::milliseconds(50);
// How long a summons may go unanswered before it is sent again.
constexpr auto summonsInterval = std::chrono::seconds(1);

}  // namespace

KeyboardHandOver::KeyboardHandOver(KeyboardSelection& selection, xcb_window_t replyWindow,
                                   std::chrono::milliseconds limit)
    : _selection(selection), _replyWindow(replyWindow), _deadline(Clock::now() + limit) {
    look();
}

bool KeyboardHandOver::handleEvent(const xcb_generic_event_t& event) {
    const xcb_window_t keyboard = _selection.answeringKeyboard(event, _replyWindow);
    if (keyboard == 0) return false;
    // An answer from a window that no longer owns the selection is late: its owner is summoned.
    if (_outcome == Outcome::waiting && keyboard == _owner) _outcome = Outcome::answered;
    return true;
}

Clock::time_point KeyboardHandOver::wakeTime() const { return std::min(_nextLook, _deadline); }

void KeyboardHandOver::onWakeTime() {
    if (_outcome != Outcome::waiting || Clock::now() < wakeTime()) return;
    look();
}

void KeyboardHandOver::look() {
    const xcb_window_t current = _selection.owner();
    if (current == 0) {
        _outcome = Outcome::noKeyboard;
        return;
    }
    const Clock::time_point now = Clock::now();
    if (current != _owner || now >= _nextSummons) {
        _owner = current;
        // A summons that fails found the owner gone: the next look finds out who follows it.
        _nextSummons = _selection.summon(current, _replyWindow) ? now + summonsInterval : now;
    }
    if (now >= _deadline) {
        _outcome = Outcome::silent;
        return;
    }
    _nextLook = now + lookInterval;
}

KeyboardHandOver::Outcome KeyboardHandOver::run(x11::Connection& connection, KeyboardSelection& selection,
                                                std::chrono::milliseconds limit) {
    xcb_connection_t* c = connection.get();
    // Never mapped; it only receives the answer.
    const xcb_window_t reply = xcb_generate_id(c);
    xcb_create_window(c, 0, reply, connection.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      0, nullptr);
    KeyboardHandOver handOver(selection, reply, limit);
    while (handOver.outcome() == Outcome::waiting) {
        connection.flush();
        while (const auto event = x11::takeReply(xcb_poll_for_event(c))) handOver.handleEvent(*event);
        if (handOver.outcome() != Outcome::waiting) break;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(handOver.wakeTime() - Clock::now());
        pollfd descriptor{connection.fileDescriptor(), POLLIN, 0};
        if (left.count() > 0) ::poll(&descriptor, 1, static_cast<int>(left.count()));
        if (connection.failed()) break;
        handOver.onWakeTime();
    }
    xcb_destroy_window(c, reply);
    connection.flush();
    // Over a broken connection there is no keyboard to hand over to: the start goes on and
    // reports the display's failure.
    return connection.failed() ? Outcome::noKeyboard : handOver.outcome();
}
