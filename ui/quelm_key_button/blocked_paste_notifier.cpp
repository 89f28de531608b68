#include "ui/quelm_key_button/blocked_paste_notifier.h"

#include <algorithm>

namespace ui {

int BlockedPasteNotifier::addListener(Listener listener) {
    const int id = _nextId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void BlockedPasteNotifier::removeListener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void BlockedPasteNotifier::notifyBlocked(BlockedPaste why) const {
    // By id, looked up afresh: a listener may remove itself or another one while it runs.
    std::vector<int> ids;
    ids.reserve(_listeners.size());
    for (const auto& entry : _listeners) ids.push_back(entry.first);
    for (const int id : ids) {
        const auto found =
            std::find_if(_listeners.begin(), _listeners.end(), [id](const auto& entry) { return entry.first == id; });
        if (found == _listeners.end()) continue;
        const Listener listener = found->second;  // the entry may go while it runs
        if (listener) listener(why);
    }
}

}  // namespace ui
