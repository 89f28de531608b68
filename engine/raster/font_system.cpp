#include "raster/font_system.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "common/utf8_path.h"

namespace raster {

namespace {

constexpr const char* bundledFiles[2][2] = {
    {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"},
    {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
};
constexpr const char* bundledFamilies[2] = {"Liberation Mono", "Liberation Sans"};

// Weights below this are drawn with a regular face, from boldFrom on with a bold one, and in
// between (semi-bold) with a regular face thickened.
constexpr int semiBoldFrom = 550;
constexpr int boldFrom = 650;

bool sameFamily(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view familyView(const char* family) { return family ? std::string_view(family) : std::string_view(); }

int cleanWeight(int weight) { return std::clamp(weight, 1, 1000); }

// Picks among the faces of one family: the nearest weight within the wanted weight class,
// else a regular face thickened, else the nearest face at all.
FaceChoice pickWeight(const std::vector<const FontFace*>& faces, int weight) {
    auto nearest = [&](auto accept) -> const FontFace* {
        const FontFace* best = nullptr;
        for (const FontFace* f : faces) {
            if (!accept(f->weight())) continue;
            if (!best || std::abs(f->weight() - weight) < std::abs(best->weight() - weight)) best = f;
        }
        return best;
    };
    auto isRegular = [](int w) { return w < semiBoldFrom; };
    auto isSemiBold = [](int w) { return w >= semiBoldFrom && w < boldFrom; };
    auto isBold = [](int w) { return w >= boldFrom; };
    auto any = [](int) { return true; };
    if (faces.empty()) return {};
    if (isRegular(weight)) {
        const FontFace* f = nearest(isRegular);
        return {f ? f : nearest(any), Emboldening::none};
    }
    const bool semi = isSemiBold(weight);
    if (const FontFace* f = semi ? nearest(isSemiBold) : nearest(isBold)) return {f, Emboldening::none};
    if (const FontFace* f = nearest(isRegular)) return {f, semi ? Emboldening::semiBold : Emboldening::bold};
    return {nearest(any), Emboldening::none};
}

}  // namespace

FontClass fontClassOf(const char* family) {
    const std::string_view name = familyView(family);
    for (std::string_view mono : {"Courier New", "Courier", "monospace", "Liberation Mono"}) {
        if (sameFamily(name, mono)) return FontClass::mono;
    }
    return FontClass::sans;
}

bool FontSystem::hasAnyFont() const {
    for (const auto& byClass : _bundled) {
        for (const auto& face : byClass) {
            if (face) return true;
        }
    }
    return !_system.empty();
}

FaceChoice FontSystem::bundledChoice(FontClass fontClass, int weight) const {
    std::vector<const FontFace*> faces;
    for (const auto& face : _bundled[static_cast<int>(fontClass)]) {
        if (face) faces.push_back(face.get());
    }
    return pickWeight(faces, cleanWeight(weight));
}

FaceChoice FontSystem::chooseFace(const char* family, int weight) const {
    weight = cleanWeight(weight);
    const std::string_view name = familyView(family);
    if (!name.empty()) {
        std::vector<const FontFace*> faces;
        for (const auto& face : _system) {
            if (sameFamily(face->family(), name)) faces.push_back(face.get());
        }
        if (faces.empty()) {
            for (const auto& byClass : _bundled) {
                for (const auto& face : byClass) {
                    if (face && sameFamily(face->family(), name)) faces.push_back(face.get());
                }
            }
        }
        if (!faces.empty()) return pickWeight(faces, weight);
    }
    const FontClass fontClass = fontClassOf(family);
    FaceChoice choice = bundledChoice(fontClass, weight);
    if (!choice.face) choice = bundledChoice(fontClass == FontClass::mono ? FontClass::sans : FontClass::mono, weight);
    if (!choice.face && !_system.empty()) choice = {_system.front().get(), Emboldening::none};
    return choice;
}

std::array<FaceChoice, 3> FontSystem::fallbackChain(const char* family, int weight) const {
    const FontClass fontClass = fontClassOf(family);
    const FontClass otherClass = fontClass == FontClass::mono ? FontClass::sans : FontClass::mono;
    return {chooseFace(family, weight), bundledChoice(fontClass, weight), bundledChoice(otherClass, weight)};
}

FontSystem::FontSystem() = default;
FontSystem::~FontSystem() = default;

common::Result<std::string, std::string> FontSystem::loadBundledFonts(const std::string& directory) {
    const std::filesystem::path dir(std::u8string(directory.begin(), directory.end()));
    std::string errors;
    bool any = false;
    for (int c = 0; c < 2; ++c) {
        for (int b = 0; b < 2; ++b) {
            auto face = FontFace::load(common::utf8Path(dir / bundledFiles[c][b]), bundledFamilies[c], b ? 700 : 400,
                                       _nextFaceId++);
            if (face.ok()) {
                _bundled[c][b] = std::move(face).value();
                any = true;
            } else {
                errors += (errors.empty() ? "" : "; ") + face.error();
            }
        }
    }
    ++_generation;  // the faces loaded before are gone
    if (!any) return common::Unexpected(std::move(errors));
    return errors;
}

common::Result<void, std::string> FontSystem::addFontFile(const std::string& family, int weight,
                                                          const std::string& path) {
    if (family.empty()) return common::Unexpected(path + ": no family name given");
    if (weight < 1 || weight > 1000) {
        return common::Unexpected(path + ": weight " + std::to_string(weight) + " is outside 1..1000");
    }
    auto face = FontFace::load(path, family, weight, _nextFaceId++);
    if (!face.ok()) return common::Unexpected(std::move(face).error());
    _system.push_back(std::move(face).value());
    return {};
}

void FontSystem::clearSystemFonts() {
    _system.clear();
    // What was kept for the dropped faces must go with them: their ids are never reused, but their memory should not
    // linger.
    ++_generation;
}

}  // namespace raster
