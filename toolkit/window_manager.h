// The window-management client ("window_control" channel, see docs/channels.md). Every call
// completes when the native side has applied it; failures throw the typed errors of
// method_channel.h, and malformed replies PlatformError("bad-reply"). What the start-up makes
// many of can also be added to a CallSequence (call_sequence.h), to be made in order with one
// wait for all: the composite calls below go that way themselves.
#pragma once

#include <optional>
#include <string>

#include "toolkit/call_sequence.h"
#include "toolkit/color.h"
#include "toolkit/geometry.h"
#include "toolkit/method_channel.h"
#include "toolkit/task.h"

namespace toolkit {

enum class TitleBarStyle { normal, hidden };

// Start-up options applied by waitUntilReadyToShow(options); unset fields are left alone.
struct WindowOptions {
    std::optional<TitleBarStyle> titleBarStyle{};
    bool windowButtonVisibility = true;
    std::optional<Size> size{};
    bool center = false;
    std::optional<Color> backgroundColor{};
    std::optional<bool> skipTaskbar{};
    std::optional<std::string> title{};
};

class WindowManager {
public:
    inline static const char* const channelName = "window_control";
    static WindowManager& instance();

    Task<void> initialize() const;
    Task<void> waitUntilReadyToShow() const;
    // Waits until ready, then applies `options` in this order: title bar style; leave full
    // screen, un-maximise, restore from minimised (each only when in that state); size; centre;
    // background colour; skip-taskbar; title.
    Task<void> waitUntilReadyToShow(WindowOptions options) const;

    Task<void> setTitleBarStyle(TitleBarStyle style, bool windowButtonVisibility = true) const;
    Task<bool> isFullScreen() const;
    Task<bool> isMaximized() const;
    Task<bool> isMinimized() const;
    Task<bool> isVisible() const;
    Task<bool> isResizable() const;
    Task<bool> isAlwaysOnTop() const;
    Task<void> setFullScreen(bool value) const;
    Task<void> maximize() const;
    Task<void> unmaximize() const;
    Task<void> minimize() const;
    Task<void> restore() const;
    Task<void> show(bool inactive = false) const;
    Task<void> hide() const;
    Task<void> setBackgroundColor(Color color) const;
    Task<void> setSkipTaskbar(bool value) const;
    Task<void> setTitle(std::string title) const;
    Task<void> setResizable(bool value) const;
    Task<void> setMinimumSize(Size size) const;
    Task<void> setMaximumSize(Size size) const;
    Task<void> setSize(Size size) const;
    Task<Size> getSize() const;
    Task<void> setPosition(Offset position) const;
    Task<Offset> getPosition() const;
    Task<void> setAlwaysOnTop(bool value) const;
    Task<void> startDragging() const;
    Task<void> close() const;
    // getSize, then the displays, the primary display and the pointer from ScreenInfo, then
    // setPosition(centredPosition(...)).
    Task<void> centre() const;

    // The same calls added to a sequence, made when it runs. The states' queries return their
    // calls, for CallSequence::when; centre's setPosition comes once its answers are in.
    void initialize(CallSequence& calls) const;
    void waitUntilReadyToShow(CallSequence& calls, WindowOptions options) const;
    CallSequence::Index isMinimized(CallSequence& calls) const;
    void restore(CallSequence& calls) const;
    void show(CallSequence& calls, bool inactive = false) const;
    void setResizable(CallSequence& calls, bool value) const;
    void setMinimumSize(CallSequence& calls, Size size) const;
    void setMaximumSize(CallSequence& calls, Size size) const;
    void setSize(CallSequence& calls, Size size) const;
    void setAlwaysOnTop(CallSequence& calls, bool value) const;
    void centre(CallSequence& calls) const;

private:
    WindowManager();
    Task<void> callVoid(std::string method, codec::EncodableValue arguments = {}) const;
    Task<bool> callBool(std::string method) const;
    CallSequence::Index add(CallSequence& calls, std::string method, codec::EncodableValue arguments = {},
                            CallSequence::Check check = nullptr) const;
    MethodChannel _channel;
};

}  // namespace toolkit
