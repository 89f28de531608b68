#include "raster/font_structure_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace raster {

namespace {

using std::uint64_t;

// A table as stb_truetype finds it: the first directory record with the tag, absent when its
// offset is 0.
struct TableRange {
    uint64_t offset = 0;
    uint64_t length = 0;
    bool present = false;
};

// What drawing one glyph costs and where its vertices can lie, worked out once per glyph.
struct GlyphFacts {
    enum class State : std::uint8_t { unseen, inProgress, done };
    State state = State::unseen;
    int depth = 0;                                  // composite levels, 0 for a simple or empty glyph
    uint64_t vertices = 0;                          // the most vertices stb_truetype makes for it
    uint64_t visits = 0;                            // outlines it loads for it, its own included
    double minX = 0, maxX = 0, minY = 0, maxY = 0;  // every vertex and control point lies in here
    // A simple glyph's point count and where its flags begin (from the start of the glyph).
    std::uint32_t points = 0;
    std::uint32_t flagsAt = 0;
};

// Bytes of a point's x and y for its flags: 1 (short), none (same as the previous), else 2.
constexpr auto coordinateBytesOf = [] {
    std::array<std::uint8_t, 0x37> sizes{};
    for (unsigned f = 0; f < sizes.size(); ++f) {
        sizes[f] = static_cast<std::uint8_t>(((f & 2) ? 1 : (f & 16) ? 0 : 2) + ((f & 4) ? 1 : (f & 32) ? 0 : 2));
    }
    return sizes;
}();

struct Component {
    unsigned glyph = 0;
    float matrix[6] = {1, 0, 0, 1, 0, 0};
};

// Reads big-endian values and answers whether a range lies inside a table, in 64 bits so that
// no offset read from the file can wrap.
class Walker {
public:
    Walker(std::span<const unsigned char> d, const GlyphLimits& limits) : _d(d), _limits(limits) {}

