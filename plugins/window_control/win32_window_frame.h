// The window's non-client frame: the caption, which the interface may hide and then draws in
// itself, and the sizing border, which is there only while the window is resizable. A full
// screen window keeps no frame at all.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace plugins {

class FullScreenState;

class WindowFrame {
public:
    explicit WindowFrame(const FullScreenState& fullScreen) : _fullScreen(fullScreen) {}

    static bool isResizable(HWND window);
    // Has the system recompute the frame after a style change, without moving, sizing or
    // activating the window.
    static bool refresh(HWND window, std::string& error);

    bool setTitleBarHidden(HWND window, bool hidden, std::string& error);
    // The sizing border and the maximise box together.
    bool setResizable(HWND window, bool resizable, std::string& error);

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
