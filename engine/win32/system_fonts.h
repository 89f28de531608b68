// The system faces the interface asks for by family, found in the Windows font folder.
// The engine's bundled Liberation faces stand in, glyph by glyph, for whatever is missing.
#pragma once

#include <string>
#include <vector>

#include "runtime/engine.h"

namespace win32 {

struct SystemFontFile {
    std::string family;
    int weight = 400;
    std::string path;  // UTF-8
};

// The known faces whose files exist in `fontsDirectory` (UTF-8, no trailing separator).
std::vector<SystemFontFile> systemFontFiles(const std::string& fontsDirectory);

// %WINDIR%\Fonts; empty when the Windows folder cannot be found.
std::string windowsFontsDirectory();

// Registers the faces of systemFontFiles(windowsFontsDirectory()); returns how many took.
int addSystemFonts(runtime::FontRegistry& registry);

}  // namespace win32
