#include "raster/unicode_data.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace raster {

namespace {

constexpr const char* header = "dorvanex-unicode-data 1";
constexpr std::size_t maxRanges = 100000;
constexpr std::uintmax_t maxFileSize = 4u << 20;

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

// Splits on single spaces; a line with other spacing is malformed.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        out.push_back(line.substr(start, space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return out;
}

}  // namespace

UnicodeData::UnicodeData() { _direct.fill(CodePointKind::ordinary); }

common::Result<UnicodeData, std::string> UnicodeData::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::size_t number = 0;
    auto fail = [&](const std::string& why) { return common::Unexpected("line " + std::to_string(number) + ": " + why); };
    ++number;
    if (!std::getline(in, line) || line != header) return fail("not a Unicode data file (expected '" + std::string(header) + "')");
    ++number;
    if (!std::getline(in, line) || line.rfind("ranges ", 0) != 0) return fail("expected 'ranges COUNT'");
    const std::string countText = line.substr(7);
    if (countText.empty() || countText.size() > 6 || !std::all_of(countText.begin(), countText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return fail("bad range count '" + countText + "'");
    }
    const std::size_t count = std::stoul(countText);
    if (count > maxRanges) return fail("too many ranges: " + countText);

    std::vector<CodePointRange> ranges;
    ranges.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ++number;
        if (!std::getline(in, line)) return fail("truncated: " + std::to_string(count - i) + " ranges missing");
        const auto parts = fields(line);
        CodePointRange range;
        if (parts.size() != 3 || !parseHex(parts[0], range.first) || !parseHex(parts[1], range.last) ||
            !parseKind(parts[2], range.kind)) {
            return fail("expected 'FIRST LAST KIND', got '" + line + "'");
        }
        if (range.last < range.first) return fail("range ends before it starts");
        if (!ranges.empty() && range.first <= ranges.back().last) return fail("ranges out of order or overlapping");
        ranges.push_back(range);
    }
    ++number;
    if (!std::getline(in, line) || line != "end") return fail("expected 'end' after the ranges");
    if (in.peek() != std::char_traits<char>::eof()) return fail("unexpected text after 'end'");
    UnicodeData out;
    out._ranges = std::move(ranges);
    out._direct.fill(CodePointKind::ordinary);
    for (const CodePointRange& range : out._ranges) {
        for (char32_t cp = range.first; cp <= range.last && cp < directCount; ++cp) out._direct[cp] = range.kind;
    }
    return out;
}

common::Result<UnicodeData, std::string> UnicodeData::load(const std::string& path) {
    const std::filesystem::path file = std::filesystem::u8path(path);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return common::Unexpected("cannot read Unicode data file '" + path + "': " + ec.message());
    if (size > maxFileSize) {
        return common::Unexpected("Unicode data file '" + path + "' is too large (" + std::to_string(size) + " bytes)");
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return common::Unexpected("cannot read Unicode data file '" + path + "'");
    auto parsed = parse(text);
    if (!parsed.ok()) return common::Unexpected("bad Unicode data file '" + path + "', " + parsed.error());
    return parsed;
}

CodePointKind UnicodeData::searchRanges(char32_t codePoint) const {
    // The first range that ends at or after the code point.
    const auto it = std::lower_bound(_ranges.begin(), _ranges.end(), codePoint,
                                     [](const CodePointRange& r, char32_t cp) { return r.last < cp; });
    if (it != _ranges.end() && it->first <= codePoint) return it->kind;
    return CodePointKind::ordinary;
}

}  // namespace raster
