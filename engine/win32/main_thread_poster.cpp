#include "win32/main_thread_poster.h"

#include <utility>

namespace win32 {

namespace {

constexpr wchar_t posterClassName[] = L"DORVANEX_MAIN_THREAD_POSTER";
constexpr UINT runTasksMessage = WM_APP + 1;

bool registerPosterClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, posterClassName, &windowClass)) {
        return true;
    }
    windowClass = WNDCLASSEXW{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window below
    windowClass.hInstance = instance;
    windowClass.lpszClassName = posterClassName;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

MainThreadPoster::MainThreadPoster() {
    if (!registerPosterClass()) {
        return;
    }
    _window = CreateWindowExW(0, posterClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (_window != nullptr) {
        SetWindowLongPtrW(_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainThreadPoster::windowProc));
    }
}

MainThreadPoster::~MainThreadPoster() {
    HWND window = nullptr;
    {
        std::lock_guard lock(_mutex);
        window = std::exchange(_window, nullptr);
        _tasks.clear();
    }
    *_alive = false;
    if (window != nullptr) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

bool MainThreadPoster::post(std::function<void()> task) {
    std::lock_guard lock(_mutex);
    if (_window == nullptr) {
        return false;
    }
    _tasks.push_back(std::move(task));
    if (!_wakePending) {
        if (!PostMessageW(_window, runTasksMessage, 0, 0)) {
            _tasks.pop_back();
            return false;
        }
        _wakePending = true;
    }
    return true;
}

void MainThreadPoster::drain() {
    const std::shared_ptr<bool> alive = _alive;
    std::size_t budget = 0;
    {
        std::lock_guard lock(_mutex);
        budget = _tasks.size();
        _wakePending = false;
    }
    // One task at a time, outside the lock: a task may post, run a nested message loop (which
    // drains further, in order) or destroy this poster.
    while (budget-- > 0) {
        std::function<void()> task;
        {
            std::lock_guard lock(_mutex);
            if (_tasks.empty()) {
                return;
            }
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        if (task) {
            task();
        }
        if (!*alive) {
            return;
        }
    }
}

LRESULT CALLBACK MainThreadPoster::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == runTasksMessage) {
        if (auto* self = reinterpret_cast<MainThreadPoster*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            self->drain();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace win32
