/*
 * Checks the blocking decision on hand-made values, without touching a real process or token. One
 * table covers the combinations of our own standing and the target's, the blocked cases first. A
 * second test makes sure that a level stored beside a failed reading has no influence.
 */
#include "input_block_decision.h"

#include <gtest/gtest.h>

namespace {

// The decision uses only the order of these levels and whether two are equal.
constexpr std::uint32_t lowIntegrity = 0x1000;
constexpr std::uint32_t mediumIntegrity = 0x2000;
constexpr std::uint32_t highIntegrity = 0x3000;
constexpr std::uint32_t systemIntegrity = 0x4000;

using Reading = ForegroundProcess::Reading;

// Builds a target whose token was read, the one reading for which level and elevation count.
ForegroundProcess readTarget(std::uint32_t level, bool elevated) { return {Reading::tokenRead, {level, elevated}}; }

TEST(InputBlockDecisionTest, ComparesTheForegroundProcessWithOurOwnToken) {
    const TokenStanding user{mediumIntegrity, false};
    // Shares its level with the administrator below, so between these two only the elevation flag
    // can decide.
    const TokenStanding limitedAtHigh{highIntegrity, false};  // how Wine shows a limited token
    const TokenStanding administrator{highIntegrity, true};
    // Elevation matters only between equal levels: an elevated target at 0x3000 does not block us
    // at 0x4000, though we are not elevated, while the same target blocks limitedAtHigh at 0x3000.
    const struct {
        const char* name;
        // Empty stands for our own token being unreadable: an unreadable target still blocks then,
        // but a high, elevated one does not, as there is nothing to compare it with.
        std::optional<TokenStanding> own;
        ForegroundProcess target;
        bool blocked;
    } cases[] = {
        {"administrator's program, we are a user", user, readTarget(highIntegrity, true), true},
        {"higher level, not marked elevated", user, readTarget(highIntegrity, false), true},
        {"system level", administrator, readTarget(systemIntegrity, false), true},
        {"same level, target elevated and we are not", limitedAtHigh, readTarget(highIntegrity, true), true},
        {"token unreadable while the process opens", user, {Reading::tokenUnreadable, {}}, true},
        {"token unreadable, our own level unknown", std::nullopt, {Reading::tokenUnreadable, {}}, true},
        {"same level, both users", user, readTarget(mediumIntegrity, false), false},
        {"same level, both elevated", administrator, readTarget(highIntegrity, true), false},
        {"same level, we are elevated and it is not", administrator, readTarget(highIntegrity, false), false},
        {"lower level", administrator, readTarget(mediumIntegrity, false), false},
        {"low level (a sandboxed browser tab)", user, readTarget(lowIntegrity, false), false},
        {"lower level but marked elevated", TokenStanding{systemIntegrity, false}, readTarget(highIntegrity, true),
         false},
        {"process not openable", user, {Reading::notOpenable, {}}, false},
        {"no foreground window", user, {Reading::noForegroundWindow, {}}, false},
        {"our own level unknown", std::nullopt, readTarget(highIntegrity, true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inputWouldBeBlocked(c.own, c.target), c.blocked);
    }
}

TEST(InputBlockDecisionTest, ALevelReadForAProcessThatCouldNotBeReadIsIgnored) {
    // Only tokenRead carries a level: a stale one beside another reading must not count.
    const TokenStanding user{mediumIntegrity, false};
    // System level with elevation would block a medium user if it were compared, so false proves
    // that the reading is looked at first.
    EXPECT_FALSE(inputWouldBeBlocked(user, {Reading::notOpenable, {systemIntegrity, true}}));
    EXPECT_FALSE(inputWouldBeBlocked(user, {Reading::noForegroundWindow, {systemIntegrity, true}}));
}

}  // namespace
