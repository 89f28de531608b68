#include "ui/quelm_key_button/blocked_paste_notifier.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

TEST(BlockedPasteNotifierTest, EveryListenerHearsEachBlockUntilItIsRemoved) {
    BlockedPasteNotifier notifier;
    std::string heard;
    const int first = notifier.addListener([&] { heard += "a"; });
    notifier.addListener([&] { heard += "b"; });
    notifier.notifyBlocked();
    EXPECT_EQ(heard, "ab");
    notifier.removeListener(first);
    notifier.removeListener(12345);  // unknown: nothing happens
    notifier.notifyBlocked();
    EXPECT_EQ(heard, "abb");
}

TEST(BlockedPasteNotifierTest, AListenerRemovedByAnotherDuringABlockIsNotCalled) {
    // As when the first listener's reaction takes the second one's screen away.
    BlockedPasteNotifier notifier;
    std::string heard;
    int second = 0;
    int third = 0;
    notifier.addListener([&] {
        heard += "a";
        notifier.removeListener(second);
    });
    second = notifier.addListener([&] { heard += "b"; });
    third = notifier.addListener([&] {
        heard += "c";
        notifier.removeListener(third);  // and one that removes itself
    });
    notifier.notifyBlocked();
    EXPECT_EQ(heard, "ac");
    notifier.notifyBlocked();
    EXPECT_EQ(heard, "aca");
}

}  // namespace
}  // namespace ui
