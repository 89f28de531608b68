// The faces text is drawn with, by family name and weight, loaded with stb_truetype.
// A family asked for is looked up among the registered faces; a glyph missing there (or a
// family not registered at all) falls back, glyph by glyph, to the bundled faces: Liberation
// Mono for monospaced families ("Courier New", "Courier", "monospace"), Liberation Sans for
// the rest. Shaping and drawing with these faces is TextLayout's. Used on the interface loop
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "raster/font_face.h"
#include "raster/glyph_image.h"

namespace raster {

// The two bundled families: metric-compatible stand-ins for Courier New and Arial.
enum class FontClass { mono = 0, sans = 1 };

struct FaceChoice {
    const FontFace* face = nullptr;
    Emboldening emboldening = Emboldening::none;

    bool operator==(const FaceChoice&) const = default;
};

class FontSystem {
public:
    FontSystem();
    ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    // Loads the bundled faces from `directory` (LiberationMono-Regular.ttf, -Bold.ttf,
    // LiberationSans-Regular.ttf, -Bold.ttf). Fails when none could be loaded. Either way the
    // text lists every file that could not be loaded with its reason ("; " between them); on
    // success it is empty when all four loaded.
    common::Result<std::string, std::string> loadBundledFonts(const std::string& directory);
    // Registers a face for `family` at `weight` from a font file; fails when unreadable or not a font.
    common::Result<void, std::string> addFontFile(const std::string& family, int weight, const std::string& path);
    // Forgets faces added with addFontFile (a font change: the caller re-adds what the system now has).
    void clearSystemFonts();
    bool hasAnyFont() const;

    // The face (and synthetic emboldening) that draws `family` at `weight`; null face when no font is loaded.
    FaceChoice chooseFace(const char* family, int weight) const;
    // Where each character is looked for, in order: the chosen face, then the bundled face of
    // the family's kind, then the other bundled face (entries may repeat or be null).
    std::array<FaceChoice, 3> fallbackChain(const char* family, int weight) const;

    // Changes whenever faces are loaded or dropped, so that what was kept for old faces can go.
    std::uint64_t generation() const { return _generation; }

private:
    FaceChoice bundledChoice(FontClass fontClass, int weight) const;

    std::unique_ptr<FontFace> _bundled[2][2];  // [FontClass][bold]
    std::vector<std::unique_ptr<FontFace>> _system;
    std::uint32_t _nextFaceId = 1;
    std::uint64_t _generation = 0;
};

// Whether a family name stands for a monospaced face ("Courier New", "Courier", "monospace",
// "Liberation Mono"; case-insensitive).
FontClass fontClassOf(const char* family);

}  // namespace raster
