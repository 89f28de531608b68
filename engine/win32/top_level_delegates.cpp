#include "win32/top_level_delegates.h"

#include <algorithm>

namespace win32 {

int TopLevelDelegates::add(PluginRegistrar::TopLevelWindowDelegate delegate) {
    const int id = _nextId++;
    if (delegate) {
        _delegates.emplace_back(id, std::move(delegate));
    }
    return id;
}

void TopLevelDelegates::remove(int id) {
    std::erase_if(_delegates, [id](const auto& entry) { return entry.first == id; });
}

std::optional<LRESULT> TopLevelDelegates::offer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // A snapshot: a delegate may add or remove delegates (its own, say) while it runs.
    const auto snapshot = _delegates;
    for (const auto& [id, delegate] : snapshot) {
        if (std::optional<LRESULT> result = delegate(window, message, wparam, lparam)) {
            return result;
        }
    }
    return std::nullopt;
}

}  // namespace win32
