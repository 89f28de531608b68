#include "win32_pointer_drag.h"

#include <windowsx.h>

#include "win32/win32_error.h"

namespace plugins {
namespace {

// The view's user data is the engine view's own: the subclass keeps its two values in window
// properties instead.
constexpr wchar_t dragProperty[] = L"Dorvanex.WindowControl";
constexpr wchar_t previousViewProcProperty[] = L"Dorvanex.WindowControl.PreviousProc";

}  // namespace

PointerDrag::~PointerDrag() {
    end();
    detachView();
}

void PointerDrag::attachView(HWND view) {
    if (view == _subclassedView) return;
    detachView();
    if (!view) return;
    // The properties first: the subclass may see a message as soon as it is installed.
    const LONG_PTR previous = GetWindowLongPtrW(view, GWLP_WNDPROC);
    if (!previous || !SetPropW(view, previousViewProcProperty, reinterpret_cast<HANDLE>(previous)) ||
        !SetPropW(view, dragProperty, this) ||
        !SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PointerDrag::viewSubclass))) {
        RemovePropW(view, dragProperty);
        RemovePropW(view, previousViewProcProperty);
        return;
    }
    _subclassedView = view;
}

void PointerDrag::detachView() {
    if (!_subclassedView) return;
    HWND view = _subclassedView;
    _subclassedView = nullptr;
    _press.reset();
    if (!IsWindow(view)) return;
    RemovePropW(view, dragProperty);
    // A procedure installed over ours still passes messages to it: ours then stays in the
    // chain as a plain pass-through, and keeps the previous procedure to call.
    if (GetWindowLongPtrW(view, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&PointerDrag::viewSubclass)) {
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(view, previousViewProcProperty)));
        RemovePropW(view, previousViewProcProperty);
    }
}

common::Result<void, std::string> PointerDrag::start(HWND window) {
    HWND view = _registrar.view();
    if (!view) return common::Unexpected(std::string("no view to capture the pointer with"));
    attachView(view);
    if (_subclassedView != view) return win32::lastErrorFailure("SetWindowLongPtrW");
    // The interface asks once its pan gesture has started; if the button is already up there
    // is nothing left to drag.
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if ((GetAsyncKeyState(button) & 0x8000) == 0) return {};
    RECT rect{};
    POINT pointer{};
    if (!GetCursorPos(&pointer) || !GetWindowRect(window, &rect)) return win32::lastErrorFailure("GetCursorPos");
    end();
    // The view normally holds the capture already (it took it at the press). Capture is taken
    // before the drag counts as started: SetCapture sends WM_CAPTURECHANGED even to a window
    // that captures again, and the subclass would take that for the end of the drag.
    if (GetCapture() != view) SetCapture(view);
    _pointerStart = _press.value_or(pointer);
    _windowStart = {rect.left, rect.top};
    _dragging = true;
    // The pointer has already moved since the press: catch up now, not at the next motion.
    followPointer();
    return {};
}

void PointerDrag::followPointer() {
    POINT pointer{};
    HWND window = _registrar.topLevelWindow();
    if (!_dragging || !window || !GetCursorPos(&pointer)) return;
    SetWindowPos(window, nullptr, _windowStart.x + pointer.x - _pointerStart.x,
                 _windowStart.y + pointer.y - _pointerStart.y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
}

void PointerDrag::end() {
    if (!_dragging) return;
    _dragging = false;  // first: the ReleaseCapture below comes back as WM_CAPTURECHANGED
    if (_subclassedView && GetCapture() == _subclassedView) ReleaseCapture();
}

LRESULT CALLBACK PointerDrag::viewSubclass(HWND view, UINT message, WPARAM wparam, LPARAM lparam) {
    // Read first: a detach below removes the properties.
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(view, previousViewProcProperty));
    auto* drag = static_cast<PointerDrag*>(GetPropW(view, dragProperty));
    auto passOn = [&] {
        return previous ? CallWindowProcW(previous, view, message, wparam, lparam)
                        : DefWindowProcW(view, message, wparam, lparam);
    };
    if (message == WM_NCDESTROY) {
        if (drag) {
            drag->end();
            drag->detachView();
        }
        RemovePropW(view, previousViewProcProperty);
        return passOn();
    }
    if (!drag) return passOn();
    switch (message) {
        case WM_LBUTTONDOWN: {
            POINT press{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            if (ClientToScreen(view, &press)) drag->_press = press;
            break;
        }
        case WM_MOUSEMOVE:
            drag->followPointer();
            break;
        case WM_LBUTTONUP:
            drag->followPointer();  // where the button went up is where the window stays
            [[fallthrough]];
        case WM_CAPTURECHANGED: {
            // The view still gets this message; the drag ends after it.
            const LRESULT passed = passOn();
            if (message == WM_LBUTTONUP) drag->_press.reset();
            drag->end();
            return passed;
        }
        default:
            break;
    }
    return passOn();
}

}  // namespace plugins
