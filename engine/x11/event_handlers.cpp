#include "x11/event_handlers.h"

#include <algorithm>

namespace x11 {

int EventHandlers::add(Handler handler) {
    const int id = _nextId++;
    _handlers.emplace_back(id, std::move(handler));
    return id;
}

void EventHandlers::remove(int id) {
    std::erase_if(_handlers, [id](const auto& entry) { return entry.first == id; });
}

bool EventHandlers::offer(const xcb_generic_event_t& event) {
    // A copy of the ids: a handler may remove itself (or another) while it runs.
    std::vector<int> ids;
    ids.reserve(_handlers.size());
    for (const auto& entry : _handlers) ids.push_back(entry.first);
    for (int id : ids) {
        auto found = std::find_if(_handlers.begin(), _handlers.end(), [id](const auto& e) { return e.first == id; });
        if (found == _handlers.end()) continue;
        Handler handler = found->second;  // kept alive while it runs
        if (handler(event)) return true;
    }
    return false;
}

}  // namespace x11
