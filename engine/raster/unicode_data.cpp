/*
 * Turns the text of a code point table into a sorted list of ranges plus a flat array for the low
 * code points, and answers lookups from the two. load reads a file under a size cap and hands its
 * bytes to parse, which checks the text line by line and fills an object only once the whole text
 * has passed, so a failure yields no partial table. Code points from directCount up go through
 * searchRanges, whose binary search relies on the order that parse enforces.
 */
#include "raster/unicode_data.h"

#include <algorithm>
#include <string_view>

#include "raster/file_bytes.h"

namespace raster {

namespace {

constexpr const char* header = "dorvanex-unicode-data 1";
constexpr std::size_t maxRanges = 100000;
constexpr std::uintmax_t maxFileSize = 4u << 20;

// At most six digits keep the value within 24 bits, so the multiplication can't overflow; "110000"
// passes that test and is refused by the 0x10ffff limit. out is written only on success.
bool parseHex(const std::string& text, char32_t& out) {
    if (text.empty() || text.size() > 6) return false;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;  // the build writes upper case only
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (value > 0x10ffff) return false;
    out = static_cast<char32_t>(value);
    return true;
}

bool parseKind(const std::string& text, CodePointKind& out) {
    if (text == "whitespace") out = CodePointKind::whitespace;
    else if (text == "zero-width") out = CodePointKind::zeroWidth;
    else if (text == "combining") out = CodePointKind::combining;
    else return false;
    return true;
}

// Hands out the lines of a text as std::getline would (a last line may lack its newline),
// without the C++ streams: nothing else in the program needs them, and their locale machinery
// costs a few hundred KiB of resident code.
class LineReader {
public:
    explicit LineReader(std::string_view text) : _text(text) {}
    bool next(std::string& line) {
        if (_at >= _text.size()) return false;
        const std::size_t end = std::min(_text.find('\n', _at), _text.size());
        line.assign(_text.substr(_at, end - _at));
        // Steps over the newline. After a last line without one this is size + 1, so the end tests
        // use >= and not ==.
        _at = end + 1;
        return true;
    }
    bool atEnd() const { return _at >= _text.size(); }

private:
    std::string_view _text;
    std::size_t _at = 0;
};

// Splits on single spaces; a line with other spacing is malformed.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        // For the last field space is npos, and substr clips the huge count to the rest of the
        // line. Two spaces in a row give an empty field, which parse refuses by the field count or
        // by parseHex.
        out.push_back(line.substr(start, space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return out;
}

}  // namespace

// The array has no initializer of its own, so without the fill its elements would be
// indeterminate.
UnicodeData::UnicodeData() { _direct.fill(CodePointKind::ordinary); }

common::Result<UnicodeData, std::string> UnicodeData::parse(const std::string& text) {
    LineReader in(text);
    std::string line;
    // Raised before each read, so an error about a missing line names the place where it was
    // expected.
    std::size_t number = 0;
    auto fail = [&](const std::string& why) {
        return common::Unexpected("line " + std::to_string(number) + ": " + why);
    };
    ++number;
    if (!in.next(line) || line != header)
        return fail("not a Unicode data file (expected '" + std::string(header) + "')");
    ++number;
    if (!in.next(line) || line.rfind("ranges ", 0) != 0) return fail("expected 'ranges COUNT'");
    const std::string countText = line.substr(7);
    // These checks come before std::stoul, which throws on text without a number and accepts a
    // sign.
    if (countText.empty() || countText.size() > 6 ||
        !std::all_of(countText.begin(), countText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return fail("bad range count '" + countText + "'");
    }
    const std::size_t count = std::stoul(countText);
    // Tested before reserve, so that the count alone can't cause a huge allocation.
    if (count > maxRanges) return fail("too many ranges: " + countText);

    std::vector<CodePointRange> ranges;
    ranges.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ++number;
        if (!in.next(line)) return fail("truncated: " + std::to_string(count - i) + " ranges missing");
        const auto parts = fields(line);
        CodePointRange range;
        if (parts.size() != 3 || !parseHex(parts[0], range.first) || !parseHex(parts[1], range.last) ||
            !parseKind(parts[2], range.kind)) {
            return fail("expected 'FIRST LAST KIND', got '" + line + "'");
        }
        if (range.last < range.first) return fail("range ends before it starts");
        // Ranges 0020-0030 and 0030-0040 are refused because both hold 0030; a second start of
        // 0031 would pass. Together with the check above, this makes first and last both ascend
        // through the list.
        if (!ranges.empty() && range.first <= ranges.back().last) return fail("ranges out of order or overlapping");
        ranges.push_back(range);
    }
    ++number;
    if (!in.next(line) || line != "end") return fail("expected 'end' after the ranges");
    // The newline that ends the 'end' line is already consumed and passes; a blank line after it
    // does not.
    if (!in.atEnd()) return fail("unexpected text after 'end'");
    UnicodeData out;
    out._ranges = std::move(ranges);
    out._direct.fill(CodePointKind::ordinary);
    for (const CodePointRange& range : out._ranges) {
        // A range 07F0-0810 fills only 07F0 to 07FF here; 0800 to 0810 are found through _ranges.
        for (char32_t cp = range.first; cp <= range.last && cp < directCount; ++cp) out._direct[cp] = range.kind;
    }
    return out;
}

common::Result<UnicodeData, std::string> UnicodeData::load(const std::string& path) {
    const auto file = FileBytes::open(path, maxFileSize);
    if (!file.ok()) return common::Unexpected("cannot read Unicode data file: " + file.error());
    const auto bytes = (*file)->bytes();
    auto parsed = parse(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!parsed.ok()) return common::Unexpected("bad Unicode data file '" + path + "', " + parsed.error());
    return parsed;
}

CodePointKind UnicodeData::searchRanges(char32_t codePoint) const {
    // The first range that ends at or after the code point.
    const auto it = std::lower_bound(_ranges.begin(), _ranges.end(), codePoint,
                                     [](const CodePointRange& r, char32_t cp) { return r.last < cp; });
    // lower_bound looks only at the ends, so the start still has to be tested. With 0300-036F and
    // 200B-200F, 0x1000 lands on the second range but lies before it, and 0x2010 lands past the
    // list: both are ordinary.
    if (it != _ranges.end() && it->first <= codePoint) return it->kind;
    return CodePointKind::ordinary;
}

}  // namespace raster
