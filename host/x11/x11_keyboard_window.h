// The engine window as the display's one keyboard: once shown it takes the keyboard selection
// (keyboard_selection.h), and a summons from a later start brings it to the monitor under the
// pointer. If another keyboard showed first (both started together), this one asks that one to
// come to the pointer and closes: there is never a second keyboard on the display.
#pragma once

#include "keyboard_selection.h"
#include "x11_engine_window.h"

class X11KeyboardWindow : public X11EngineWindow {
public:
    X11KeyboardWindow(x11::Connection& connection, unsigned dpi, const runtime::Project& project,
                      x11::PresenterOptions presenter, KeyboardSelection& selection);

    // The window closed because another keyboard held the selection when this one was shown,
    // or took it over from this one.
    bool gaveWay() const { return _gaveWay; }

    bool handleEvent(const xcb_generic_event_t& event) override;

protected:
    bool onCreated() override;

private:
    void claimSelection(xcb_timestamp_t time);
    void comeToPointer();

    KeyboardSelection& _selection;
    bool _claimRequested = false;
    bool _gaveWay = false;
};
