#include "x11_keyboard_window.h"

#include <algorithm>
#include <cstdio>

#include "x11/event_type.h"
#include "x11/xcb_reply.h"
#include "x11_pointer_centring.h"

namespace {

// The reply windows answered in one pass at most; a later start whose summons was left out among
// a flood of others sends it again.
constexpr std::size_t answersPerPass = 16;

}  // namespace

X11KeyboardWindow::X11KeyboardWindow(x11::Connection& connection, unsigned dpi, const runtime::Project& project,
                                     x11::PresenterOptions presenter, KeyboardSelection& selection)
    : X11EngineWindow(connection, dpi, project, presenter), _selection(selection) {}

bool X11KeyboardWindow::onCreated() {
    _claimRequested = false;
    if (!X11EngineWindow::onCreated()) return false;
    // Property changes on the window bring the server time that the claim needs.
    xcb_connection_t* c = connection().get();
    const auto attributes =
        x11::takeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window()), nullptr));
    if (!attributes) return false;
    // The pointer's crossings say where it came from, for the focus without a window manager.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE |
                               XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_change_window_attributes(c, window(), XCB_CW_EVENT_MASK, &mask);
    _pointerFocus = std::make_unique<NoWindowManagerFocus>(connection(), window());
    _stacking = std::make_unique<NoWindowManagerStacking>(connection(), window());
    return true;
}

void X11KeyboardWindow::onDestroyed() {
    _pointerFocus.reset();
    _stacking.reset();
    X11EngineWindow::onDestroyed();
}

bool X11KeyboardWindow::handleEvent(const xcb_generic_event_t& event) {
    if (window() == 0) return false;
    // Seen, never taken.
    if (_pointerFocus) _pointerFocus->handleEvent(event);
    if (_stacking) _stacking->handleEvent(event);
    // Mapped after the first frame: the keyboard is visible from now on, so a later start may
    // hand over to it.
    if (x11::eventType(event) == XCB_MAP_NOTIFY &&
        reinterpret_cast<const xcb_map_notify_event_t&>(event).window == window() && !_claimRequested) {
        _claimRequested = true;
        requestClaim();
    }
    if (const auto time = _selection.claimTime(event, window())) {
        claimSelection(*time);
        return true;
    }
    if (_handOver && _handOver->handleEvent(event)) {
        settleHandOver();
        return true;
    }
    switch (_selection.handleEvent(event, window())) {
        case KeyboardSelection::Event::none:
            return X11EngineWindow::handleEvent(event);
        case KeyboardSelection::Event::handled:
            break;
        case KeyboardSelection::Event::summoned:
            // Only the owner is the keyboard a start may hand over to; a summons that reaches this
            // window otherwise was meant for an owner before it.
            if (!_selection.owned()) break;
            noteSummons(KeyboardSelection::replyWindowOf(event));
            return true;
        case KeyboardSelection::Event::takenOver:
            // Two keyboards claimed at once and the other's claim came later: that one is the
            // keyboard once it answers.
            handOver();
            return true;
        case KeyboardSelection::Event::released:
            requestClaim();
            return true;
    }
    connection().flush();
    return true;
}

std::optional<std::chrono::steady_clock::time_point> X11KeyboardWindow::wakeTime() const {
    if (!_handOver) return std::nullopt;
    return _handOver->wakeTime();
}

void X11KeyboardWindow::onWakeTime() {
    if (!_handOver) return;
    _handOver->onWakeTime();
    settleHandOver();
}

void X11KeyboardWindow::requestClaim() {
    _selection.requestClaimTime(window());
    connection().flush();
}

void X11KeyboardWindow::claimSelection(xcb_timestamp_t time) {
    const xcb_window_t silentOwner = _silentOwner;
    _silentOwner = 0;
    switch (_selection.claim(window(), time, silentOwner)) {
        case KeyboardSelection::Claim::taken:
            if (silentOwner != 0) {
                std::fprintf(stderr,
                             "pelvorin: window 0x%x held the keyboard's selection but answered no summons; "
                             "this keyboard took it\n",
                             silentOwner);
            }
            return;
        case KeyboardSelection::Claim::heldByAnother:
            // Started together with another keyboard that showed first: that one stays.
            handOver();
            return;
        case KeyboardSelection::Claim::refused:
            std::fprintf(stderr, "pelvorin: the X server refused the keyboard's selection; a later start will "
                                 "open a second keyboard\n");
            return;
    }
}

void X11KeyboardWindow::handOver() {
    // The answer comes to this window: it is the reply window of this keyboard's summons.
    _handOver = std::make_unique<KeyboardHandOver>(_selection, window(), keyboardHandOverLimit);
    settleHandOver();
}

void X11KeyboardWindow::settleHandOver() {
    switch (_handOver->outcome()) {
        case KeyboardHandOver::Outcome::waiting:
            connection().flush();
            return;
        case KeyboardHandOver::Outcome::answered:
            _handOver.reset();
            _gaveWay = true;
            destroy();
            return;
        case KeyboardHandOver::Outcome::noKeyboard:
            // The other ended meanwhile: this one is the keyboard after all.
            _handOver.reset();
            requestClaim();
            return;
        case KeyboardHandOver::Outcome::silent:
            _silentOwner = _handOver->owner();
            _handOver.reset();
            requestClaim();
            return;
    }
}

void X11KeyboardWindow::noteSummons(xcb_window_t replyWindow) {
    if (replyWindow != 0 && _summonsReplyWindows.size() < answersPerPass &&
        std::find(_summonsReplyWindows.begin(), _summonsReplyWindows.end(), replyWindow) ==
            _summonsReplyWindows.end()) {
        _summonsReplyWindows.push_back(replyWindow);
    }
    if (_summonsPending) return;
    _summonsPending = true;
    // The loop runs its queued tasks once it has handled the events it could read: the move to
    // the pointer is made once, after every summons that came with it.
    x11::ViewController* controller = viewController();
    if (controller == nullptr || !controller->mainThreadQueue().post([this] { answerSummons(); })) answerSummons();
}

void X11KeyboardWindow::answerSummons() {
    _summonsPending = false;
    comeToPointer();
    for (const xcb_window_t replyWindow : _summonsReplyWindows) _selection.answer(window(), replyWindow);
    _summonsReplyWindows.clear();
    connection().flush();
}

void X11KeyboardWindow::comeToPointer() {
    show();  // a keyboard hidden or minimised comes back
    if (!summonToPointerMonitor(connection(), window(), dpi())) {
        std::fprintf(stderr, "pelvorin: cannot read the pointer or the monitors to come to the pointer\n");
    }
}
