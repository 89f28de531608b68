// The token readers against the real system (Wine here): our own process, a process that does
// not exist, and the foreground window of this process.
#include "foreground_process_token.h"

#include <gtest/gtest.h>

namespace {

using Reading = ForegroundProcess::Reading;

TEST(ForegroundProcessTokenTest, OurOwnTokenHasAMandatoryLevelAndReadsTheSameThroughItsProcessId) {
    const std::optional<TokenStanding> own = readOwnTokenStanding();
    ASSERT_TRUE(own.has_value());
    // Untrusted 0 .. protected process 0x5000: a real level, not a stray sub-authority.
    EXPECT_LE(own->integrityLevel, 0x5000u);
    EXPECT_EQ(own->integrityLevel % 0x1000u, 0u) << std::hex << own->integrityLevel;

    const ForegroundProcess self = readProcessStanding(GetCurrentProcessId());
    ASSERT_EQ(self.reading, Reading::tokenRead);
    EXPECT_EQ(self.standing, *own);
    EXPECT_FALSE(inputWouldBeBlocked(own, self));
}

TEST(ForegroundProcessTokenTest, AProcessThatDoesNotExistIsNotOpenable) {
    // Process ids are multiples of four: this one is never handed out.
    EXPECT_EQ(readProcessStanding(0xFFFFFFFD).reading, Reading::notOpenable);
}

TEST(ForegroundProcessTokenTest, AWindowOfOurOwnInFrontDoesNotBlockInput) {
    HWND window = CreateWindowExW(0, L"STATIC", L"foreground probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    if (GetForegroundWindow() != window) {
        DestroyWindow(window);
        GTEST_SKIP() << "this desktop gives the foreground to no test window";
    }
    const ForegroundProcess front = readForegroundProcess();
    EXPECT_EQ(front.reading, Reading::tokenRead);
    EXPECT_EQ(front.standing, readOwnTokenStanding().value_or(TokenStanding{}));
    EXPECT_FALSE(foregroundBlocksSyntheticInput());
    DestroyWindow(window);
}

}  // namespace
