#include "win32_fake_plugin_registrar.h"

namespace plugins {
namespace {
constexpr wchar_t className[] = L"DorvanexFakeRegistrarWindow";
}

FakePluginRegistrar::FakePluginRegistrar() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);  // fails harmlessly when a previous fixture registered it
    _window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, className, L"Fake host", WS_OVERLAPPEDWINDOW, 100,
                              100, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (_window) {
        RECT client{};
        GetClientRect(_window, &client);
        _view = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, _window,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    }
}

FakePluginRegistrar::~FakePluginRegistrar() {
    if (_window) DestroyWindow(_window);
}

LRESULT CALLBACK FakePluginRegistrar::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<FakePluginRegistrar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
        if (std::optional<LRESULT> handled = self->_delegates.offer(window, message, wparam, lparam)) return *handled;
        if (message == WM_NCDESTROY) {
            self->_window = nullptr;
            self->_view = nullptr;
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

codec::MethodReply FakePluginRegistrar::call(const std::string& channel, const std::string& method,
                                             const codec::EncodableValue& arguments) {
    codec::MethodReply reply;
    reply.kind = codec::MethodReply::Kind::error;
    reply.errorCode = "no-reply";
    _messenger.dispatch(
        channel, codec::encodeMethodCall({method, arguments}), [&reply](std::vector<std::uint8_t> bytes) {
            codec::DecodeResult<codec::MethodReply> decoded = codec::decodeReply(bytes.data(), bytes.size());
            if (decoded.ok()) {
                reply = *decoded;
            } else {
                reply.errorCode = "undecodable";
                reply.errorMessage = decoded.error().message;
            }
        });
    return reply;
}

void FakePluginRegistrar::pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace plugins
