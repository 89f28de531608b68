// What the engine knows of Unicode beyond UTF-8: which code points draw no glyph of their
// own, or no advance. Read from the engine's data file (data/unicode.dat) at start; text
// layout asks it about every code point it shapes. Immutable once loaded, so any thread may
// query it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"

namespace raster {

enum class CodePointKind : std::uint8_t {
    ordinary,    // drawn with a glyph and advances
    whitespace,  // advances, draws nothing
    zeroWidth,   // neither advances nor draws
    combining,   // drawn over the previous letter, no advance of its own
};

struct CodePointRange {
    char32_t first = 0;
    char32_t last = 0;  // inclusive
    CodePointKind kind = CodePointKind::ordinary;
};

class UnicodeData {
public:
    // Without a file every code point is ordinary.
    UnicodeData();

    // Parses the text of a unicode.dat file; the failure gives the line number and the reason.
    static common::Result<UnicodeData, std::string> parse(const std::string& text);
    // Reads and parses the file at `path` (UTF-8); the failure names the file.
    static common::Result<UnicodeData, std::string> load(const std::string& path);

    // One array read for the scripts most text is in, a search of the ranges beyond them.
    CodePointKind kindOf(char32_t codePoint) const {
        return codePoint < directCount ? _direct[codePoint] : searchRanges(codePoint);
    }
    const std::vector<CodePointRange>& ranges() const { return _ranges; }

private:
    // Up to U+07FF: Latin, IPA, the combining diacritical marks, Greek, Cyrillic, Hebrew, Arabic.
    static constexpr char32_t directCount = 0x800;

    CodePointKind searchRanges(char32_t codePoint) const;

    std::vector<CodePointRange> _ranges;             // ascending, disjoint
    std::array<CodePointKind, directCount> _direct;  // kindOf for the code points below directCount
};

}  // namespace raster
