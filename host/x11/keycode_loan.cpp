/*
 * Turns the record of lent keycodes into the 32-bit values of a window property and back. Encoding
 * writes a version and a count, then for each loan six fixed words and the keysyms held before.
 * Decoding walks the same layout with one running index, and any mismatch gives nullopt instead of
 * part of the loans. Both functions must change together, and recordVersion with them when the
 * layout changes.
 */
#include "keycode_loan.h"

#include <set>

namespace {

// A record this program does not write (another version's layout) is read as none.
constexpr std::uint32_t recordVersion = 1;
// keycode, lower, upper, the types of the key before, its group info, width and explicit
// components, its number of keysyms; then the keysyms.
constexpr std::size_t fixedWords = 6;
constexpr unsigned maxGroups = 4;

}  // namespace

std::string keycodeLoansPropertyName(unsigned userId) { return "_DORVANEX_LETTER_KEYS_" + std::to_string(userId); }

std::vector<std::uint32_t> encodeKeycodeLoans(const std::vector<KeycodeLoan>& loans) {
    std::vector<std::uint32_t> values = {recordVersion, static_cast<std::uint32_t>(loans.size())};
    for (const KeycodeLoan& loan : loans) {
        const XkbKey& before = loan.before;
        std::uint32_t types = 0;
        // One type per byte, the first lowest: types 2 and 1 with the rest 0 give 0x102.
        for (std::size_t i = 0; i < before.types.size(); ++i) types |= std::uint32_t(before.types[i]) << (8 * i);
        values.insert(values.end(), {loan.keycode, loan.lower, loan.upper, types,
                                     before.groupInfo | std::uint32_t(before.width) << 8 |
                                         std::uint32_t(before.explicitComponents) << 16,
                                     static_cast<std::uint32_t>(before.syms.size())});
        values.insert(values.end(), before.syms.begin(), before.syms.end());
    }
    return values;
}

std::optional<std::vector<KeycodeLoan>> decodeKeycodeLoans(std::span<const std::uint32_t> values, xcb_keycode_t first,
                                                           xcb_keycode_t last) {
    if (values.size() < 2 || values[0] != recordVersion) return std::nullopt;
    const std::uint32_t count = values[1];
    std::size_t at = 2;
    std::vector<KeycodeLoan> loans;
    std::set<xcb_keycode_t> seen;
    // Nothing is reserved for count, so one that is too large just runs into the size check below.
    for (std::uint32_t n = 0; n < count; ++n) {
        // `at` never passes the size, so this unsigned subtraction cannot wrap.
        if (values.size() - at < fixedWords) return std::nullopt;
        const std::uint32_t keycode = values[at], info = values[at + 4], symCount = values[at + 5];
        KeycodeLoan loan;
        // Compared before narrowing to 8 bits: 266 is refused here, not read as keycode 10.
        if (keycode < first || keycode > last || !seen.insert(static_cast<xcb_keycode_t>(keycode)).second) {
            return std::nullopt;
        }
        loan.keycode = static_cast<xcb_keycode_t>(keycode);
        loan.lower = values[at + 1];
        loan.upper = values[at + 2];
        for (std::size_t i = 0; i < loan.before.types.size(); ++i) {
            loan.before.types[i] = static_cast<std::uint8_t>(values[at + 3] >> (8 * i));
        }
        if ((info >> 24) != 0) return std::nullopt;
        loan.before.groupInfo = static_cast<std::uint8_t>(info);
        loan.before.width = static_cast<std::uint8_t>(info >> 8);
        loan.before.explicitComponents = static_cast<std::uint8_t>(info >> 16);
        // As the server keeps a key: width keysyms for each of its groups.
        const unsigned groups = loan.before.groupInfo & 0x0f;
        // Two groups of width 2 need exactly 4 keysyms; a key without groups needs none.
        if (groups > maxGroups || symCount != groups * loan.before.width) return std::nullopt;
        at += fixedWords;
        if (values.size() - at < symCount) return std::nullopt;
        loan.before.syms.assign(values.begin() + static_cast<std::ptrdiff_t>(at),
                                values.begin() + static_cast<std::ptrdiff_t>(at + symCount));
        at += symCount;
        loans.push_back(std::move(loan));
    }
    // Words left over after the last loan make the whole record invalid.
    if (at != values.size()) return std::nullopt;
    return loans;
}
