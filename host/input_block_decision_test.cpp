#include "input_block_decision.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kLow = 0x1000;
constexpr std::uint32_t kMedium = 0x2000;
constexpr std::uint32_t kHigh = 0x3000;
constexpr std::uint32_t kSystem = 0x4000;

using Reading = ForegroundProcess::Reading;

ForegroundProcess readTarget(std::uint32_t level, bool elevated) { return {Reading::tokenRead, {level, elevated}}; }

TEST(InputBlockDecisionTest, ComparesTheForegroundProcessWithOurOwnToken) {
    const TokenStanding user{kMedium, false};
    const TokenStanding limitedAtHigh{kHigh, false};  // how Wine shows a limited token
    const TokenStanding administrator{kHigh, true};
    const struct {
        const char* name;
        std::optional<TokenStanding> own;
        ForegroundProcess target;
        bool blocked;
    } cases[] = {
        {"administrator's program, we are a user", user, readTarget(kHigh, true), true},
        {"higher level, not marked elevated", user, readTarget(kHigh, false), true},
        {"system level", administrator, readTarget(kSystem, false), true},
        {"same level, target elevated and we are not", limitedAtHigh, readTarget(kHigh, true), true},
        {"token unreadable while the process opens", user, {Reading::tokenUnreadable, {}}, true},
        {"token unreadable, our own level unknown", std::nullopt, {Reading::tokenUnreadable, {}}, true},
        {"same level, both users", user, readTarget(kMedium, false), false},
        {"same level, both elevated", administrator, readTarget(kHigh, true), false},
        {"same level, we are elevated and it is not", administrator, readTarget(kHigh, false), false},
        {"lower level", administrator, readTarget(kMedium, false), false},
        {"low level (a sandboxed browser tab)", user, readTarget(kLow, false), false},
        {"lower level but marked elevated", TokenStanding{kSystem, false}, readTarget(kHigh, true), false},
        {"process not openable", user, {Reading::notOpenable, {}}, false},
        {"no foreground window", user, {Reading::noForegroundWindow, {}}, false},
        {"our own level unknown", std::nullopt, readTarget(kHigh, true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inputWouldBeBlocked(c.own, c.target), c.blocked);
    }
}

TEST(InputBlockDecisionTest, ALevelReadForAProcessThatCouldNotBeReadIsIgnored) {
    // Only tokenRead carries a level: a stale one beside another reading must not count.
    const TokenStanding user{kMedium, false};
    EXPECT_FALSE(inputWouldBeBlocked(user, {Reading::notOpenable, {kSystem, true}}));
    EXPECT_FALSE(inputWouldBeBlocked(user, {Reading::noForegroundWindow, {kSystem, true}}));
}

}  // namespace
