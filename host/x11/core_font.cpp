/*
 * Opens a core X font from a list of candidates, keeps a copy of its metrics, and measures and
 * draws text with them. After open has read the metrics, measuring needs no further request to the
 * server. Drawing and measuring both go through glyph, so a character the font lacks is drawn as
 * '?' and counted with the width of '?'. The object owns the server's font and keeps a reference
 * to the connection, which must outlive it.
 */
#include "core_font.h"

#include <algorithm>

#include "x11/xcb_reply.h"

namespace {

// ImageText16 takes at most 255 characters per request.
constexpr std::size_t maxCharactersPerRequest = 255;

}  // namespace

std::unique_ptr<CoreFont> CoreFont::open(x11::Connection& connection, const std::vector<std::string>& names) {
    xcb_connection_t* c = connection.get();
    for (const std::string& name : names) {
        const xcb_font_t font = xcb_generate_id(c);
        // The checked request waits for the server's verdict, and a result here is an error: the
        // name did not open, there is nothing to close, and the next one is tried.
        if (x11::takeReply(xcb_request_check(
                c, xcb_open_font_checked(c, font, static_cast<std::uint16_t>(name.size()), name.data())))) {
            continue;
        }
        const auto reply = x11::takeReply(xcb_query_font_reply(c, xcb_query_font(c, font), nullptr));
        if (!reply) {
            // No CoreFont exists yet to close the font in its destructor, so it is closed by hand.
            xcb_close_font(c, font);
            continue;
        }
        // The constructor is private, which std::make_unique could not reach. From here on the
        // destructor closes the font.
        std::unique_ptr<CoreFont> opened(new CoreFont(connection, font));
        opened->_ascent = reply->font_ascent;
        opened->_descent = reply->font_descent;
        opened->_minByte1 = reply->min_byte1;
        opened->_maxByte1 = reply->max_byte1;
        opened->_minByte2 = reply->min_char_or_byte2;
        opened->_maxByte2 = reply->max_char_or_byte2;
        opened->_maxBounds = reply->max_bounds;
        const xcb_charinfo_t* infos = xcb_query_font_char_infos(reply.get());
        // The character infos lie inside the reply's own memory, so they are copied to outlast it.
        opened->_infos.assign(infos, infos + xcb_query_font_char_infos_length(reply.get()));
        return opened;
    }
    return nullptr;
}

CoreFont::~CoreFont() { xcb_close_font(_connection.get(), _font); }

const xcb_charinfo_t* CoreFont::info(std::uint16_t code) const {
    const std::uint8_t byte1 = code >> 8;
    const std::uint8_t byte2 = code & 0xff;
    // For an 8-bit font both byte1 limits are 0, so any code above 0xff ends here.
    if (byte1 < _minByte1 || byte1 > _maxByte1 || byte2 < _minByte2 || byte2 > _maxByte2) return nullptr;
    if (_infos.empty()) return &_maxBounds;
    // The table is stored row by row, one row per byte1. With byte1 from 0 and byte2 from 0 to
    // 255, code 0x0181 is at 1 * 256 + 129 = 385.
    const std::size_t index = static_cast<std::size_t>(byte1 - _minByte1) * (_maxByte2 - _minByte2 + 1) +
                              (byte2 - _minByte2);
    if (index >= _infos.size()) return nullptr;
    const xcb_charinfo_t& metrics = _infos[index];
    // A character the font lacks has all its metrics zero.
    const bool absent = metrics.character_width == 0 && metrics.left_side_bearing == 0 &&
                        metrics.right_side_bearing == 0 && metrics.ascent == 0 && metrics.descent == 0;
    return absent ? nullptr : &metrics;
}

xcb_char2b_t CoreFont::glyph(char32_t c) const {
    const std::uint16_t code = has(c) ? static_cast<std::uint16_t>(c) : u'?';
    return {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xff)};
}

int CoreFont::advance(char32_t c) const {
    const xcb_char2b_t g = glyph(c);
    const xcb_charinfo_t* metrics = info(static_cast<std::uint16_t>(g.byte1 << 8 | g.byte2));
    // Null is still possible here, when the font lacks even '?'; the widest advance then stands
    // in.
    return metrics != nullptr ? metrics->character_width : _maxBounds.character_width;
}

int CoreFont::width(const std::u32string& text) const {
    int total = 0;
    for (const char32_t c : text) total += advance(c);
    return total;
}

void CoreFont::draw(xcb_drawable_t drawable, xcb_gcontext_t gc, int x, int y, const std::u32string& text) const {
    // A text of 300 characters goes out as 255 and then 45, the second part starting where the
    // first one's width ends.
    for (std::size_t start = 0; start < text.size(); start += maxCharactersPerRequest) {
        const std::u32string part = text.substr(start, maxCharactersPerRequest);
        std::vector<xcb_char2b_t> glyphs;
        glyphs.reserve(part.size());
        for (const char32_t c : part) glyphs.push_back(glyph(c));
        xcb_image_text_16(_connection.get(), static_cast<std::uint8_t>(glyphs.size()), drawable, gc,
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), glyphs.data());
        x += width(part);
    }
}
