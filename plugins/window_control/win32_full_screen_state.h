// Full screen: the window without its frame over its whole monitor, and back to where, how
// large and how visible it was before — never activating it on the way.
#pragma once

#include <windows.h>

#include <string>

#include "common/result.h"

namespace plugins {

class FullScreenState {
public:
    bool isOn() const { return _on; }
    // Nothing to do when the window already is as asked. A failure says which call failed.
    common::Result<void, std::string> set(HWND window, bool on);

private:
    common::Result<void, std::string> enter(HWND window);
    common::Result<void, std::string> leave(HWND window);

    bool _on = false;
    WINDOWPLACEMENT _placementBefore{};
    LONG_PTR _styleBefore = 0;
};

}  // namespace plugins
