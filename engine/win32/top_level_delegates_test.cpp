#include "win32/top_level_delegates.h"

#include <gtest/gtest.h>

#include <string>

namespace win32 {
namespace {

TEST(TopLevelDelegates, AsksInOrderAndTheFirstThatHandlesDecides) {
    TopLevelDelegates delegates;
    std::string asked;
    delegates.add([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        asked += "a";
        return std::nullopt;
    });
    const int second = delegates.add([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        asked += "b";
        if (message == WM_NCHITTEST) {
            return HTCAPTION;
        }
        return std::nullopt;
    });
    delegates.add([&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        asked += "c";
        return 7;
    });

    EXPECT_EQ(delegates.offer(nullptr, WM_NCHITTEST, 0, 0), std::optional<LRESULT>(HTCAPTION));
    EXPECT_EQ(asked, "ab");

    asked.clear();
    EXPECT_EQ(delegates.offer(nullptr, WM_SIZE, 0, 0), std::optional<LRESULT>(7));
    EXPECT_EQ(asked, "abc");

    asked.clear();
    delegates.remove(second);
    delegates.remove(12345);  // unknown: ignored
    EXPECT_EQ(delegates.offer(nullptr, WM_NCHITTEST, 0, 0), std::optional<LRESULT>(7));
    EXPECT_EQ(asked, "ac");
}

TEST(TopLevelDelegates, ADelegateMayRemoveItselfWhileBeingAsked) {
    TopLevelDelegates delegates;
    int calls = 0;
    int self = 0;
    self = delegates.add([&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        ++calls;
        delegates.remove(self);
        return std::nullopt;
    });
    EXPECT_EQ(delegates.offer(nullptr, WM_SIZE, 0, 0), std::nullopt);
    EXPECT_EQ(delegates.offer(nullptr, WM_SIZE, 0, 0), std::nullopt);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace win32
