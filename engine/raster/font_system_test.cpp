/*
 * Checks which face draws a family and weight, in what order substitutes are tried, and how absent
 * or refused font files are handled. FontSystemTest begins with the bundled faces loaded, while
 * FontLoadingTest begins with no fonts and fills a temporary directory with good, broken or
 * crafted files. Outcomes are read through chooseFace, fallbackChain and fallback. Faces that are
 * merely found are held to the same choices as faces loaded at once, and the refused-face handler
 * reveals when a file was actually read.
 */
#include "raster/font_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace raster {
namespace {

// Besides the bundled Mono and Sans files, this directory holds Liberation Serif, which is not a
// bundled face and so can be registered under a system family's name.
const std::string fontDir = DORVANEX_FONT_SOURCE_DIR;

class FontSystemTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests below can count on at
    // least one loaded face.
    void SetUp() override {
        const auto loaded = fonts.loadBundledFonts(fontDir);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
    }

    // Built anew for each test, so a system face registered by one test never reaches another.
    FontSystem fonts;
};

// Pins the weight thresholds for a family with faces at 400 and 700. Up to 549 the regular face is
// used as it is, from 550 to 649 it is thickened to semi-bold, and from 650 the real bold face
// takes over. So 600 gives face weight 400 with semiBold, while 650 gives 700 with none.
TEST_F(FontSystemTest, FaceChoiceFollowsFamilyAndWeight) {
    struct Case {
        const char* family;
        int weight;
        const char* faceFamily;
        int faceWeight;
        Emboldening emboldening;
    };
    // No system faces are registered here, so the name alone picks the kind: the monospaced names
    // go to Mono in any letter case, and other names, the empty one and null go to Sans.
    const std::vector<Case> cases = {
        {"Courier New", 400, "Liberation Mono", 400, Emboldening::none},
        {"COURIER NEW", 549, "Liberation Mono", 400, Emboldening::none},
        {"Courier New", 550, "Liberation Mono", 400, Emboldening::semiBold},
        {"Courier New", 600, "Liberation Mono", 400, Emboldening::semiBold},
        {"Courier New", 649, "Liberation Mono", 400, Emboldening::semiBold},
        {"Courier New", 650, "Liberation Mono", 700, Emboldening::none},
        {"courier", 700, "Liberation Mono", 700, Emboldening::none},
        {"monospace", 900, "Liberation Mono", 700, Emboldening::none},
        {"liberation mono", 100, "Liberation Mono", 400, Emboldening::none},
        {"Arial", 400, "Liberation Sans", 400, Emboldening::none},
        {"Segoe UI", 700, "Liberation Sans", 700, Emboldening::none},
        {"", 600, "Liberation Sans", 400, Emboldening::semiBold},
        {nullptr, 400, "Liberation Sans", 400, Emboldening::none},
        {"Courier New", -5, "Liberation Mono", 400, Emboldening::none},  // out of range: lightest
        {"Courier New", 100000, "Liberation Mono", 700, Emboldening::none},
    };
    for (const Case& c : cases) {
        const FaceChoice choice = fonts.chooseFace(c.family, c.weight);
        // A std::string must not be built from a null pointer, so the null family gets a printable
        // name.
        const std::string label = std::string(c.family ? c.family : "(null)") + " " + std::to_string(c.weight);
        // Fatal, because the next lines dereference the face.
        ASSERT_NE(choice.face, nullptr) << label;
        EXPECT_EQ(choice.face->family(), c.faceFamily) << label;
        EXPECT_EQ(choice.face->weight(), c.faceWeight) << label;
        EXPECT_EQ(choice.emboldening, c.emboldening) << label;
    }
}

