#include "raster/utf8_decoder.h"

namespace raster {

std::size_t decodeUtf8(const char* utf8, std::size_t length, std::vector<char32_t>& out) {
    if (utf8 == nullptr) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    std::size_t replacements = 0;
    std::size_t i = 0;
    while (i < length) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int needed = 0;
        char32_t cp = 0;
        // The allowed range of the second byte narrows for E0, ED, F0 and F4 so that overlong
        // forms, surrogates and values past U+10FFFF are refused at the earliest byte.
        unsigned char lo = 0x80, hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        } else {
            out.push_back(replacementCharacter);
            ++replacements;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < needed; ++k, ++j) {
            if (j >= length) {
                ok = false;
                break;
            }
            const unsigned char c = s[j];
            const unsigned char min = k == 0 ? lo : 0x80;
            const unsigned char max = k == 0 ? hi : 0xBF;
            if (c < min || c > max) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (ok) {
            out.push_back(cp);
        } else {
            out.push_back(replacementCharacter);
            ++replacements;
        }
        i = j;  // on failure j stops at the offending byte, which starts the next attempt
    }
    return replacements;
}

}  // namespace raster
