/*
 * Checks the start-up error words from the outside, through startupErrorText and elidedMiddle.
 * Some tests compare a whole message, which pins spacing, punctuation and the order of the
 * languages; the table-driven ones look for fragments in each paragraph, split at the empty line.
 * elidedMiddle is first tested alone against fixed results, then used to work out what the
 * shortening overload must return. The tests share no state beyond the piece helper, so they can
 * run in any order.
 */
#include "startup_error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using runtime::StartFailure;
using runtime::StartProblem;

// Sets a detail beside the path on purpose: the whole-message comparisons would fail if these
// technical words were shown although a path is known.
StartFailure piece(StartProblem problem, std::string path, std::string name, std::string container) {
    StartFailure failure;
    failure.problem = problem;
    failure.path = std::move(path);
    failure.name = std::move(name);
    failure.container = std::move(container);
    failure.detail = "engine: technical words";
    return failure;
}

TEST(StartupErrorText, NamesTheMissingDataFolderBesideTheProgramInFrenchThenEnglish) {
    const std::string text = startupErrorText(piece(StartProblem::folderMissing, "C:\\Dorvanex\\data", "data", ""));
    EXPECT_EQ(text,
              "Dorvanex ne peut pas d\u00e9marrer\u00a0: le dossier \"data\" est introuvable \u00e0 c\u00f4t\u00e9 de "
              "pelvorin.exe (C:\\Dorvanex\\data). R\u00e9installez Dorvanex, ou d\u00e9compressez de nouveau toute "
              "l'archive.\n\n"
              "Dorvanex cannot start: the \"data\" folder cannot be found beside pelvorin.exe (C:\\Dorvanex\\data). "
              "Reinstall Dorvanex, or unzip the whole archive again.");
}