// Each Serif file is registered under another family's name, and family() gives back that
// registered name. This is how the checks tell a system face from the bundled one that would
// otherwise be chosen.
TEST_F(FontSystemTest, SystemFacesWinForTheirFamilyUntilCleared) {
    const struct {
        const char* family;
        int weight;
        const char* file;
    } systemFaces[] = {{"Courier New", 400, "LiberationSerif-Regular.ttf"},
                       {"Courier New", 700, "LiberationSerif-Bold.ttf"},
                       {"Times New Roman", 400, "LiberationSerif-Regular.ttf"}};
    for (const auto& face : systemFaces) {
        const auto added = fonts.addFontFile(face.family, face.weight, fontDir + "/" + face.file);
        ASSERT_TRUE(added.ok()) << added.error();
    }
    struct Case {
        int weight;
        int faceWeight;
        Emboldening emboldening;
    };
    // The thresholds of the bundled faces hold for system faces too: 600 thickens the 400 face and
    // 800 takes the 700 one. The lower-case name below shows that system families are also matched
    // without regard to case.
    for (const Case& c : {Case{400, 400, Emboldening::none}, Case{600, 400, Emboldening::semiBold},
                          Case{800, 700, Emboldening::none}}) {
        const FaceChoice choice = fonts.chooseFace("courier new", c.weight);
        EXPECT_EQ(choice.face->family(), "Courier New");
        EXPECT_EQ(choice.face->weight(), c.faceWeight) << c.weight;
        EXPECT_EQ(choice.emboldening, c.emboldening) << c.weight;
    }
    // A family with only a regular face is thickened for bold.
    const FaceChoice bold = fonts.chooseFace("Times New Roman", 700);
    EXPECT_EQ(bold.face->family(), "Times New Roman");
    // At 700 the missing bold face is made up for by full bold thickening, a step beyond the
    // semiBold that 600 gets.
    EXPECT_EQ(bold.emboldening, Emboldening::bold);

    // The choices made above are not used past this point, since their faces are among those being
    // forgotten. Afterwards the kind of each name decides again: Courier New returns to Mono,
    // Times New Roman to Sans.
    fonts.clearSystemFonts();
    EXPECT_EQ(fonts.chooseFace("Courier New", 400).face->family(), "Liberation Mono");
    EXPECT_EQ(fonts.chooseFace("Times New Roman", 400).face->family(), "Liberation Sans");
}

// The kind comes from the family's name and not from the registered file: Courier New falls back
// to Mono first although its face here is a Serif file, while Test Serif, an unknown name, falls
// back to Sans first.
TEST_F(FontSystemTest, FallbackOrderIsChosenFaceThenSameKindThenOtherKind) {
    ASSERT_TRUE(fonts.addFontFile("Courier New", 400, fontDir + "/LiberationSerif-Regular.ttf").ok());
    ASSERT_TRUE(fonts.addFontFile("Test Serif", 400, fontDir + "/LiberationSerif-Regular.ttf").ok());
    // Asking for the bundled families by their own names gets the bundled faces even with a system
    // Courier New present. The chains are compared with these pointers, so a bundled face has to
    // stay the same object from call to call.
    const FontFace* mono = fonts.chooseFace("Liberation Mono", 400).face;
    const FontFace* monoBold = fonts.chooseFace("Liberation Mono", 700).face;
    const FontFace* sans = fonts.chooseFace("Liberation Sans", 400).face;
    const FontFace* sansBold = fonts.chooseFace("Liberation Sans", 700).face;
    struct Case {
        const char* family;
        int weight;
        const char* firstFamily;
        const FontFace* second;
        const FontFace* third;
        Emboldening emboldening;
    };
    // Unknown has no face of its own, so its first choice is already bundled Sans and the second
    // entry repeats it. At 700 both fallbacks are the bold faces; at 600 they are the regular
    // ones, thickened as the chosen face is.
    for (const Case& c : {Case{"Courier New", 400, "Courier New", mono, sans, Emboldening::none},
                          Case{"Test Serif", 400, "Test Serif", sans, mono, Emboldening::none},
                          Case{"Unknown", 400, "Liberation Sans", sans, mono, Emboldening::none},
                          Case{"monospace", 700, "Liberation Mono", monoBold, sansBold, Emboldening::none},
                          Case{"Test Serif", 600, "Test Serif", sans, mono, Emboldening::semiBold}}) {
        const auto chain = fonts.fallbackChain(c.family, c.weight);
        // Just the first entry is dereferenced; the other two are compared as pointers, where a
        // null would show up as a plain mismatch.
        ASSERT_NE(chain[0].face, nullptr);
        EXPECT_EQ(chain[0].face->family(), c.firstFamily) << c.family;
        EXPECT_EQ(chain[1].face, c.second) << c.family;
        EXPECT_EQ(chain[2].face, c.third) << c.family;
        // The fallback faces draw at the same weight as the chosen one.
        EXPECT_EQ(chain[1].emboldening, c.emboldening) << c.family;
    }
}

