#include "keycode_loan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<KeycodeLoan> sampleLoans() {
    KeycodeLoan spare{200, 0xe9, 0xc9, {}};
    spare.before.types = {1, 0, 0, 0};
    spare.before.width = 1;
    // A keycode that held two groups before (a layout's own key given to the letters once).
    KeycodeLoan twoGroups{97, 0x1000253, 0x1000181, {}};
    twoGroups.before.types = {2, 2, 0, 0};
    twoGroups.before.groupInfo = 2;
    twoGroups.before.width = 2;
    twoGroups.before.syms = {'q', 'Q', 0x6ca, 0x6ea};
    twoGroups.before.explicitComponents = XCB_XKB_EXPLICIT_KEY_TYPE_1 | XCB_XKB_EXPLICIT_KEY_TYPE_2;
    return {spare, twoGroups};
}

TEST(KeycodeLoanTest, RecordReadsBackWhatWasWritten) {
    const std::vector<KeycodeLoan> loans = sampleLoans();
    const std::vector<std::uint32_t> values = encodeKeycodeLoans(loans);
    EXPECT_EQ(decodeKeycodeLoans(values, 8, 255), loans);
    EXPECT_EQ(decodeKeycodeLoans(encodeKeycodeLoans({}), 8, 255), std::vector<KeycodeLoan>{});
    EXPECT_EQ(keycodeLoansPropertyName(1000), "_DORVANEX_LETTER_KEYS_1000");
}

TEST(KeycodeLoanTest, AnythingButAWellFormedRecordReadsAsNone) {
    const std::vector<std::uint32_t> good = encodeKeycodeLoans(sampleLoans());
    struct Case {
        std::string what;
        std::vector<std::uint32_t> values;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"another version", good},
        {"cut short", std::vector<std::uint32_t>(good.begin(), good.end() - 1)},
        {"a word too many", good},
        {"more loans than it holds", good},
        {"a keycode beyond the server's", good},
        {"a keycode twice", good},
        {"keysyms that do not fill its groups", good},
        {"unknown bits", good},
    };
    cases[1].values[0] = 2;
    cases[3].values.push_back(0);
    cases[4].values[1] = 3;
    cases[5].values[2] = 7;
    cases[6].values[2] = 97;
    // The second loan starts after the first's six words: its group count says one group of two.
    cases[7].values[2 + 6 + 4] = 1 | 2 << 8;
    cases[8].values[2 + 4] |= 1u << 24;
    for (const Case& c : cases) EXPECT_FALSE(decodeKeycodeLoans(c.values, 8, 255).has_value()) << c.what;
}

}  // namespace
