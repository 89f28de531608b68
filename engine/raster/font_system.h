// The faces text is drawn with, by family name and weight, loaded with stb_truetype.
// A family asked for is looked up among the registered faces; a glyph missing there (or a
// family not registered at all) falls back, glyph by glyph, to the bundled faces: Liberation
// Mono for monospaced families ("Courier New", "Courier", "monospace"), Liberation Sans for
// the rest. Shaping and drawing with these faces is TextLayout's. Used on the interface loop
// thread only (findBundledFonts may come before, on the thread that starts the engine).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    // The same without reading them: the bundled faces in `directory` are found now and each is
    // read and checked the first time text needs it, so a start reads only the faces it draws
    // with. Fails when none of the four files is there; otherwise the text lists every file that
    // is not ("; " between them). A face its check refuses when first needed is left out as a
    // missing one is, and the refused-face handler hears why.
    common::Result<std::string, std::string> findBundledFonts(const std::string& directory);
    void setRefusedFaceHandler(std::function<void(const std::string& reason)> handler);
    // Registers a face for `family` at `weight` from a font file; fails when unreadable or not a font.
    common::Result<void, std::string> addFontFile(const std::string& family, int weight, const std::string& path);
    // The same, read and checked only once text in that family is first drawn (the system's
    // fonts, of which the keyboard draws with some only); fails at once when the file is not
    // there. A face refused then is left out as one that failed to be added is, and the
    // refused-face handler hears why.
    common::Result<void, std::string> addFontFileWhenNeeded(const std::string& family, int weight,
                                                            const std::string& path);
    // Forgets faces added with addFontFile (a font change: the caller re-adds what the system now has).
    void clearSystemFonts();
    bool hasAnyFont() const;

    // The face (and synthetic emboldening) that draws `family` at `weight`; null face when no font is loaded.
    FaceChoice chooseFace(const char* family, int weight) const;
    // Where each character is looked for, in order: the chosen face, then the bundled face of
    // the family's kind, then the other bundled face (entries may repeat or be null).
    std::array<FaceChoice, 3> fallbackChain(const char* family, int weight) const;
    // Entry `position` (0..2) of that chain alone, so that a face further down is read only
    // when a character needs it.
    FaceChoice fallback(const char* family, int weight, std::size_t position) const;

    // Changes whenever faces are loaded or dropped, so that what was kept for old faces can go.
    std::uint64_t generation() const { return _generation; }

private:
    // A bundled face: found (a path), then read and checked once it is first asked for.
    struct BundledFace {
        std::string path;  // empty: not there
        std::unique_ptr<FontFace> face;
        bool read = false;
        std::uint32_t id = 0;
    };

    FaceChoice bundledChoice(FontClass fontClass, int weight) const;
    // Reads face [c][bold] if it was found and not read yet; null when there is none.
    const FontFace* bundled(int c, int bold) const;

    // A face added for a family: read already (addFontFile), or once its family is first chosen.
    struct SystemFace {
        std::string family;
        int weight = 400;
        std::string path;
        std::unique_ptr<FontFace> face;
        bool read = false;
        std::uint32_t id = 0;
    };
    // The system faces of `family` (all of them for none), each read if it was not yet; those
    // that loaded.
    std::vector<const FontFace*> systemFaces(std::string_view family) const;

    mutable BundledFace _bundled[2][2];  // [FontClass][bold]
    mutable std::vector<SystemFace> _system;
    std::function<void(const std::string&)> _refusedFace;
    std::uint32_t _nextFaceId = 1;
    std::uint64_t _generation = 0;
};

// Whether a family name stands for a monospaced face ("Courier New", "Courier", "monospace",
// "Liberation Mono"; case-insensitive).
FontClass fontClassOf(const char* family);

}  // namespace raster
