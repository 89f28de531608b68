#include "win32/engine_view.h"

#include <windowsx.h>

#include <algorithm>

#include "common/dpi_scale.h"
#include "loop/event_loop.h"
#include "runtime/standard_error_log.h"
#include "win32/monitor_dpi.h"

namespace win32 {

namespace {

constexpr wchar_t viewClassName[] = L"DORVANEX_ENGINE_VIEW";
// Logical pixels scrolled per wheel line; the system says how many lines a notch is.
constexpr double scrollPixelsPerLine = 20.0;

std::int64_t nowMicros() {
    // The engine's default clock, so pointer times compare with EngineApi.nowMicros.
    static const loop::SteadyClock clock;
    return clock.nowMicros();
}

double wheelLines() {
    UINT lines = 3;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) || lines == WHEEL_PAGESCROLL) {
        lines = 3;
    }
    return static_cast<double>(lines);
}

}  // namespace

EngineView::EngineView(int width, int height, MainThreadPoster& poster) : _poster(poster) {
    // Parked under the message-only parent until the host window adopts it with SetParent.
    if (createWindow({.className = viewClassName,
                      .classStyle = CS_HREDRAW | CS_VREDRAW,
                      .exStyle = WS_EX_NOACTIVATE,
                      .style = WS_CHILD | WS_VISIBLE,
                      .width = width,
                      .height = height})) {
        _accessibility = std::make_unique<AccessibilityServer>(window());
    }
}

EngineView::~EngineView() {
    _engine = nullptr;
    _accessibility.reset();  // clients holding the object are cut off before the window goes
    destroyWindow();
}

void EngineView::attachEngine(runtime::Engine* engine) {
    _engine = engine;
    if (_accessibility == nullptr) {
        return;
    }
    if (engine == nullptr) {
        _accessibility->setActionHandler(nullptr);
        return;
    }
    // A default action is a tap: it runs on the interface's loop.
    _accessibility->setActionHandler([engine](std::uint64_t id) { engine->performSemanticsAction(id); });
}

double EngineView::pixelRatio() const { return dpi::scaleForDpi(dpiForWindow(window())); }

void EngineView::sendMetrics() {
    if (_engine == nullptr || window() == nullptr) {
        return;
    }
    RECT area{};
    GetClientRect(window(), &area);
    _engine->setViewMetrics(area.right - area.left, area.bottom - area.top, pixelRatio());
}

void EngineView::postToMain(std::function<void()> task) {
    if (!_poster.post(std::move(task))) {
        log("engine view: a task for the main thread was dropped (the view is gone)");
    }
}

void EngineView::presentFrame(std::shared_ptr<const raster::Bitmap> frame, const runtime::FrameDamage& damage) {
    if (frame == nullptr) {
        return;
    }
    const bool newSize = _frame == nullptr || _frame->width != frame->width || _frame->height != frame->height;
    _frame = std::move(frame);
    if (window() == nullptr) {
        return;
    }
    if (damage.full || newSize) {
        InvalidateRect(window(), nullptr, FALSE);
        return;
    }
    // Only the changed pixels go to the window: WM_PAINT copies what is invalid.
    for (const common::PhysicalRect& rect : damage.rects) {
        const RECT area{rect.left, rect.top, rect.right, rect.bottom};
        InvalidateRect(window(), &area, FALSE);
    }
}

void EngineView::presentAccessibilityTree(std::shared_ptr<const runtime::AccessibilityTree> tree) {
    if (_accessibility != nullptr) {
        _accessibility->present(std::move(tree));
    }
}

const runtime::AccessibilityTree& EngineView::accessibilityTree() const {
    static const runtime::AccessibilityTree none;
    return _accessibility != nullptr ? _accessibility->tree() : none;
}

const raster::Bitmap& EngineView::presentedFrame() const {
    static const raster::Bitmap none;
    return _frame != nullptr ? *_frame : none;
}

void EngineView::setCursor(int cursor) {
    if (cursor != ENGINE_CURSOR_DEFAULT && cursor != ENGINE_CURSOR_CLICK) {
        cursor = ENGINE_CURSOR_DEFAULT;
    }
    if (cursor == _cursor) {
        return;
    }
    _cursor = cursor;
    // The pointer is over the view already: show the new cursor without waiting for a move.
    POINT position{};
    if (window() != nullptr && GetCursorPos(&position) && WindowFromPoint(position) == window()) {
        applyCursor();
    }
}

void EngineView::log(const std::string& line) { runtime::logToStandardError(line); }

void EngineView::applyCursor() const {
    ::SetCursor(LoadCursorW(nullptr, _cursor == ENGINE_CURSOR_CLICK ? IDC_HAND : IDC_ARROW));
}

void EngineView::sendPointer(int kind, LPARAM position, double scrollDeltaY) {
    if (_engine == nullptr) {
        return;
    }
    const double ratio = pixelRatio();
    EnginePointerEvent event{};
    event.kind = kind;
    event.x = dpi::toLogicalPixels(GET_X_LPARAM(position), ratio);
    event.y = dpi::toLogicalPixels(GET_Y_LPARAM(position), ratio);
    event.scrollDeltaY = scrollDeltaY;
    event.timeMicros = nowMicros();
    _engine->sendPointerEvent(event);
}

