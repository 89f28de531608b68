/*
 * Breaks text into lines by filling each with as many words as fit, measured by the caller's
 * `advance`. wrapText cuts the text at newlines and wrapParagraph appends each piece's lines to
 * one shared list. An empty piece still gives an empty line, so blank lines survive.
 */
#include "text_wrap.h"

namespace {

int widthOf(const std::u32string& text, const std::function<int(char32_t)>& advance) {
    int width = 0;
    for (const char32_t c : text) width += advance(c);
    return width;
}

void wrapParagraph(const std::u32string& paragraph, int maxWidth, const std::function<int(char32_t)>& advance,
                   std::vector<std::u32string>& lines) {
    std::u32string line;
    int lineWidth = 0;
    std::size_t start = 0;
    // Neighbouring spaces give empty words, which keep the spacing inside a line; at the start of
    // a line they add nothing.
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(U' ', start);
        if (end == std::u32string::npos) end = paragraph.size();
        std::u32string word = paragraph.substr(start, end - start);
        start = end + 1;
        const int spaceWidth = line.empty() ? 0 : advance(U' ');
        int wordWidth = widthOf(word, advance);
        // With every advance 1 and `maxWidth` 10, a line of 6 and a word of 4 need 11, so the word
        // starts a new line.
        if (!line.empty() && lineWidth + spaceWidth + wordWidth > maxWidth) {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
        }
        if (!line.empty()) {
            line += U' ';
            lineWidth += spaceWidth;
        }
        // A word wider than a whole line is cut where it no longer fits.
        while (line.empty() && wordWidth > maxWidth && word.size() > 1) {
            std::size_t fits = 0;
            int width = 0;
            // The first character is taken even if it is too wide, so each pass shortens the word.
            // At `maxWidth` 4, ten characters of width 1 give lines of 4 and 4, and the last 2
            // begin the next line.
            while (fits < word.size() && (fits == 0 || width + advance(word[fits]) <= maxWidth)) {
                width += advance(word[fits]);
                ++fits;
            }
            lines.push_back(word.substr(0, fits));
            word.erase(0, fits);
            wordWidth = widthOf(word, advance);
        }
        line += word;
        lineWidth += wordWidth;
    }
    lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::u32string> wrapText(const std::u32string& text, int maxWidth,
                                     const std::function<int(char32_t)>& advance) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(U'\n', start);
        wrapParagraph(text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start), maxWidth,
                      advance, lines);
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}