// Each cause in both languages, with the full path, and the French before the English.
TEST(StartupErrorText, EachCauseIsNamedInBothLanguagesWithItsPath) {
    const std::string path = "C:\\Program Files\\Dorvanex\\data\\app.so";
    struct Case {
        StartFailure failure;
        const char* french;
        const char* english;
        // Only the rows for a file in a folder's place and for a locked file replace this default.
        const char* advice = "Reinstall Dorvanex";  // a broken install is mended by installing again
    };
    // The 5 seconds in one row are written out, while the code takes the number from
    // firstFrameLimit: changing that limit means changing this row too.
    const Case cases[] = {
        {piece(StartProblem::folderMissing, "C:\\D\\data\\assets", "assets", "data"),
         "le dossier \"assets\" est introuvable dans le dossier \"data\"",
         "the \"assets\" folder cannot be found in the \"data\" folder"},
        {piece(StartProblem::fileMissing, "C:\\D\\data\\unicode.dat", "unicode.dat", "data"),
         "le fichier \"unicode.dat\" est introuvable dans le dossier \"data\"",
         "the file \"unicode.dat\" cannot be found in the \"data\" folder"},
        {piece(StartProblem::noUsableFont, "C:\\D\\data\\assets\\fonts", "fonts", "assets"),
         "aucune police utilisable dans le dossier \"fonts\"", "no usable font in the \"fonts\" folder"},
        {piece(StartProblem::fileDamaged, "C:\\D\\data\\unicode.dat", "unicode.dat", "data"),
         "le fichier \"unicode.dat\" est illisible ou ab\u00eem\u00e9",
         "the file \"unicode.dat\" is unreadable or damaged"},
        {piece(StartProblem::notALibrary, path, "app.so", "data"),
         "le fichier \"app.so\" n'est pas une biblioth\u00e8que valide", "the file \"app.so\" is not a valid library"},
        {piece(StartProblem::wrongLibrary, path, "app.so", "data"),
         "n'est pas l'interface de cette version de Dorvanex", "is not the interface of this version of Dorvanex"},
        {piece(StartProblem::dependencyMissing, path, "app.so", "data"),
         "une biblioth\u00e8que dont le fichier \"app.so\" a besoin est introuvable",
         "a library that the file \"app.so\" needs cannot be found"},
        {piece(StartProblem::interfaceFailed, path, "app.so", "data"), "l'interface n'a pas pu d\u00e9marrer",
         "the interface failed to start"},
        {piece(StartProblem::interfaceDrewNothing, path, "app.so", "data"),
         "l'interface n'a rien affich\u00e9 dans les 5 secondes", "the interface showed nothing within 5 seconds"},
        {piece(StartProblem::notAFolder, "C:\\D\\data\\assets", "assets", "data"),
         "\"assets\" dans le dossier \"data\" est un fichier et non un dossier",
         "\"assets\" in the \"data\" folder is a file, not a folder", "Delete or rename that file, then reinstall"},
        {piece(StartProblem::fileLocked, path, "app.so", "data"),
         "le fichier \"app.so\" est verrouill\u00e9 par un autre programme",
         "the file \"app.so\" is locked by another program", "Close the program that is using it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        const std::string text = startupErrorText(c.failure);
        const std::size_t split = text.find("\n\n");
        // Must stop the test when there is no empty line: npos + 2 would wrap round to 1, and the
        // English checks would then run on the wrong text.
        ASSERT_NE(split, std::string::npos) << text;
        const std::string french = text.substr(0, split);
        const std::string english = text.substr(split + 2);
        // rfind with position 0 can match only at the very start, so this tests for a prefix,
        // where find would accept the lead anywhere.
        EXPECT_EQ(french.rfind("Dorvanex ne peut pas d\u00e9marrer\u00a0: ", 0), 0u) << french;
        EXPECT_EQ(english.rfind("Dorvanex cannot start: ", 0), 0u) << english;
        EXPECT_NE(french.find(c.french), std::string::npos) << french;
        EXPECT_NE(english.find(c.english), std::string::npos) << english;
        // Searching for the parentheses and the full stop along with the path shows that it is
        // given whole and that it ends the sentence of the cause.
        EXPECT_NE(french.find("(" + c.failure.path + ")."), std::string::npos) << french;
        EXPECT_NE(english.find("(" + c.failure.path + ")."), std::string::npos) << english;
        // The advice is checked in English only; the French advice is pinned by the tests that
        // compare whole messages.
        EXPECT_NE(english.find(c.advice), std::string::npos) << english;
    }
}

// The console line was always exact; the box says the same cause, word for word.
TEST(StartupErrorText, ADataFileAndAHeldLibraryAreNamedForWhatTheyAre) {
    EXPECT_EQ(
        startupErrorText(piece(StartProblem::notAFolder, "C:\\Dorvanex\\data", "data", "")),
        "Dorvanex ne peut pas d\u00e9marrer\u00a0: \"data\" \u00e0 c\u00f4t\u00e9 de pelvorin.exe est un fichier et "
        "non un dossier (C:\\Dorvanex\\data). Supprimez ou renommez ce fichier, puis r\u00e9installez Dorvanex ou "
        "d\u00e9compressez de nouveau toute l'archive.\n\n"
        "Dorvanex cannot start: \"data\" beside pelvorin.exe is a file, not a folder (C:\\Dorvanex\\data). Delete "
        "or rename that file, then reinstall Dorvanex or unzip the whole archive again.");
    // The container is given but the sentence does not use it: for a locked file, only the path
    // tells where it lies.
    EXPECT_EQ(
        startupErrorText(piece(StartProblem::fileLocked, "C:\\Dorvanex\\data\\app.so", "app.so", "data")),
        "Dorvanex ne peut pas d\u00e9marrer\u00a0: le fichier \"app.so\" est verrouill\u00e9 par un autre programme "
        "(C:\\Dorvanex\\data\\app.so). Fermez le programme qui l'utilise (ou attendez la fin d'une "
        "d\u00e9compression ou d'une analyse antivirus), puis relancez Dorvanex.\n\n"
        "Dorvanex cannot start: the file \"app.so\" is locked by another program (C:\\Dorvanex\\data\\app.so). "
        "Close the program that is using it (or wait until an unzip or a virus scan ends), then start Dorvanex "
        "again.");
}

// Another copy's state is said in words; its technical detail is for the console only.
TEST(StartupErrorText, AHiddenCopyNamesTheProcessToEndOnEachSystem) {
    // The path stays empty, the situation in which placeOf would otherwise fall back on the
    // detail. The exact text shows that the detail is held back and that the cause ends in a plain
    // full stop, without empty parentheses.
    StartFailure failure;
    failure.problem = StartProblem::otherCopyHidden;
    failure.detail = "another copy holds the keyboard but shows no window";
    EXPECT_EQ(
        startupErrorText(failure),
        "Dorvanex ne peut pas d\u00e9marrer\u00a0: une autre copie de Dorvanex est d\u00e9j\u00e0 ouverte mais ne "
        "montre aucun clavier. Arr\u00eatez le processus pelvorin.exe qui reste, puis relancez Dorvanex.\n\n"
        "Dorvanex cannot start: another copy of Dorvanex is already running but shows no keyboard. End the "
        "pelvorin.exe process that remains, then start Dorvanex again.");
    // The process to end follows the executable name passed in, so the X11 name must replace
    // pelvorin.exe in the advice as well.
    EXPECT_NE(startupErrorText(failure, "pelvorin").find("End the pelvorin process"), std::string::npos);
}

TEST(StartupErrorText, ARefusedWindowGivesItsDetailAndNoInstallAdvice) {
    StartFailure failure;
    failure.problem = StartProblem::windowFailed;
    failure.detail = "cannot create the keyboard window (error 1400)";
    const std::string text = startupErrorText(failure);
    // The detail takes the place of the path in the parentheses, and it stays in its own language
    // even within the French sentence.
    EXPECT_NE(text.find("la fen\u00eatre du clavier n'a pas pu \u00eatre cr\u00e9\u00e9e (" + failure.detail + ")."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("the keyboard window could not be created (" + failure.detail + ")."), std::string::npos)
        << text;
    // No installing again would cure a refused window; its advice is empty, so the paragraph ends
    // after the detail.
    EXPECT_EQ(text.find("Reinstall"), std::string::npos) << text;
}

// A window too small for a long path shows its start and its end: where it lies and what is missing.
// Installed by the Debian package, a damaged copy is mended by reinstalling the package: no
// installer, no archive to unzip. The causes and paths are the same words.
TEST(StartupErrorText, APackageInstallSaysToReinstallThePackage) {
    // The first two rows get their advice from mendedByInstalling; the third reaches the separate
    // package branch for a file in a folder's place.
    const struct {
        StartFailure failure;
        const char* frenchAdvice;
        const char* englishAdvice;
    } cases[] = {
        {piece(StartProblem::folderMissing, "/usr/lib/dorvanex/data", "data", ""),
         "R\u00e9installez le paquet dorvanex (sudo apt install --reinstall dorvanex).",
         "Reinstall the dorvanex package (sudo apt install --reinstall dorvanex)."},
        {piece(StartProblem::notALibrary, "/usr/lib/dorvanex/data/app.so", "app.so", "data"),
         "R\u00e9installez le paquet dorvanex (sudo apt install --reinstall dorvanex).",
         "Reinstall the dorvanex package (sudo apt install --reinstall dorvanex)."},
        {piece(StartProblem::notAFolder, "/usr/lib/dorvanex/data", "data", ""),
         "Supprimez ou renommez ce fichier, puis r\u00e9installez le paquet dorvanex.",
         "Delete or rename that file, then reinstall the dorvanex package."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.englishAdvice);
        const std::string packaged = startupErrorText(c.failure, "pelvorin", InstallKind::debianPackage);
        // Same failure and same executable name, with the install kind left at its default, so any
        // difference from the packaged text comes from the kind alone.
        const std::string unpacked = startupErrorText(c.failure, "pelvorin");
        const std::size_t split = packaged.find("\n\n");
        ASSERT_NE(split, std::string::npos);
        EXPECT_NE(packaged.substr(0, split).find(c.frenchAdvice), std::string::npos) << packaged;
        // This part still begins with the two line breaks, which does not matter to a search for a
        // fragment.
        EXPECT_NE(packaged.substr(split).find(c.englishAdvice), std::string::npos) << packaged;
        // Searches the whole message, so the words of either language are caught in both
        // paragraphs.
        for (const char* archiveWord : {"archive", "unzip", "d\u00e9compressez"}) {
            EXPECT_EQ(packaged.find(archiveWord), std::string::npos) << packaged;
        }
        // The ordinary advice and the one for a file in a folder's place both end in these words,
        // so one check serves all three rows.
        EXPECT_NE(unpacked.find("unzip the whole archive again."), std::string::npos) << "unchanged: " << unpacked;
        // Cuts after the first ")." in the text, which closes the path in the French paragraph.
        // The package advice holds a later ")." of its own, so searching from the end would take
        // in the advice and the texts would differ. Every row needs a path for this to work.
        const auto causeAndPath = [](const std::string& text) { return text.substr(0, text.find(").") + 2); };
        EXPECT_EQ(causeAndPath(packaged), causeAndPath(unpacked)) << "the same cause and path";
    }
    // What no reinstall mends reads the same in both.
    const StartFailure locked = piece(StartProblem::fileLocked, "/usr/lib/dorvanex/data/app.so", "app.so", "data");
    // The whole texts are compared, advice included, because the words for a locked file ignore
    // the install kind.
    EXPECT_EQ(startupErrorText(locked, "pelvorin", InstallKind::debianPackage), startupErrorText(locked, "pelvorin"));
}

TEST(StartupErrorText, ElidingKeepsTheStartAndTheEndAroundAnEllipsis) {
    // 11 characters, 4000 times x and 14 more make 4,025. Keeping 40 leaves 20 at each end: the 11
    // and nine x in front, six x and the 14 behind.
    const std::string longPath = "/home/user/" + std::string(4000, 'x') + "/Dorvanex/data";
    // In the ill-formed row, the stray bytes belong to the "a", so the text counts as four
    // characters and one is kept at each end. Its literal is split before "bcd" because a
    // hexadecimal escape takes in every hex digit that follows, and b, c and d are hex digits.
    const struct {
        const char* name;
        std::string text;
        std::size_t keep;
        std::string ellipsis;
        std::string elided;
    } cases[] = {
        {"short enough: unchanged", "/home/a/data", 20, "\u2026", "/home/a/data"},
        {"exactly as long: unchanged", "abcdef", 6, "\u2026", "abcdef"},
        {"one character over", "abcdefg", 6, "\u2026", "abc\u2026efg"},
        {"an odd count: the start has one more", "abcdefgh", 5, "\u2026", "abc\u2026gh"},
        {"one character kept", "abcdefgh", 1, "\u2026", "a\u2026"},
        {"none kept", "abcdefgh", 0, "\u2026", "\u2026"},
        {"accented letters stay whole", "\u00e9\u00e9\u00e9\u00e9\u00e9", 2, "\u2026", "\u00e9\u2026\u00e9"},
        {"an ill-formed sequence is not cut",
         "a\x80\x80"
         "bcd",
         2, "\u2026",
         "a\x80\x80\u2026"
         "d"},
        {"three dots for a font without the ellipsis", "abcdefgh", 4, "...", "ab...gh"},
        {"a 4,025-character path", longPath, 40, "\u2026", "/home/user/xxxxxxxxx\u2026xxxxxx/Dorvanex/data"},
        {"empty", "", 0, "\u2026", ""},
    };
    // The row's name is the only clue to which case failed, since the loop sets no trace.
    for (const auto& c : cases) EXPECT_EQ(elidedMiddle(c.text, c.keep, c.ellipsis), c.elided) << c.name;
}

TEST(StartupErrorText, TheShortWordsElideThePathInBothLanguagesAndNothingElse) {
    const std::string path = "/home/user/" + std::string(4000, 'x') + "/Dorvanex/data";
    const StartFailure failure = piece(StartProblem::folderMissing, path, "data", "");
    StartFailure shortened = failure;
    // The path is shortened by hand and given to the overload without a limit. If the other
    // overload touched more than the place, such as the quoted name or the advice, the two texts
    // would differ.
    shortened.path = elidedMiddle(path, 40);
    EXPECT_EQ(startupErrorText(failure, "pelvorin", InstallKind::installerOrArchive, 40),
              startupErrorText(shortened, "pelvorin"));
    // These 30 characters are the first 11 and 19 times x. The shortened path keeps only nine x
    // before the dots, so finding them would mean that one of the paragraphs still has the full
    // path.
    EXPECT_EQ(
        startupErrorText(failure, "pelvorin", InstallKind::installerOrArchive, 40, "...").find(path.substr(0, 30)),
        std::string::npos);
    // The closing parenthesis in the search shows that the tail runs to the real end of the path,
    // and the three dots that a caller's own ellipsis is used.
    EXPECT_NE(startupErrorText(failure, "pelvorin", InstallKind::installerOrArchive, 40, "...")
                  .find("/home/user/xxxxxxxxx...xxxxxx/Dorvanex/data)"),
              std::string::npos);
    // A path that fits is the full text.
    const StartFailure near = piece(StartProblem::folderMissing, "/opt/Dorvanex/data", "data", "");
    // The path has 18 characters, under the limit of 40, so elidedMiddle returns it unchanged.
    EXPECT_EQ(startupErrorText(near, "pelvorin", InstallKind::installerOrArchive, 40),
              startupErrorText(near, "pelvorin"));
    // Without a piece, the detail standing for it is shortened alike.
    StartFailure refused;
    // With an empty path, placeOf gives the detail, and the limit applies to it: 300 letters
    // shortened to 20 leave ten on each side of the ellipsis.
    refused.problem = StartProblem::windowFailed;
    refused.detail = std::string(300, 'd');
    StartFailure refusedShort = refused;
    refusedShort.detail = elidedMiddle(refused.detail, 20);
    EXPECT_EQ(startupErrorText(refused, "pelvorin", InstallKind::installerOrArchive, 20),
              startupErrorText(refusedShort, "pelvorin"));
}

}  // namespace
