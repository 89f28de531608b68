#include "wayland/unavailable_clipboard.h"

namespace wayland {

void UnavailableClipboard::put(const std::string&, PutCompletion done) {
    done({clipboard::PutStatus::failed, noDataControlMessage});
}

void UnavailableClipboard::onWakeTime() {
    if (!_wake || clipboard::Clock::now() < *_wake) return;
    _wake.reset();
    tellWake();
}

}  // namespace wayland
