/*
 * Checks the notifier's delivery rules: listeners run in the order they were added and receive the
 * reason given, and a removal takes effect at once, even from inside a notification. Each listener
 * appends its own letter to a string, so one comparison shows both order and count.
 */
#include "ui/quelm_key_button/blocked_paste_notifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

TEST(BlockedPasteNotifierTest, EveryListenerHearsEachBlockUntilItIsRemoved) {
    BlockedPasteNotifier notifier;
    std::string heard;
    std::vector<BlockedPaste> why;
    const int first = notifier.addListener([&](BlockedPaste) { heard += "a"; });
    notifier.addListener([&](BlockedPaste reason) {
        heard += "b";
        why.push_back(reason);
    });
    // No argument: the default reason, elevatedTarget, becomes the first entry of why.
    notifier.notifyBlocked();
    EXPECT_EQ(heard, "ab");
    notifier.removeListener(first);
    notifier.removeListener(12345);  // unknown: nothing happens
    notifier.notifyBlocked(BlockedPaste::noFreeKey);
    EXPECT_EQ(heard, "abb");
    EXPECT_EQ(why, (std::vector<BlockedPaste>{BlockedPaste::elevatedTarget, BlockedPaste::noFreeKey}));
}

TEST(BlockedPasteNotifierTest, AListenerRemovedByAnotherDuringABlockIsNotCalled) {
    // As when the first listener's reaction takes the second one's screen away.
    BlockedPasteNotifier notifier;
    std::string heard;
    int second = 0;
    int third = 0;
    notifier.addListener([&](BlockedPaste) {
        heard += "a";
        notifier.removeListener(second);
    });
    second = notifier.addListener([&](BlockedPaste) { heard += "b"; });
    // The ids are captured by reference, so each listener sees the value assigned after it was
    // itself added.
    third = notifier.addListener([&](BlockedPaste) {
        heard += "c";
        notifier.removeListener(third);  // and one that removes itself
    });
    notifier.notifyBlocked();
    EXPECT_EQ(heard, "ac");
    // The second and third listeners are gone by now, so this call adds only "a".
    notifier.notifyBlocked();
    EXPECT_EQ(heard, "aca");
}

}  // namespace
}  // namespace ui