    std::string check(int& faceOffset);

private:
    std::uint32_t u8(uint64_t at) const { return _d[at]; }
    std::uint32_t u16(uint64_t at) const { return static_cast<std::uint32_t>(_d[at]) << 8 | _d[at + 1]; }
    std::int32_t s16(uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(uint64_t at) const { return u16(at) << 16 | u16(at + 2); }
    // Whether `length` bytes from `at` (relative to the table) lie inside `t`.
    static bool inside(const TableRange& t, uint64_t at, uint64_t length) {
        return at <= t.length && length <= t.length - at;
    }

    std::string checkDirectory(uint64_t face);
    std::string checkCharacterMap();
    std::string checkGlyph(unsigned glyph, int level);
    std::string readSimpleGlyph(uint64_t at, uint64_t length, int contours, GlyphFacts& facts);
    void readPointFlags(uint64_t at, uint64_t& pos, std::uint32_t points);
    void findSimpleBox(unsigned glyph);
    std::string readComposite(uint64_t at, uint64_t length, std::vector<Component>& parts) const;
    std::string checkPairPositioning();
    std::string checkPairSubtable(uint64_t at);
    std::string checkKernTable() const;

    std::span<const unsigned char> _d;
    const GlyphLimits& _limits;
    TableRange _cmap, _head, _hhea, _hmtx, _maxp, _loca, _glyf, _cff, _kern, _gpos;
    unsigned _numGlyphs = 0;
    bool _longOffsets = false;
    int _unitsPerEm = 0;
    std::vector<GlyphFacts> _facts;
    std::vector<std::uint8_t> _flags;  // one simple glyph's point flags, kept between glyphs
};

std::string Walker::check(int& faceOffset) {
    const uint64_t size = _d.size();
    uint64_t face = 0;
    if (size >= 4 && _d[0] == 't' && _d[1] == 't' && _d[2] == 'c' && _d[3] == 'f') {
        // A collection: the first face's directory offset follows the header.
        if (size < 16 || u32(8) == 0) return "truncated font collection header";
        face = u32(12);
    }
    if (std::string e = checkDirectory(face); !e.empty()) return e;
    if (!_cmap.present || _cmap.length < 4 || !_head.present || _head.length < 54 || !_hhea.present ||
        _hhea.length < 36 || !_hmtx.present || !_maxp.present || _maxp.length < 6) {
        return "required tables missing or too short";
    }
    if (!_glyf.present) {
        // stb_truetype reads CFF outlines through a window of a fixed 512 MiB, not the table's length.
        return _cff.present ? "CFF outlines are not supported (only TrueType outlines are)" : "no glyph outlines";
    }
    if (!_loca.present) return "glyph outlines without glyph locations";

    _unitsPerEm = static_cast<int>(u16(_head.offset + 18));
    if (_unitsPerEm < 16 || _unitsPerEm > 16384) return "units per em outside 16..16384";
    const std::uint32_t locaFormat = u16(_head.offset + 50);
    if (locaFormat > 1) return "unknown glyph location format";
    _longOffsets = locaFormat == 1;

    _numGlyphs = u16(_maxp.offset + 4);
    const uint64_t longMetrics = u16(_hhea.offset + 34);
    if (longMetrics == 0 || longMetrics > _numGlyphs ||
        _hmtx.length < 4 * longMetrics + 2 * (_numGlyphs - longMetrics)) {
        return "horizontal metrics do not match the glyph count";
    }
    if (_loca.length < (uint64_t{_numGlyphs} + 1) * (_longOffsets ? 4 : 2)) {
        return "glyph locations do not match the glyph count";
    }
    uint64_t previous = 0;
    for (uint64_t g = 0; g <= _numGlyphs; ++g) {
        const uint64_t at = _longOffsets ? u32(_loca.offset + 4 * g) : 2 * uint64_t{u16(_loca.offset + 2 * g)};
        if (at > _glyf.length) return "a glyph lies outside the glyph table";
        if (at < previous) return "glyph locations go backwards";
        previous = at;
    }
    if (std::string e = checkCharacterMap(); !e.empty()) return e;
    _facts.assign(_numGlyphs, GlyphFacts{});
    for (unsigned g = 0; g < _numGlyphs; ++g) {
        if (std::string e = checkGlyph(g, 0); !e.empty()) return e;
    }
    // stb_truetype kerns with GPOS when the font has one, and only then with the kern table.
    if (std::string e = _gpos.present ? checkPairPositioning() : checkKernTable(); !e.empty()) return e;
    faceOffset = static_cast<int>(face);
    return {};
}

std::string Walker::checkDirectory(uint64_t face) {
    const uint64_t size = _d.size();
    if (face > size || size - face < 12) return "truncated table directory";
    const std::uint32_t version = u32(face);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */ && version != 0x4F54544F /* 'OTTO' */) {
        return "not a TrueType or OpenType font";
    }
    const uint64_t numTables = u16(face + 4);
    if ((size - face - 12) / 16 < numTables) return "truncated table directory";
    const struct {
        const char* tag;
        TableRange* range;
    } wanted[] = {{"cmap", &_cmap}, {"head", &_head}, {"hhea", &_hhea}, {"hmtx", &_hmtx}, {"maxp", &_maxp},
                  {"loca", &_loca}, {"glyf", &_glyf}, {"CFF ", &_cff},  {"kern", &_kern}, {"GPOS", &_gpos}};
    std::vector<bool> found(std::size(wanted), false);
    for (uint64_t i = 0; i < numTables; ++i) {
        const uint64_t record = face + 12 + 16 * i;
        for (std::size_t w = 0; w < std::size(wanted); ++w) {
            if (found[w] ||
                !std::equal(wanted[w].tag, wanted[w].tag + 4, _d.begin() + static_cast<std::ptrdiff_t>(record))) {
                continue;
            }
            found[w] = true;
            const uint64_t offset = u32(record + 8);
            const uint64_t length = u32(record + 12);
            if (offset == 0) break;  // stb_truetype takes an offset of 0 for a missing table
            if (offset > size || length > size - offset) {
                return std::string("table '") + wanted[w].tag + "' lies outside the file";
            }
            *wanted[w].range = {offset, length, true};
            break;
        }
    }
    return {};
}

std::string Walker::checkCharacterMap() {
    const TableRange& t = _cmap;
    const uint64_t numTables = u16(t.offset + 2);
    if (!inside(t, 4, 8 * numTables)) return "character map directory outside its table";
    // stb_truetype keeps the last Unicode subtable listed.
    uint64_t sub = 0;
    bool found = false;
    for (uint64_t i = 0; i < numTables; ++i) {
        const uint64_t record = t.offset + 4 + 8 * i;
        const std::uint32_t platform = u16(record);
        const std::uint32_t encoding = u16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            sub = u32(record + 4);
            found = true;
        }
    }
    if (!found) return "no Unicode character map";
    if (!inside(t, sub, 2)) return "character map subtable outside its table";
    const uint64_t at = t.offset + sub;
    const uint64_t room = t.length - sub;  // bytes from the subtable to the end of the table
    const std::uint32_t format = u16(at);
    switch (format) {
        case 0:
            if (room < 6 || u16(at + 2) > room) return "character map (format 0) outside its table";
            return {};
        case 6:
            if (room < 10 || 10 + 2 * uint64_t{u16(at + 8)} > room) return "character map (format 6) outside its table";
            return {};
        case 12:
        case 13:
            if (room < 16 || 16 + 12 * uint64_t{u32(at + 12)} > room)
                return "character map (format 12) outside its table";
            return {};
        case 4: {
            if (room < 14) return "character map (format 4) outside its table";
            const uint64_t segments = u16(at + 6) >> 1;
            if (segments == 0 || 16 + 8 * segments > room) return "character map (format 4) outside its table";
            // stb_truetype's binary search follows the stored search fields: the furthest segment
            // it can land on must exist.
            const uint64_t range = u16(at + 8) >> 1;
            const uint64_t steps = std::min<uint64_t>(u16(at + 10), 16);
            uint64_t furthest = u16(at + 12) >> 1;
            for (uint64_t k = 1; k <= steps; ++k) furthest += range >> k;
            if (furthest >= segments) return "character map (format 4) search fields do not match its segments";
            const uint64_t starts = at + 16 + 2 * segments;
            const uint64_t rangeOffsets = at + 16 + 6 * segments;
            for (uint64_t i = 0; i < segments; ++i) {
                const uint64_t first = u16(starts + 2 * i);
                const uint64_t last = u16(at + 14 + 2 * i);
                const uint64_t offset = u16(rangeOffsets + 2 * i);
                if (offset == 0 || first > last) continue;
                // The glyph ids of the segment, addressed from its own range offset.
                const uint64_t end = rangeOffsets + 2 * i + offset + 2 * (last - first) + 2;
                if (end > t.offset + t.length) return "character map (format 4) glyph ids outside its table";
            }
            return {};
        }
        default:
            return "character map format " + std::to_string(format) + " is not supported";
    }
}