// Gives each test a directory of its own to write font files into. It holds no FontSystem, so each
// test decides what is loaded, and in what order.
class FontLoadingTest : public ::testing::Test {
protected:
    // Runs after the test body, when the FontSystem objects local to it are gone and no longer
    // hold files open. The error_code form does not throw, and a directory that was never created
    // is no error.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    // Creates the directory on first use and replaces a file of the same name. Binary mode keeps
    // line-end translation from altering font bytes, and the temporary stream is closed at the end
    // of its statement, so the file is complete before its path is returned.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(_dir);
        const std::filesystem::path p = _dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // The seed is the same for all tests of one run, so it is the test's name that keeps their
    // directories apart. Nothing is created here; the path is only put together.
    std::filesystem::path _dir = std::filesystem::temp_directory_path() /
                                 ("raster_font_test_" +
                                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(FontLoadingTest, BadFontFilesAreRefusedWithAReason) {
    FontSystem fonts;
    // The truncated entry passes its length of 6 because the literal contains zero bytes: without
    // the length the string would end at the first one and be empty. With the padding the file is
    // 26 bytes long.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.ttf", ""},
        {"short.ttf", "abc"},
        {"text.ttf", std::string(4096, 'x')},
        {"truncated.ttf", std::string("\x00\x01\x00\x00\x00\x10", 6) + std::string(20, '\0')},
    };
    for (const auto& [name, bytes] : files) {
        const auto added = fonts.addFontFile("Broken", 400, writeFile(name, bytes));
        ASSERT_FALSE(added.ok()) << name;
        EXPECT_NE(added.error().find(name), std::string::npos) << added.error();
    }
    // The last two rows name a good font file, so the refusal can come only from the arguments.
    // Weight is strict at registration, where 0 is refused, but lenient in chooseFace, which
    // accepts even -5.
    const struct {
        std::string family;
        int weight;
        std::string path;
        const char* reason;
    } refused[] = {
        {"Broken", 400, (_dir / "absent.ttf").string(), "absent.ttf"},
        {"", 400, fontDir + "/LiberationSans-Regular.ttf", "no family name"},
        {"Sans", 0, fontDir + "/LiberationSans-Regular.ttf", "outside 1..1000"},
    };
    for (const auto& c : refused) {
        const auto added = fonts.addFontFile(c.family, c.weight, c.path);
        ASSERT_FALSE(added.ok()) << c.reason;
        EXPECT_NE(added.error().find(c.reason), std::string::npos) << added.error();
    }
    // A refused face must leave nothing behind. With no bundled faces loaded either, the choice
    // has no fallback and its face is null.
    EXPECT_FALSE(fonts.hasAnyFont());
    EXPECT_EQ(fonts.chooseFace("Broken", 400).face, nullptr);
}

TEST_F(FontLoadingTest, BundledFontsReportEachMissingFile) {
    FontSystem fonts;
    // Nothing creates this subdirectory, so all four files are missing and the call fails as a
    // whole.
    const auto none = fonts.loadBundledFonts((_dir / "nowhere").string());
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error().find("LiberationMono-Bold.ttf"), std::string::npos);
    EXPECT_NE(none.error().find("LiberationSans-Regular.ttf"), std::string::npos);