std::vector<RECT> EngineView::invalidRects() const {
    std::vector<RECT> rects;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (region != nullptr && GetUpdateRgn(window(), region, FALSE) != ERROR) {
        const DWORD bytes = GetRegionData(region, 0, nullptr);
        std::vector<std::uint8_t> data(bytes);
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        if (bytes >= sizeof(RGNDATAHEADER) && GetRegionData(region, bytes, header) == bytes) {
            const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
            rects.assign(first, first + header->rdh.nCount);
        }
    }
    if (region != nullptr) {
        DeleteObject(region);
    }
    return rects;
}

void EngineView::paint() {
    // Asked before BeginPaint, which validates the window: the parts to copy, when the region
    // can be read; otherwise the whole bounding rectangle BeginPaint gives.
    std::vector<RECT> parts = invalidRects();
    PAINTSTRUCT paintStruct{};
    HDC dc = BeginPaint(window(), &paintStruct);
    if (dc == nullptr) {
        return;
    }
    if (parts.empty()) {
        parts.push_back(paintStruct.rcPaint);
    }
    RECT area{};
    GetClientRect(window(), &area);
    const raster::Bitmap& frame = presentedFrame();
    const int width = frame.width;
    const int height = frame.height;
    if (width > 0 && height > 0 && frame.pixels.size() >= static_cast<std::size_t>(width) * height) {
        for (const RECT& part : parts) {
            const LONG left = std::max<LONG>(part.left, 0);
            const LONG top = std::max<LONG>(part.top, 0);
            const LONG right = std::min<LONG>(part.right, width);
            const LONG bottom = std::min<LONG>(part.bottom, height);
            if (right <= left || bottom <= top) {
                continue;
            }
            // 0xAARRGGBB in memory is B, G, R, A: a top-down 32-bit DIB. The premultiplied colour
            // is the colour over black, and the frame is opaque where the interface draws. The
            // rows of the part are handed as a DIB of their own, so only they are read.
            const LONG rows = bottom - top;
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = width;
            info.bmiHeader.biHeight = -rows;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            const std::uint32_t* firstRow = frame.pixels.data() + static_cast<std::size_t>(top) * width;
            SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(right - left), static_cast<DWORD>(rows), left, 0, 0,
                              static_cast<UINT>(rows), firstRow, &info, DIB_RGB_COLORS);
        }
    }
    // Whatever the frame does not cover yet (the view grew before the next frame) stays black.
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (area.right > width) {
        RECT right{width, 0, area.right, area.bottom};
        FillRect(dc, &right, black);
    }
    if (area.bottom > height) {
        RECT bottom{0, height, std::min<LONG>(width, area.right), area.bottom};
        FillRect(dc, &bottom, black);
    }
    EndPaint(window(), &paintStruct);
}

LRESULT EngineView::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_SIZE:
            sendMetrics();
            return 0;
        case WM_DPICHANGED_AFTERPARENT:
            sendMetrics();
            return 0;
        case WM_GETOBJECT:
            if (_accessibility != nullptr) {
                if (std::optional<LRESULT> answer = _accessibility->answerGetObject(wparam, lparam)) {
                    return *answer;
                }
            }
            break;
        case WM_ERASEBKGND:
            return 1;  // the frame covers it; erasing first would flicker
        case WM_PAINT:
            paint();
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lparam) == HTCLIENT) {
                applyCursor();
                return TRUE;
            }
            break;
        case WM_MOUSEMOVE:
            if (!_trackingLeave) {
                TRACKMOUSEEVENT track{};
                track.cbSize = sizeof(track);
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = window();
                _trackingLeave = TrackMouseEvent(&track) != FALSE;
            }
            sendPointer(ENGINE_POINTER_MOVE, lparam);
            return 0;
        case WM_MOUSELEAVE:
            _trackingLeave = false;
            if (!_pressed) {
                sendPointer(ENGINE_POINTER_LEAVE, lparam);
            }
            return 0;
        case WM_LBUTTONDOWN:
            _pressed = true;
            SetCapture(window());
            sendPointer(ENGINE_POINTER_DOWN, lparam);
            return 0;
        case WM_LBUTTONUP:
            if (_pressed) {
                // Cleared before releasing, so the WM_CAPTURECHANGED that follows is no cancel.
                _pressed = false;
                sendPointer(ENGINE_POINTER_UP, lparam);
                if (GetCapture() == window()) {
                    ReleaseCapture();
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (_pressed) {
                _pressed = false;
                sendPointer(ENGINE_POINTER_CANCEL, 0);
            }
            return 0;
        case WM_MOUSEWHEEL: {
            POINT position{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};  // screen coordinates
            ScreenToClient(window(), &position);
            // A notch towards the user (negative delta) reveals what is below: positive scroll.
            const double notches = -static_cast<double>(GET_WHEEL_DELTA_WPARAM(wparam)) / WHEEL_DELTA;
            sendPointer(ENGINE_POINTER_SCROLL, MAKELPARAM(position.x, position.y),
                        notches * wheelLines() * scrollPixelsPerLine);
            return 0;
        }
        default:
            break;
    }
    return MessageOnlyWindow::handleMessage(message, wparam, lparam);
}

}  // namespace win32
