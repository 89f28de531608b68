// What the engine knows of Unicode beyond UTF-8: which code points draw no glyph of their
// own. Read from the engine's data file (data/unicode.dat) at start; immutable afterwards, so
// any thread may query it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runtime {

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
    // Parses the text of a unicode.dat file; false with `error` (line number and reason) when
    // it is malformed, and then `out` is left as it was.
    static bool parse(const std::string& text, UnicodeData& out, std::string& error);
    // Reads and parses the file at `path` (UTF-8).
    static bool load(const std::string& path, UnicodeData& out, std::string& error);

    CodePointKind kindOf(char32_t codePoint) const;
    // Whitespace and zero-width code points: nothing to draw.
    bool drawsNoGlyph(char32_t codePoint) const;
    // Zero-width and combining code points: the pen does not move.
    bool hasNoAdvance(char32_t codePoint) const;
    const std::vector<CodePointRange>& ranges() const { return _ranges; }

private:
    std::vector<CodePointRange> _ranges;  // ascending, disjoint
};

}  // namespace runtime
