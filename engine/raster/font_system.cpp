/*
 * Picks a face for a family name and weight, and reads the font files behind the choice either at
 * once or on first use. Faces sit in two stores: a bundled table indexed by class and boldness,
 * and a list of system faces in the order they were added. A lookup tries the named system family,
 * then the bundled faces, then whatever system face can be read. The lookups are const, yet they
 * may read a file and fill in its entry. Choices carry plain pointers to faces the stores hold, so
 * replacing the bundled set or clearing the system list ends them, which the generation count
 * marks.
 */
#include "raster/font_system.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "common/utf8_path.h"

namespace raster {

namespace {

// The row is a FontClass cast to int and the column is 0 for regular, 1 for bold. Reordering rows
// here means reordering bundledFamilies and the enum too.
constexpr const char* bundledFiles[2][2] = {
    {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"},
    {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
};
constexpr const char* bundledFamilies[2] = {"Liberation Mono", "Liberation Sans"};

// Weights below this are drawn with a regular face, from boldFrom on with a bold one, and in
// between (semi-bold) with a regular face thickened.
constexpr int semiBoldFrom = 550;
constexpr int boldFrom = 650;

// Ignores case for A to Z only; other bytes, such as those of accented UTF-8 letters, must match
// exactly. The length test comes first so that b[i] stays in range.
bool sameFamily(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A string_view must not be built from a null pointer, so null becomes an empty name, which
// chooseFace takes as no family asked for.
std::string_view familyView(const char* family) { return family ? std::string_view(family) : std::string_view(); }

int cleanWeight(int weight) { return std::clamp(weight, 1, 1000); }

// Picks among the faces of one family: the nearest weight within the wanted weight class,
// else a regular face thickened, else the nearest face at all.
FaceChoice pickWeight(const std::vector<const FontFace*>& faces, int weight) {
    // Gives null when no face is accepted. The comparison is strict, so on a tie the earlier face
    // stays: for 450 between 400 and 500, whichever was added first.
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
        // A face is never thinned: 400 asked of a family with only 700 gives the 700 face as it
        // is.
        return {f ? f : nearest(any), Emboldening::none};
    }
    const bool semi = isSemiBold(weight);
    if (const FontFace* f = semi ? nearest(isSemiBold) : nearest(isBold)) return {f, Emboldening::none};
    // Regular faces come before the neighbouring heavy class. With faces 400 and 700, a wanted 600
    // gives 400 thickened as semi-bold, not 700; with 400 and 600, a wanted 700 gives 400
    // thickened as bold.
    if (const FontFace* f = nearest(isRegular)) return {f, semi ? Emboldening::semiBold : Emboldening::bold};
    return {nearest(any), Emboldening::none};
}

}  // namespace

// Every name not listed here, null and empty included, counts as sans.
FontClass fontClassOf(const char* family) {
    const std::string_view name = familyView(family);
    for (std::string_view mono : {"Courier New", "Courier", "monospace", "Liberation Mono"}) {
        if (sameFamily(name, mono)) return FontClass::mono;
    }
    return FontClass::sans;
}

bool FontSystem::hasAnyFont() const {
    for (int c = 0; c < 2; ++c) {
        for (int b = 0; b < 2; ++b) {
            if (bundled(c, b)) return true;
        }
    }
    // Reached only when no bundled face loads, because an empty family matches every entry and so
    // reads each system file still unread.
    return !systemFaces({}).empty();
}

std::vector<const FontFace*> FontSystem::systemFaces(std::string_view family) const {
    std::vector<const FontFace*> faces;
    for (SystemFace& entry : _system) {
        if (!family.empty() && !sameFamily(entry.family, family)) continue;
        if (!entry.read) {
            // Set before the load, so a file that fails is tried and reported once; later calls
            // find no face and skip it.
            entry.read = true;
            auto face = FontFace::load(entry.path, entry.family, entry.weight, entry.id);
            if (face.ok()) {
                entry.face = std::move(face).value();
            } else if (_refusedFace) {
                _refusedFace(face.error());
            }
        }
        if (entry.face) faces.push_back(entry.face.get());
    }
    return faces;
}

const FontFace* FontSystem::bundled(int c, int bold) const {
    BundledFace& entry = _bundled[c][bold];
    // An empty path means no file was found for this slot, so there is nothing to read and the
    // result is null.
    if (!entry.read && !entry.path.empty()) {
        entry.read = true;
        auto face = FontFace::load(entry.path, bundledFamilies[c], bold ? 700 : 400, entry.id);
        if (face.ok()) {
            entry.face = std::move(face).value();
        } else if (_refusedFace) {
            _refusedFace(face.error());
        }
    }
    return entry.face.get();
}

// What pickWeight picks among the class's regular (400) and bold (700) faces, asking for each
// only as far as the choice needs it.
FaceChoice FontSystem::bundledChoice(FontClass fontClass, int weight) const {
    weight = cleanWeight(weight);
    const int c = static_cast<int>(fontClass);
    const bool wantsBold = weight >= boldFrom;
    const int first = wantsBold ? 1 : 0;
    if (const FontFace* face = bundled(c, first)) {
        const bool thickened = !wantsBold && weight >= semiBoldFrom;
        return {face, thickened ? Emboldening::semiBold : Emboldening::none};
    }
    // The other face is asked for only now, so its file stays unread while the first one serves.
    // Without a regular face, 600 gets the bold one unthickened.
    if (const FontFace* face = bundled(c, 1 - first)) {
        return {face, wantsBold ? Emboldening::bold : Emboldening::none};
    }
    return {};
}

FaceChoice FontSystem::chooseFace(const char* family, int weight) const {
    weight = cleanWeight(weight);
    const std::string_view name = familyView(family);
    if (!name.empty()) {
        const std::vector<const FontFace*> faces = systemFaces(name);
        // An installed family wins over a bundled one of the same name. If none of its files could
        // be read, the list is empty and the search goes on below.
        if (!faces.empty()) return pickWeight(faces, weight);
        for (int c = 0; c < 2; ++c) {
            if (!sameFamily(bundledFamilies[c], name)) continue;
            if (const FaceChoice choice = bundledChoice(static_cast<FontClass>(c), weight); choice.face) return choice;
        }
    }
    const FontClass fontClass = fontClassOf(family);
    FaceChoice choice = bundledChoice(fontClass, weight);
    if (!choice.face) choice = bundledChoice(fontClass == FontClass::mono ? FontClass::sans : FontClass::mono, weight);
    if (!choice.face) {
        // Last resort: the first readable system face, whatever its weight.
        if (const auto faces = systemFaces({}); !faces.empty()) choice = {faces.front(), Emboldening::none};
    }
    return choice;
}

std::array<FaceChoice, 3> FontSystem::fallbackChain(const char* family, int weight) const {
    return {fallback(family, weight, 0), fallback(family, weight, 1), fallback(family, weight, 2)};
}

// Works out one position at a time, so a caller that stops early spares the files of later ones.
// Positions may repeat a face, or hold none.
FaceChoice FontSystem::fallback(const char* family, int weight, std::size_t position) const {
    const FontClass fontClass = fontClassOf(family);
    const FontClass otherClass = fontClass == FontClass::mono ? FontClass::sans : FontClass::mono;
    switch (position) {
        case 0:
            return chooseFace(family, weight);
        case 1:
            return bundledChoice(fontClass, weight);
        case 2:
            return bundledChoice(otherClass, weight);
        default:
            return {};
    }
}

FontSystem::FontSystem() = default;
FontSystem::~FontSystem() = default;

common::Result<std::string, std::string> FontSystem::loadBundledFonts(const std::string& directory) {
    // Going through u8string makes the path read the bytes as UTF-8 instead of the platform's
    // narrow encoding.
    const std::filesystem::path dir(std::u8string(directory.begin(), directory.end()));
    std::string errors;
    bool any = false;
    for (int c = 0; c < 2; ++c) {
        for (int b = 0; b < 2; ++b) {
            BundledFace& entry = _bundled[c][b];
            // Marked as read up front, so bundled() won't retry a file that fails here. Assigning
            // the entry also drops its former face.
            entry = {common::utf8Path(dir / bundledFiles[c][b]), nullptr, true, _nextFaceId++};
            auto face = FontFace::load(entry.path, bundledFamilies[c], b ? 700 : 400, entry.id);
            if (face.ok()) {
                entry.face = std::move(face).value();
                any = true;
            } else {
                errors += (errors.empty() ? "" : "; ") + face.error();
            }
        }
    }
    ++_generation;  // the faces loaded before are gone
    // Fails only if all four files do; otherwise the result is a success carrying the joined
    // errors, empty when there were none.
    if (!any) return common::Unexpected(std::move(errors));
    return errors;
}

common::Result<std::string, std::string> FontSystem::findBundledFonts(const std::string& directory) {
    const std::filesystem::path dir(std::u8string(directory.begin(), directory.end()));
    std::string errors;
    bool any = false;
    for (int c = 0; c < 2; ++c) {
        for (int b = 0; b < 2; ++b) {
            BundledFace& entry = _bundled[c][b];
            const std::string path = common::utf8Path(dir / bundledFiles[c][b]);
            // The path stays empty until the file proves to exist, which keeps bundled() from
            // trying a missing one.
            entry = {std::string(), nullptr, false, _nextFaceId++};
            // The size, as reading the file would ask for it first: a missing file fails alike.
            std::error_code ec;
            (void)std::filesystem::file_size(dir / bundledFiles[c][b], ec);
            if (ec) {
                errors += (errors.empty() ? "" : "; ") + path + ": " + ec.message();
                continue;
            }
            entry.path = path;
            any = true;
        }
    }
    ++_generation;  // the faces found before are gone
    if (!any) return common::Unexpected(std::move(errors));
    return errors;
}

// Hears only of files refused on first use; loadBundledFonts and addFontFile return their errors
// to the caller instead.
void FontSystem::setRefusedFaceHandler(std::function<void(const std::string& reason)> handler) {
    _refusedFace = std::move(handler);
}

common::Result<void, std::string> FontSystem::addFontFile(const std::string& family, int weight,
                                                          const std::string& path) {
    if (family.empty()) return common::Unexpected(path + ": no family name given");
    if (weight < 1 || weight > 1000) {
        return common::Unexpected(path + ": weight " + std::to_string(weight) + " is outside 1..1000");
    }
    const std::uint32_t id = _nextFaceId++;
    auto face = FontFace::load(path, family, weight, id);
    if (!face.ok()) return common::Unexpected(std::move(face).error());
    _system.push_back({family, weight, path, std::move(face).value(), true, id});
    return {};
}

common::Result<void, std::string> FontSystem::addFontFileWhenNeeded(const std::string& family, int weight,
                                                                    const std::string& path) {
    if (family.empty()) return common::Unexpected(path + ": no family name given");
    if (weight < 1 || weight > 1000) {
        return common::Unexpected(path + ": weight " + std::to_string(weight) + " is outside 1..1000");
    }
    std::error_code ec;
    (void)std::filesystem::file_size(std::filesystem::path(std::u8string(path.begin(), path.end())), ec);
    if (ec) return common::Unexpected(path + ": " + ec.message());
    // Only the file's presence has been tested. Its contents are read when systemFaces first meets
    // the entry, and a refusal then goes to the handler.
    _system.push_back({family, weight, path, nullptr, false, _nextFaceId++});
    return {};
}

void FontSystem::clearSystemFonts() {
    _system.clear();
    // What was kept for the dropped faces must go with them: their ids are never reused, but their memory should not
    // linger.
    ++_generation;
}

}  // namespace raster
