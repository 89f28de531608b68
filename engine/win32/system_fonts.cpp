#include "win32/system_fonts.h"

#include <windows.h>

#include "win32/wide_string.h"

namespace win32 {

namespace {

struct KnownFace {
    const char* family;
    int weight;
    const char* fileName;
};

// The families the keyboard draws with: keys in Courier New, the rest in Arial.
constexpr KnownFace knownFaces[] = {
    {"Courier New", 400, "cour.ttf"},
    {"Courier New", 700, "courbd.ttf"},
    {"Arial", 400, "arial.ttf"},
    {"Arial", 700, "arialbd.ttf"},
};

bool isFile(const std::string& utf8Path) {
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(utf8Path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::vector<SystemFontFile> systemFontFiles(const std::string& fontsDirectory) {
    std::vector<SystemFontFile> files;
    if (fontsDirectory.empty()) {
        return files;
    }
    for (const KnownFace& face : knownFaces) {
        std::string path = fontsDirectory + "\\" + face.fileName;
        if (isFile(path)) {
            files.push_back({face.family, face.weight, std::move(path)});
        }
    }
    return files;
}

std::string windowsFontsDirectory() {
    wchar_t buffer[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    const std::string windows = utf8FromWide(std::wstring(buffer, length));
    if (windows.empty()) {
        return {};
    }
    return windows + "\\Fonts";
}

int addSystemFonts(runtime::FontRegistry& registry) {
    int added = 0;
    for (const SystemFontFile& file : systemFontFiles(windowsFontsDirectory())) {
        // A file that does not load is left out: the bundled faces draw its family instead.
        if (registry.addFontFile(file.family, file.weight, file.path).ok()) {
            ++added;
        }
    }
    return added;
}

}  // namespace win32
