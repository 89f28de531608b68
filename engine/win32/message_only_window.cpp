/*
 * Ties a window to the C++ object that owns it. createWindow() passes the object along,
 * windowProc() stores it in the window's user data at WM_NCCREATE, and later messages are looked
 * up there and handed to handleMessage(). The tie is cut on both sides when the window goes,
 * whoever destroys it.
 */
#include "win32/message_only_window.h"

#include <utility>

namespace win32 {

namespace {

bool registerClassOnce(const wchar_t* className, UINT style, WNDPROC procedure) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (GetClassInfoExW(instance, className, &windowClass)) {
        return true;
    }
    windowClass = WNDCLASSEXW{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = nullptr;  // a window that shows a cursor picks it at WM_SETCURSOR
    windowClass.lpszClassName = className;
    // Another thread may register the class between the lookup and this call; the class then
    // exists, which is all that is needed.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

MessageOnlyWindow::~MessageOnlyWindow() { destroyWindow(); }

bool MessageOnlyWindow::createWindow(const Options& options) {
    if (!registerClassOnce(options.className, options.classStyle, &MessageOnlyWindow::windowProc)) {
        return false;
    }
    // WM_NCCREATE stores the handle before CreateWindowExW returns it.
    return CreateWindowExW(options.exStyle, options.className, L"", options.style, 0, 0, options.width, options.height,
                           HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this) != nullptr;
}

void MessageOnlyWindow::destroyWindow() {
    if (HWND window = std::exchange(_window, nullptr)) {
        // With the pointer gone, the messages DestroyWindow sends get default handling and never
        // touch an object that may be half destroyed.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

LRESULT MessageOnlyWindow::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(_window, message, wparam, lparam);
}

LRESULT CALLBACK MessageOnlyWindow::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MessageOnlyWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->_window = window;
    }
    auto* self = reinterpret_cast<MessageOnlyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Also the case for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO.
    if (self == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (message == WM_NCDESTROY) {
        // Destroyed from outside (its parent went): nothing reaches the object afterwards.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        const LRESULT result = self->handleMessage(message, wparam, lparam);
        // Cleared only after the handler, since the default one passes _window on to
        // DefWindowProcW.
        self->_window = nullptr;
        return result;
    }
    return self->handleMessage(message, wparam, lparam);
}

}  // namespace win32
