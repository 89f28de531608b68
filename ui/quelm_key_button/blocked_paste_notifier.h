// Carries "that paste was not typed, paste by hand" from the keys to what shows it (the title bar's
// notice): Windows dropped it (the target runs as administrator), or on X11 no key could be had
// for the letter, or no window has the focus to type it into.
// The keyboard screen owns one; keys and title bar hold it weakly, since an insertion may finish
// after the screen has changed.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ui {

// Why the paste was not typed.
enum class BlockedPaste { elevatedTarget, noFreeKey, noTarget };

class BlockedPasteNotifier {
public:
    using Listener = std::function<void(BlockedPaste)>;

    // Returns the id that removeListener takes.
    int addListener(Listener listener);
    void removeListener(int id);

    // Runs every listener, in the order they were added.
    void notifyBlocked(BlockedPaste why = BlockedPaste::elevatedTarget) const;

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
};

}  // namespace ui