std::string Walker::checkGlyph(unsigned glyph, int level) {
    if (level > _limits.maxComponentDepth) return "composite glyphs nest too deep";
    GlyphFacts& facts = _facts[glyph];
    if (facts.state == GlyphFacts::State::inProgress) return "glyph " + std::to_string(glyph) + " is made of itself";
    if (facts.state == GlyphFacts::State::done) {
        return level + facts.depth > _limits.maxComponentDepth ? "composite glyphs nest too deep" : std::string();
    }
    facts.state = GlyphFacts::State::inProgress;
    const auto location = [&](uint64_t g) {
        return _longOffsets ? uint64_t{u32(_loca.offset + 4 * g)} : 2 * uint64_t{u16(_loca.offset + 2 * g)};
    };
    const uint64_t start = location(glyph);
    const uint64_t length = location(glyph + 1) - start;
    // Only a refusal needs the glyph's name.
    const auto name = [glyph] { return "glyph " + std::to_string(glyph); };
    facts.visits = 1;
    if (length != 0) {
        if (length < 10) return name() + " is shorter than its header";
        const uint64_t at = _glyf.offset + start;
        const int contours = s16(at);
        // The box sizes the glyph's bitmap.
        const std::int64_t maxSize = std::int64_t{_limits.maxSizeInEms} * _unitsPerEm;
        if (s16(at + 6) - s16(at + 2) > maxSize || s16(at + 8) - s16(at + 4) > maxSize) return name() + " is too large";
        if (contours > 0) {
            if (std::string e = readSimpleGlyph(at, length, contours, facts); !e.empty()) return name() + ": " + e;
            findSimpleBox(glyph);
        } else if (contours < 0) {
            std::vector<Component> parts;
            if (std::string e = readComposite(at, length, parts); !e.empty()) return name() + ": " + e;
            bool any = false;
            for (const Component& part : parts) {
                if (part.glyph >= _numGlyphs) continue;  // stb_truetype draws nothing for it
                if (std::string e = checkGlyph(part.glyph, level + 1); !e.empty()) return e;
                const GlyphFacts& child = _facts[part.glyph];
                facts.depth = std::max(facts.depth, child.depth + 1);
                facts.visits += child.visits;
                if (facts.visits > static_cast<uint64_t>(_limits.maxComponentVisits))
                    return name() + " has too many parts";
                if (child.vertices == 0) continue;
                facts.vertices += child.vertices;
                // stb_truetype moves the part's vertices as below and stores them in 16 bits: every
                // corner of the part's box must land inside that range.
                const float* m = part.matrix;
                const double sx = std::sqrt(double{m[0]} * m[0] + double{m[1]} * m[1]);
                const double sy = std::sqrt(double{m[2]} * m[2] + double{m[3]} * m[3]);
                for (const double x : {child.minX, child.maxX}) {
                    for (const double y : {child.minY, child.maxY}) {
                        const double nx = sx * (m[0] * x + m[2] * y + m[4]);
                        const double ny = sy * (m[1] * x + m[3] * y + m[5]);
                        if (std::fabs(nx) > 32767 || std::fabs(ny) > 32767)
                            return name() + ": a part is moved out of range";
                        // One unit either way covers stb_truetype's float rounding (and is cheaper than floor).
                        const double lowX = static_cast<int>(nx) - 1, highX = static_cast<int>(nx) + 1;
                        const double lowY = static_cast<int>(ny) - 1, highY = static_cast<int>(ny) + 1;
                        facts.minX = any ? std::min(facts.minX, lowX) : lowX;
                        facts.maxX = any ? std::max(facts.maxX, highX) : highX;
                        facts.minY = any ? std::min(facts.minY, lowY) : lowY;
                        facts.maxY = any ? std::max(facts.maxY, highY) : highY;
                        any = true;
                    }
                }
            }
        }
        if (facts.vertices > static_cast<uint64_t>(_limits.maxVertices)) return name() + " has too many points";
        // stb_truetype flattens every curve whole, however far outside the bitmap: the points
        // themselves must keep to the size allowed for the box.
        if (facts.maxX - facts.minX > maxSize || facts.maxY - facts.minY > maxSize)
            return name() + " has points far outside its box";
    }
    facts.state = GlyphFacts::State::done;
    if (level + facts.depth > _limits.maxComponentDepth) return "composite glyphs nest too deep";
    return {};
}

