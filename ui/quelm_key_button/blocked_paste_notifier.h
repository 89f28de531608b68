// Carries "Windows dropped that paste" from the keys to what shows it (the title bar's notice).
// The keyboard screen owns one; keys and title bar hold it weakly, since an insertion may finish
// after the screen has changed.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ui {

class BlockedPasteNotifier {
public:
    using Listener = std::function<void()>;

    // Returns the id that removeListener takes.
    int addListener(Listener listener);
    void removeListener(int id);

    // Runs every listener, in the order they were added.
    void notifyBlocked() const;

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
};

}  // namespace ui
