// Full screen: the window without its frame over its whole monitor, and back to where, how
// large and how visible it was before — never activating it on the way.
#pragma once

#include <windows.h>

#include <string>

namespace plugins {

class FullScreenState {
public:
    bool isOn() const { return _on; }
    // Nothing to do when the window already is as asked. On failure `error` says which call failed.
    bool set(HWND window, bool on, std::string& error);

private:
    bool enter(HWND window, std::string& error);
    bool leave(HWND window, std::string& error);

    bool _on = false;
    WINDOWPLACEMENT _placementBefore{};
    LONG_PTR _styleBefore = 0;
};

}  // namespace plugins
