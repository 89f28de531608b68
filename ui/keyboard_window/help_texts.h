// The help panel's texts that follow its language: the subtitle, the description, the three section
// headings and the close button's label, with what assistive technology is told of that button.
// Everything else in the panel reads the same in both.
#pragma once

#include <string_view>

namespace ui {

enum class HelpLanguage { french, english };

struct HelpTexts {
    std::string_view subtitle;
    std::string_view description;
    std::string_view supportHeading;
    std::string_view authorHeading;
    std::string_view coAuthorHeading;
    std::string_view closeLabel;
    // Starts with the label, which voice control users say, and names what it closes: the
    // title bar's "X" closes the keyboard.
    std::string_view closeName;
    std::string_view closeDescription;
};

const HelpTexts& helpTexts(HelpLanguage language);

// The panel's title and the "e-mail : " prefix of the author's address: the same in both languages.
inline constexpr std::string_view helpTitle = "Dorvanex";
inline constexpr std::string_view authorEmailPrefix = "e-mail : ";

// The language buttons' labels.
inline constexpr std::string_view frenchLabel = "Fran\u00E7ais";
inline constexpr std::string_view englishLabel = "English";

}  // namespace ui