    // Only the regular Sans present: it serves every family and weight (bold by thickening).
    std::ifstream in(fontDir + "/LiberationSans-Regular.ttf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writeFile("LiberationSans-Regular.ttf", bytes);
    // The same object is loaded again after its failed attempt, which must not stand in the way of
    // a later success.
    const auto some = fonts.loadBundledFonts(_dir.string());
    ASSERT_TRUE(some.ok()) << some.error();
    // On success the list of files left out is the result's value, not its error.
    EXPECT_NE(some->find("LiberationMono-Regular.ttf"), std::string::npos) << "the files that did not load are named";
    EXPECT_EQ(some->find("LiberationSans-Regular.ttf"), std::string::npos) << "only those";
    const FaceChoice choice = fonts.chooseFace("Courier New", 700);
    ASSERT_NE(choice.face, nullptr);
    EXPECT_EQ(choice.face->family(), "Liberation Sans");
    EXPECT_EQ(choice.emboldening, Emboldening::bold);
}

// A face its check refuses is left out as a missing one is: the bundled faces draw for it, and
// with none of them usable loading the bundled fonts fails.
TEST_F(FontLoadingTest, RefusedFacesFallBackAsMissingOnesDo) {
    std::ifstream in(std::string(DORVANEX_FONT_CORPUS_DIR) + "/crafted-contours-32767.ttf", std::ios::binary);
    const std::string crafted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A corpus file that could not be opened would read as empty, and the faces would then be
    // refused for the wrong reason.
    ASSERT_FALSE(crafted.empty());
    const char* bundled[] = {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationSans-Regular.ttf",
                             "LiberationSans-Bold.ttf"};
    for (const char* name : bundled) writeFile(name, crafted);
    FontSystem fonts;
    const auto none = fonts.loadBundledFonts(_dir.string());
    ASSERT_FALSE(none.ok());
    for (const char* name : bundled) EXPECT_NE(none.error().find(name), std::string::npos) << none.error();
    // Shows that the glyph outlines were checked, and that the files were not turned down merely
    // as unreadable.
    EXPECT_NE(none.error().find("contour ends outside the glyph"), std::string::npos) << none.error();
    EXPECT_FALSE(fonts.hasAnyFont());

    std::ifstream good(fontDir + "/LiberationSans-Regular.ttf", std::ios::binary);
    writeFile("LiberationSans-Regular.ttf",
              std::string((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>()));
    const auto some = fonts.loadBundledFonts(_dir.string());
    ASSERT_TRUE(some.ok()) << some.error();
    EXPECT_NE(some->find("LiberationMono-Regular.ttf"), std::string::npos);
    // Registering the refused file for Courier New fails too, so the choice below passes both the
    // system faces and the refused bundled Mono before it reaches Sans.
    const auto added = fonts.addFontFile("Courier New", 400, (_dir / "LiberationMono-Regular.ttf").string());
    ASSERT_FALSE(added.ok());
    const FaceChoice choice = fonts.chooseFace("Courier New", 400);
    ASSERT_NE(choice.face, nullptr);
    EXPECT_EQ(choice.face->family(), "Liberation Sans");
}

// Found without being read, the bundled faces choose as loaded ones do, whichever of them is
// missing or refused, and each is read only when a choice comes to it.
TEST_F(FontLoadingTest, FoundFacesAreReadWhenFirstChosenAndChooseAsLoadedOnes) {
    const char* bundledNames[] = {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationSans-Regular.ttf",
                                  "LiberationSans-Bold.ttf"};
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::ifstream craftedIn(std::string(DORVANEX_FONT_CORPUS_DIR) + "/crafted-contours-32767.ttf", std::ios::binary);
    const std::string crafted((std::istreambuf_iterator<char>(craftedIn)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(crafted.empty());
    enum Kind { good, missing, refused };
    // Each row follows the order of bundledNames: Mono regular, Mono bold, Sans regular, Sans
    // bold. Every row keeps at least one good file, since loading would otherwise fail; the fifth,
    // for instance, leaves bold Sans to serve everything.
    const std::vector<std::vector<Kind>> layouts = {
        {good, good, good, good},          {missing, good, good, good},       {good, refused, good, good},
        {refused, refused, good, missing}, {missing, missing, missing, good}, {refused, good, missing, refused},
    };
    // Regular and bold weights of both kinds are asked for, because the refusal count below is
    // right only if every refused file is reached by some style or fallback position.
    const std::pair<const char*, int> styles[] = {{"Courier New", 400}, {"Courier New", 600}, {"Courier New", 700},
                                                  {"Arial", 400},       {"Arial", 700},       {"Liberation Mono", 900},
                                                  {nullptr, 550}};
    // The two font systems own separate face objects, so pointers cannot be compared. Family,
    // weight and emboldening are put into text instead, such as "Liberation Sans 400 0", or "none"
    // for a null face.
    const auto describe = [](const FaceChoice& c) {
        return c.face ? c.face->family() + " " + std::to_string(c.face->weight()) + " " +
                            std::to_string(static_cast<int>(c.emboldening))
                      : std::string("none");
    };
    for (std::size_t l = 0; l < layouts.size(); ++l) {
        SCOPED_TRACE("layout " + std::to_string(l));
        // Files of the previous layout must go, or one marked missing in this layout could still
        // be there.
        std::filesystem::remove_all(_dir);
        for (std::size_t i = 0; i < 4; ++i) {
            if (layouts[l][i] == good) writeFile(bundledNames[i], bytesOf(fontDir + "/" + bundledNames[i]));
            if (layouts[l][i] == refused) writeFile(bundledNames[i], crafted);
        }
        FontSystem loaded;
        ASSERT_TRUE(loaded.loadBundledFonts(_dir.string()).ok());
        FontSystem found;
        std::vector<std::string> refusals;
        found.setRefusedFaceHandler([&](const std::string& reason) { refusals.push_back(reason); });
        const auto foundResult = found.findBundledFonts(_dir.string());
        ASSERT_TRUE(foundResult.ok());
        for (std::size_t i = 0; i < 4; ++i) {
            // A refused file is not named at this stage: it exists, and its contents are not
            // checked until it is chosen.
            EXPECT_EQ(foundResult->find(bundledNames[i]) != std::string::npos, layouts[l][i] == missing)
                << "only the missing files are named at once: " << bundledNames[i];
        }
        EXPECT_TRUE(refusals.empty()) << "nothing is read while nothing is chosen";
        for (const auto& [family, weight] : styles) {
            for (std::size_t position = 0; position < 3; ++position) {
                EXPECT_EQ(describe(found.fallback(family, weight, position)),
                          describe(loaded.fallback(family, weight, position)))
                    << (family ? family : "(null)") << " " << weight << " at " << position;
            }
        }
        // The styles and positions ask for the same faces many times, so a count equal to the
        // number of refused files means that a refusal is remembered and not repeated.
        const auto refusedCount = std::count(layouts[l].begin(), layouts[l].end(), refused);
        EXPECT_EQ(static_cast<long>(refusals.size()), refusedCount) << "each refused face said once";
    }

    // Only the faces a choice reaches are read: sans alone leaves the mono files unread.
    std::filesystem::remove_all(_dir);
    writeFile(bundledNames[0], crafted);
    writeFile(bundledNames[1], crafted);
    writeFile(bundledNames[2], bytesOf(fontDir + "/" + bundledNames[2]));
    {
        FontSystem found;  // gone before its files are (Windows keeps a file it reads open)
        std::vector<std::string> refusals;
        found.setRefusedFaceHandler([&](const std::string& reason) { refusals.push_back(reason); });
        ASSERT_TRUE(found.findBundledFonts(_dir.string()).ok());
        EXPECT_EQ(describe(found.chooseFace("Arial", 400)), "Liberation Sans 400 0");
        EXPECT_TRUE(refusals.empty()) << "the mono files are not read for sans text";
        EXPECT_EQ(describe(found.chooseFace("Courier New", 400)), "Liberation Sans 400 0");
        // Asking for weight 400 reads the bold file as well: once the regular one is refused, the
        // other Mono weight is tried before the choice crosses to Sans.
        ASSERT_EQ(refusals.size(), 2u) << "both mono faces read once asked for, and refused";
        EXPECT_NE(refusals[0].find("LiberationMono-Regular.ttf"), std::string::npos) << refusals[0];
    }

    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    FontSystem found;
    const auto none = found.findBundledFonts(_dir.string());
    ASSERT_FALSE(none.ok()) << "no file there: nothing to find";
    EXPECT_NE(none.error().find("LiberationSans-Bold.ttf"), std::string::npos) << none.error();
}

// A system face added for later is read once its family is first drawn, and chosen as one added
// at once would be; one refused then is left out, as one that failed to be added.
TEST_F(FontLoadingTest, SystemFacesAddedForLaterAreReadWhenTheirFamilyIsDrawn) {
    std::ifstream craftedIn(std::string(DORVANEX_FONT_CORPUS_DIR) + "/crafted-contours-32767.ttf", std::ios::binary);
    const std::string crafted((std::istreambuf_iterator<char>(craftedIn)), std::istreambuf_iterator<char>());
    const std::string refusedPath = writeFile("arial.ttf", crafted);
    FontSystem fonts;
    // These are loaded at once and before the handler is set, so the refusals collected below come
    // from system faces alone.
    ASSERT_TRUE(fonts.loadBundledFonts(fontDir).ok());
    std::vector<std::string> refusals;
    fonts.setRefusedFaceHandler([&](const std::string& reason) { refusals.push_back(reason); });
    ASSERT_TRUE(fonts.addFontFileWhenNeeded("Courier New", 400, fontDir + "/LiberationSerif-Regular.ttf").ok());
    ASSERT_TRUE(fonts.addFontFileWhenNeeded("Courier New", 700, fontDir + "/LiberationSerif-Bold.ttf").ok());
    ASSERT_TRUE(fonts.addFontFileWhenNeeded("Arial", 400, refusedPath).ok()) << "there, so taken for later";
    const auto absent = fonts.addFontFileWhenNeeded("Arial", 700, (_dir / "arialbd.ttf").string());
    ASSERT_FALSE(absent.ok()) << "not there: refused at once";
    EXPECT_NE(absent.error().find("arialbd.ttf"), std::string::npos);

    const FaceChoice courier = fonts.chooseFace("Courier New", 700);
    ASSERT_NE(courier.face, nullptr);
    EXPECT_EQ(courier.face->family(), "Courier New");
    EXPECT_EQ(courier.face->weight(), 700);
    EXPECT_TRUE(refusals.empty()) << "Arial is not read for Courier New";
    const FaceChoice arial = fonts.chooseFace("Arial", 400);
    ASSERT_NE(arial.face, nullptr);
    EXPECT_EQ(arial.face->family(), "Liberation Sans") << "the refused face is left out for the bundled one";
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("arial.ttf"), std::string::npos) << refusals[0];
    // The second request gives the same bundled face without another refusal, so the refused file
    // is not tried again.
    EXPECT_EQ(fonts.chooseFace("Arial", 400).face, arial.face);
    EXPECT_EQ(refusals.size(), 1u) << "read once";

    // Clearing drops faces added for later as well as those added at once.
    fonts.clearSystemFonts();
    EXPECT_EQ(fonts.chooseFace("Courier New", 700).face->family(), "Liberation Mono");
}

}  // namespace
}  // namespace raster