std::string Walker::readSimpleGlyph(uint64_t at, uint64_t length, int contours, GlyphFacts& facts) {
    uint64_t pos = 10 + 2 * uint64_t(contours);
    if (pos + 2 > length) return "contour ends outside the glyph";
    std::int64_t previousEnd = -1;
    std::int64_t lastStart = 0;
    for (int c = 0; c < contours; ++c) {
        const std::int64_t end = u16(at + 10 + 2 * uint64_t(c));
        if (end <= previousEnd) return "contour ends go backwards";
        lastStart = previousEnd + 1;
        previousEnd = end;
    }
    const uint64_t points = uint64_t(previousEnd) + 1;
    // stb_truetype's vertex array; the limit also keeps its 32-bit coordinate sums from overflowing.
    facts.vertices = points + 2 * uint64_t(contours);
    if (facts.vertices > static_cast<uint64_t>(_limits.maxVertices)) return "too many points";
    pos += 2 + u16(at + pos);  // the instructions
    if (pos > length) return "instructions outside the glyph";
    facts.points = static_cast<std::uint32_t>(points);
    facts.flagsAt = static_cast<std::uint32_t>(pos);
    // The flags with the sizes of the coordinates they announce: 1 byte, 2 bytes, or none (the same as before).
    std::uint32_t flags = 0;
    std::uint32_t repeat = 0;
    uint64_t coordinateBytes = 0;
    bool lastOnCurve = true;
    for (uint64_t i = 0; i < points; ++i) {
        if (repeat == 0) {
            if (pos >= length) return "point flags outside the glyph";
            flags = u8(at + pos++);
            if (flags & 8) {
                if (pos >= length) return "point flags outside the glyph";
                repeat = u8(at + pos++);
            }
        } else {
            --repeat;
        }
        coordinateBytes += coordinateBytesOf[flags & 0x36];
        lastOnCurve = (flags & 1) != 0;
    }
    if (coordinateBytes > length - pos) return "point coordinates outside the glyph";
    // stb_truetype looks one point past a contour that starts off the curve.
    if (uint64_t(lastStart) == points - 1 && !lastOnCurve) return "last contour is one off-curve point";
    return {};
}

