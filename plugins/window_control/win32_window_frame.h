// The window's non-client frame: the caption, which the interface may hide and then draws in
// itself, and the sizing border, which is there only while the window is resizable. A full
// screen window keeps no frame at all.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "common/result.h"

namespace plugins {

class FullScreenState;

class WindowFrame {
public:
    explicit WindowFrame(const FullScreenState& fullScreen) : _fullScreen(fullScreen) {}

    static bool isResizable(HWND window);
    // Has the system recompute the frame after a style change, without moving, sizing or
    // activating the window.
    static common::Result<void, std::string> refresh(HWND window);

    common::Result<void, std::string> setTitleBarHidden(HWND window, bool hidden);
    // The sizing border and the maximise box together.
    common::Result<void, std::string> setResizable(HWND window, bool resizable);

    // Answers WM_NCCALCSIZE and WM_NCHITTEST as the flags ask; nullopt leaves a message to the
    // system.
    std::optional<LRESULT> message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) const;

private:
    std::optional<LRESULT> clientArea(HWND window, WPARAM wparam, LPARAM lparam) const;
    std::optional<LRESULT> hitTest(HWND window, WPARAM wparam, LPARAM lparam) const;

    const FullScreenState& _fullScreen;
    bool _titleBarHidden = false;
};

}  // namespace plugins
