// Fonts by family name and weight, loaded with stb_truetype, with a glyph cache.
// A family asked for is looked up among the registered faces; a glyph missing there (or a
// family not registered at all) falls back, glyph by glyph, to the bundled faces: Liberation
// Mono for monospaced families ("Courier New", "Courier", "monospace"), Liberation Sans for
// the rest. Used on the interface loop thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine_api.h"

namespace raster {

class FontSystem {
public:
    FontSystem();
    ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    // Loads the bundled faces from `directory` (LiberationMono-Regular.ttf, -Bold.ttf,
    // LiberationSans-Regular.ttf, -Bold.ttf). Returns false if none could be loaded.
    bool loadBundledFonts(const std::string& directory);
    // Registers a face for `family` at `weight` from a font file; false when unreadable or not a font.
    bool addFontFile(const std::string& family, int weight, const std::string& path);
    // Forgets faces added with addFontFile (a font change: the caller re-adds what the system now has).
    void clearSystemFonts();
    bool hasAnyFont() const;

    // Returns false when no font at all is available.
    bool measure(const char* utf8, std::size_t length, const EngineTextStyle& style, EngineTextMetrics& out);

    // Why the last failing call failed (for loadBundledFonts: every file that could not be
    // loaded, even when others were); empty after a call that fully succeeded.
    const std::string& lastError() const;

    struct Impl;
    Impl& impl() { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace raster