void Walker::readPointFlags(uint64_t at, uint64_t& pos, std::uint32_t points) {
    _flags.resize(points);
    std::uint32_t flags = 0;
    std::uint32_t repeat = 0;
    for (std::uint32_t i = 0; i < points; ++i) {
        if (repeat == 0) {
            flags = u8(at + pos++);
            if (flags & 8) repeat = u8(at + pos++);
        } else {
            --repeat;
        }
        _flags[i] = static_cast<std::uint8_t>(flags);
    }
}

// Decodes a checked simple glyph's points the way stb_truetype does, 16-bit wrap included.
void Walker::findSimpleBox(unsigned glyph) {
    GlyphFacts& facts = _facts[glyph];
    const uint64_t at = _glyf.offset + (_longOffsets ? uint64_t{u32(_loca.offset + 4 * uint64_t{glyph})}
                                                     : 2 * uint64_t{u16(_loca.offset + 2 * uint64_t{glyph})});
    uint64_t pos = facts.flagsAt;
    readPointFlags(at, pos, facts.points);
    std::int32_t low[2] = {0, 0}, high[2] = {0, 0};  // lines carry a control point of (0, 0)
    for (const int axis : {0, 1}) {
        const std::uint32_t shortBit = axis == 0 ? 2 : 4;
        const std::uint32_t sameBit = axis == 0 ? 16 : 32;
        std::int32_t value = 0;
        for (std::uint32_t i = 0; i < facts.points; ++i) {
            const std::uint32_t f = _flags[i];
            if (f & shortBit) {
                const std::int32_t delta = static_cast<std::int32_t>(u8(at + pos++));
                value += (f & sameBit) ? delta : -delta;
            } else if (!(f & sameBit)) {
                value += s16(at + pos);
                pos += 2;
            }
            const std::int32_t stored = static_cast<std::int16_t>(value);
            low[axis] = std::min(low[axis], stored);
            high[axis] = std::max(high[axis], stored);
        }
    }
    facts.minX = low[0];
    facts.maxX = high[0];
    facts.minY = low[1];
    facts.maxY = high[1];
}

