// A core X font opened by name, with what drawing text in it needs: its line metrics, which
// characters it has and each one's advance. Text is drawn as 16-bit characters, which serve
// a font in ISO 10646 (two-byte matrix) and an 8-bit one (ISO 8859-1) alike.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>
#include <vector>

#include "x11/x11_connection.h"

class CoreFont {
public:
    // The first of `names` that the server opens; nullptr when none does.
    static std::unique_ptr<CoreFont> open(x11::Connection& connection, const std::vector<std::string>& names);
    ~CoreFont();
    CoreFont(const CoreFont&) = delete;
    CoreFont& operator=(const CoreFont&) = delete;

    xcb_font_t id() const { return _font; }
    int ascent() const { return _ascent; }
    int descent() const { return _descent; }

    // The character drawn for `c`: itself when the font has it, else '?'.
    xcb_char2b_t glyph(char32_t c) const;
    bool has(char32_t c) const { return c <= 0xffff && info(static_cast<std::uint16_t>(c)) != nullptr; }
    int advance(char32_t c) const;
    // Draws `text` with its baseline at `y` (ImageText: the GC's background behind it).
    void draw(xcb_drawable_t drawable, xcb_gcontext_t gc, int x, int y, const std::u32string& text) const;
    int width(const std::u32string& text) const;

private:
    CoreFont(x11::Connection& connection, xcb_font_t font) : _connection(connection), _font(font) {}
    // The metrics of a character the font has; nullptr otherwise.
    const xcb_charinfo_t* info(std::uint16_t code) const;

    x11::Connection& _connection;
    xcb_font_t _font;
    int _ascent = 0;
    int _descent = 0;
    std::uint8_t _minByte1 = 0;
    std::uint8_t _maxByte1 = 0;
    std::uint16_t _minByte2 = 0;
    std::uint16_t _maxByte2 = 0;
    xcb_charinfo_t _maxBounds{};
    std::vector<xcb_charinfo_t> _infos;  // empty: every character has _maxBounds
};
