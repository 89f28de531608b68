// The base of the engine's own windows: created under the message-only parent (the view stays
// there until the host adopts it with SetParent), of a class registered once with this base's
// window procedure, which stores the object at WM_NCCREATE and forwards every message after
// that to the subclass's handler.
#pragma once

#include <windows.h>

namespace win32 {

class MessageOnlyWindow {
public:
    MessageOnlyWindow(const MessageOnlyWindow&) = delete;
    MessageOnlyWindow& operator=(const MessageOnlyWindow&) = delete;

    bool valid() const { return _window != nullptr; }
    HWND window() const { return _window; }

protected:
    // What the window's class and the window itself are made of.
    struct Options {
        const wchar_t* className = nullptr;
        UINT classStyle = 0;
        DWORD exStyle = 0;
        DWORD style = 0;
        int width = 0;
        int height = 0;
    };

    MessageOnlyWindow() = default;
    virtual ~MessageOnlyWindow();  // destroys the window without asking the handler

    // Registers the class on first use and creates the window; false (GetLastError says why)
    // when either fails. Call from the subclass's constructor: the handler already sees the
    // creation's messages, so the members it reads must be initialised.
    bool createWindow(const Options& options);
    // Detaches the object, then destroys the window: the handler sees none of its last messages.
    void destroyWindow();

    // From WM_NCCREATE on; the default is DefWindowProcW.
    virtual LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND _window = nullptr;
};

}  // namespace win32