std::string Walker::readComposite(uint64_t at, uint64_t length, std::vector<Component>& parts) const {
    uint64_t pos = 10;
    bool more = true;
    while (more) {
        if (pos + 4 > length) return "part outside the glyph";
        const std::uint32_t flags = u16(at + pos);
        Component part;
        part.glyph = u16(at + pos + 2);
        pos += 4;
        if (!(flags & 2)) return "a part placed by matching points is not supported";
        const uint64_t argBytes = (flags & 1) ? 4 : 2;
        const uint64_t matrixBytes = (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
        if (pos + argBytes + matrixBytes > length) return "part outside the glyph";
        if (flags & 1) {
            part.matrix[4] = static_cast<float>(s16(at + pos));
            part.matrix[5] = static_cast<float>(s16(at + pos + 2));
        } else {
            part.matrix[4] = static_cast<float>(static_cast<std::int8_t>(u8(at + pos)));
            part.matrix[5] = static_cast<float>(static_cast<std::int8_t>(u8(at + pos + 1)));
        }
        pos += argBytes;
        const auto f2dot14 = [&](uint64_t offset) { return static_cast<float>(s16(at + pos + offset)) / 16384.0f; };
        if (flags & 8) {
            part.matrix[0] = part.matrix[3] = f2dot14(0);
        } else if (flags & 0x40) {
            part.matrix[0] = f2dot14(0);
            part.matrix[3] = f2dot14(2);
        } else if (flags & 0x80) {
            part.matrix[0] = f2dot14(0);
            part.matrix[1] = f2dot14(2);
            part.matrix[2] = f2dot14(4);
            part.matrix[3] = f2dot14(6);
        }
        pos += matrixBytes;
        parts.push_back(part);
        more = (flags & 0x20) != 0;
    }
    return {};
}

std::string Walker::checkPairPositioning() {
    const TableRange& t = _gpos;
    if (t.length < 4) return "GPOS table too short";
    if (u16(t.offset) != 1 || u16(t.offset + 2) != 0) return {};  // stb_truetype reads no other version
    if (t.length < 10) return "GPOS table too short";
    const uint64_t list = u16(t.offset + 8);
    if (!inside(t, list, 2)) return "GPOS lookup list outside its table";
    const uint64_t lookups = u16(t.offset + list);
    if (!inside(t, list + 2, 2 * lookups)) return "GPOS lookup list outside its table";
    // stb_truetype walks every pair-adjustment subtable for every glyph pair it kerns.
    constexpr uint64_t maxPairSubtables = 1024;
    uint64_t pairSubtables = 0;
    for (uint64_t i = 0; i < lookups; ++i) {
        const uint64_t lookup = list + u16(t.offset + list + 2 + 2 * i);
        if (!inside(t, lookup, 6)) return "GPOS lookup outside its table";
        if (u16(t.offset + lookup) != 2) continue;
        const uint64_t subtables = u16(t.offset + lookup + 4);
        if (!inside(t, lookup + 6, 2 * subtables)) return "GPOS lookup outside its table";
        pairSubtables += subtables;
        if (pairSubtables > maxPairSubtables) return "GPOS has too many pair-adjustment subtables";
        for (uint64_t s = 0; s < subtables; ++s) {
            if (std::string e = checkPairSubtable(lookup + u16(t.offset + lookup + 6 + 2 * s)); !e.empty()) return e;
        }
    }
    return {};
}

// One pair-adjustment subtable at `at` (from the start of GPOS): its coverage, and the pair sets
// or class matrix stb_truetype reads for the value formats it handles.
std::string Walker::checkPairSubtable(uint64_t at) {
    const TableRange& t = _gpos;
    const std::string outside = "GPOS pair adjustment outside its table";
    if (!inside(t, at, 4)) return outside;
    const uint64_t coverage = at + u16(t.offset + at + 2);
    if (!inside(t, coverage, 2)) return outside;
    // The highest coverage index the coverage table can give; none when it gives none.
    std::int64_t highestIndex = -1;
    const std::uint32_t coverageFormat = u16(t.offset + coverage);
    if (coverageFormat == 1 || coverageFormat == 2) {
        if (!inside(t, coverage, 4)) return outside;
        const uint64_t count = u16(t.offset + coverage + 2);
        if (!inside(t, coverage + 4, (coverageFormat == 1 ? 2 : 6) * count)) return outside;
        if (coverageFormat == 1) {
            highestIndex = static_cast<std::int64_t>(count) - 1;
        } else {
            for (uint64_t r = 0; r < count; ++r) {
                const uint64_t record = t.offset + coverage + 4 + 6 * r;
                const std::int64_t first = u16(record), last = u16(record + 2), index = u16(record + 4);
                if (first <= last) highestIndex = std::max(highestIndex, index + last - first);
            }
        }
    }
    if (highestIndex < 0) return {};  // stb_truetype stops at the coverage
    if (!inside(t, at, 8)) return outside;
    const std::uint32_t posFormat = u16(t.offset + at);
    if (u16(t.offset + at + 4) != 4 || u16(t.offset + at + 6) != 0) return {};  // formats it does not read
    if (posFormat == 1) {
        if (!inside(t, at, 10)) return outside;
        const uint64_t pairSets = u16(t.offset + at + 8);
        // The pair set's offset and count are read before the index is compared with the count.
        if (!inside(t, at + 10, 2 * (uint64_t(highestIndex) + 1))) return outside;
        for (uint64_t i = 0; i <= uint64_t(highestIndex); ++i) {
            const uint64_t set = at + u16(t.offset + at + 10 + 2 * i);
            if (!inside(t, set, 2)) return outside;
            if (i < pairSets && !inside(t, set + 2, 4 * uint64_t{u16(t.offset + set)})) return outside;
        }
    } else if (posFormat == 2) {
        if (!inside(t, at, 16)) return outside;
        for (const uint64_t field : {8, 10}) {
            const uint64_t classes = at + u16(t.offset + at + field);
            if (!inside(t, classes, 2)) return outside;
            const std::uint32_t format = u16(t.offset + classes);
            if (format == 1 &&
                (!inside(t, classes, 6) || !inside(t, classes + 6, 2 * uint64_t{u16(t.offset + classes + 4)}))) {
                return outside;
            }
            if (format == 2 &&
                (!inside(t, classes, 4) || !inside(t, classes + 4, 6 * uint64_t{u16(t.offset + classes + 2)}))) {
                return outside;
            }
        }
        const uint64_t class1 = u16(t.offset + at + 12), class2 = u16(t.offset + at + 14);
        if (!inside(t, at + 16, 2 * class1 * class2)) return outside;
    }
    return {};
}

std::string Walker::checkKernTable() const {
    const TableRange& t = _kern;
    if (!t.present) return {};
    if (t.length < 4) return "kern table too short";
    if (u16(t.offset + 2) < 1) return {};  // stb_truetype reads no subtable
    if (t.length < 10) return "kern table too short";
    if (u16(t.offset + 8) != 1) return {};  // only a horizontal format 0 first subtable is read
    if (t.length < 12 || !inside(t, 18, 6 * uint64_t{u16(t.offset + 10)})) return "kern pairs outside their table";
    return {};
}

}  // namespace

common::Result<int, std::string> checkFontStructure(std::span<const unsigned char> data, const GlyphLimits& limits) {
    Walker walker(data, limits);
    int face = 0;
    if (std::string e = walker.check(face); !e.empty()) return common::Unexpected(std::move(e));
    return face;
}

}  // namespace raster
