// The clipboard channel's transport on a compositor without the data-control protocol: a
// Wayland client may set the clipboard only with a serial of its own keyboard focus, which the
// keyboard never has, so every put fails with the reason. The letter reaches the application by
// its own key instead. The channel's wake-ups still come, from the host's loop.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "clipboard/clipboard_transport.h"

namespace wayland {

inline constexpr char noDataControlMessage[] =
    "the compositor offers no data-control protocol: a program that never has the keyboard focus cannot set "
    "the Wayland clipboard";

class UnavailableClipboard final : public clipboard::ClipboardTransport {
public:
    void put(const std::string& utf8, PutCompletion done) override;
    void requestWake(std::optional<clipboard::Clock::time_point> time) override { _wake = time; }

    // When the host's loop must call onWakeTime.
    std::optional<clipboard::Clock::time_point> wakeTime() const { return _wake; }
    void onWakeTime();

private:
    std::optional<clipboard::Clock::time_point> _wake;
};

}  // namespace wayland
