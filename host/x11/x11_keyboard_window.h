// The engine window as the display's one keyboard: once shown it takes the keyboard selection
// (keyboard_selection.h), and a summons from a later start brings it to the monitor under the
// pointer, answered. Summons are served once per pass of the loop, however many came: a flood of
// them holds up no click. If another window holds the selection (two keyboards started together and
// the other showed first, or claimed last), this one hands over to it as a later start does and
// closes once that keyboard answers: there is never a second keyboard on the display. An owner
// that answers nothing within the limit is no keyboard: this one, shown, takes the selection from
// it; a real keyboard that was only stuck then finds this one the owner and gives way to it.
#pragma once

#include <memory>
#include <vector>

#include "keyboard_hand_over.h"
#include "keyboard_selection.h"
#include "no_window_manager_focus.h"
#include "no_window_manager_stacking.h"
#include "x11_engine_window.h"

class X11KeyboardWindow : public X11EngineWindow {
public:
    X11KeyboardWindow(x11::Connection& connection, unsigned dpi, const runtime::Project& project,
                      x11::PresenterOptions presenter, KeyboardSelection& selection);

    // The window closed because another keyboard, which answered its summons, holds the selection.
    bool gaveWay() const { return _gaveWay; }

    bool handleEvent(const xcb_generic_event_t& event) override;
    std::optional<std::chrono::steady_clock::time_point> wakeTime() const override;
    void onWakeTime() override;

protected:
    bool onCreated() override;
    void onDestroyed() override;

private:
    void claimSelection(xcb_timestamp_t time);
    void requestClaim();
    // Another window owns the selection: summon it and wait for its answer.
    void handOver();
    void settleHandOver();
    void noteSummons(xcb_window_t replyWindow);
    void answerSummons();
    void comeToPointer();

    KeyboardSelection& _selection;
    bool _claimRequested = false;
    bool _gaveWay = false;
    // The summons of this pass of the loop: answered together, once the pass has seen them all.
    bool _summonsPending = false;
    std::vector<xcb_window_t> _summonsReplyWindows;
    std::unique_ptr<KeyboardHandOver> _handOver;
    // The owner that did not answer the last hand-over, which the next claim takes the selection from.
    xcb_window_t _silentOwner = 0;
    // Without a window manager: the focus given to the window the pointer came from, and the
    // keyboard kept above the others.
    std::unique_ptr<NoWindowManagerFocus> _pointerFocus;
    std::unique_ptr<NoWindowManagerStacking> _stacking;
};
