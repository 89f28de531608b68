// The help panel's contact and credit lines, the same in both languages. Kept in this one block so
// a maintainer changes them here and nowhere else; addresses stay on the reserved example.org domain
// until real ones are chosen. No person is named: the lines speak for the project.
#pragma once

#include <string_view>

namespace ui::help_credits {

inline constexpr std::string_view supportEmail = "support@example.org";

inline constexpr std::string_view authorName = "Dorvanex Dev";
// Shown as three centred lines.
inline constexpr std::string_view affiliationLines[3] = {"Dorvanex Lab", "www.example.org", "Dakar"};
inline constexpr std::string_view authorEmail = "author@example.org";
// Month and year as digits, so the line reads the same in French and English.
inline constexpr std::string_view authoredIn = "12/2026";

inline constexpr std::string_view coAuthorName = "Dorvanex QA";
inline constexpr std::string_view coAuthorEmail = "qa@example.org";

}  // namespace ui::help_credits
