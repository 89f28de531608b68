/*
 * Checks the wording of the start failure message in both languages. One test pins a complete
 * message character by character, a table then checks the distinctive words of the other causes,
 * and the last test covers a failure that has no file behind it. The executable name is left out
 * of the calls, so the tests also depend on the default that startupErrorText supplies.
 */
#include "startup_error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using runtime::StartFailure;
using runtime::StartProblem;

// Builds a failure about a file or folder. An empty container stands for a piece that belongs next
// to the executable.
StartFailure piece(StartProblem problem, std::string path, std::string name, std::string container) {
    StartFailure failure;
    failure.problem = problem;
    failure.path = std::move(path);
    failure.name = std::move(name);
    failure.container = std::move(container);
    // Set for each piece although no expected text holds it: the path must win over the detail
    // when both are there.
    failure.detail = "engine: technical words";
    return failure;
}

TEST(StartupErrorText, NamesTheMissingDataFolderBesideTheProgramInFrenchThenEnglish) {
    const std::string text =
        startupErrorText(piece(StartProblem::folderMissing, "C:\\Dorvanex\\data", "data", ""));
    // Compared whole, which also fixes what the fragment checks below would miss: the spaces at
    // the joins, the full stop after the path and the single blank line between the languages.
    EXPECT_EQ(text,
              "Dorvanex ne peut pas d\u00e9marrer\u00a0: le dossier \"data\" est introuvable \u00e0 c\u00f4t\u00e9 de "
              "pelvorin.exe (C:\\Dorvanex\\data). R\u00e9installez Dorvanex, ou d\u00e9compressez de nouveau toute "
              "l'archive.\n\n"
              "Dorvanex cannot start: the \"data\" folder cannot be found beside pelvorin.exe (C:\\Dorvanex\\data). "
              "Reinstall Dorvanex, or unzip the whole archive again.");
}

// Each cause in both languages, with the full path, and the French before the English.
TEST(StartupErrorText, EachCauseIsNamedInBothLanguagesWithItsPath) {
    // A path with a space in it, which must come out unchanged and without quotes.
    const std::string path = "C:\\Program Files\\Dorvanex\\data\\app.so";
    struct Case {
        StartFailure failure;
        const char* french;
        const char* english;
    };
    // These are the problems for which the message advises installing again, so the loop can
    // expect the advice from each row. A problem without the advice needs a test of its own, as
    // windowFailed has below.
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
         "le fichier \"unicode.dat\" est illisible ou ab\u00eem\u00e9", "the file \"unicode.dat\" is unreadable or damaged"},
        {piece(StartProblem::notALibrary, path, "app.so", "data"),
         "le fichier \"app.so\" n'est pas une biblioth\u00e8que valide", "the file \"app.so\" is not a valid library"},
        {piece(StartProblem::wrongLibrary, path, "app.so", "data"),
         "n'est pas l'interface de cette version de Dorvanex", "is not the interface of this version of Dorvanex"},
        {piece(StartProblem::dependencyMissing, path, "app.so", "data"),
         "une biblioth\u00e8que dont le fichier \"app.so\" a besoin est introuvable",
         "a library that the file \"app.so\" needs cannot be found"},
        {piece(StartProblem::interfaceFailed, path, "app.so", "data"), "l'interface n'a pas pu d\u00e9marrer",
         "the interface failed to start"},
    };
    for (const Case& c : cases) {
        // Names the failing row by its English words, since all rows share the same checks.
        SCOPED_TRACE(c.english);
        const std::string text = startupErrorText(c.failure);
        const std::size_t split = text.find("\n\n");
        // Has to stop the test: with no blank line `split` is npos, and split + 2 would wrap round
        // to 1 and cut the English half from the wrong place.
        ASSERT_NE(split, std::string::npos) << text;
        const std::string french = text.substr(0, split);
        const std::string english = text.substr(split + 2);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the text begins with the lead. A plain find would accept the lead anywhere.
        EXPECT_EQ(french.rfind("Dorvanex ne peut pas d\u00e9marrer\u00a0: ", 0), 0u) << french;
        EXPECT_EQ(english.rfind("Dorvanex cannot start: ", 0), 0u) << english;
        EXPECT_NE(french.find(c.french), std::string::npos) << french;
        EXPECT_NE(english.find(c.english), std::string::npos) << english;
        // The path is looked for in each half separately, so a message that gave it in one
        // language only would fail. The closing ")." ties it to the end of the sentence.
        EXPECT_NE(french.find("(" + c.failure.path + ")."), std::string::npos) << french;
        EXPECT_NE(english.find("(" + c.failure.path + ")."), std::string::npos) << english;
        EXPECT_NE(english.find("Reinstall"), std::string::npos) << "a broken install is mended by installing again";
    }
}

// The path stays empty here, which is what brings the detail into the parentheses.
TEST(StartupErrorText, ARefusedWindowGivesItsDetailAndNoInstallAdvice) {
    StartFailure failure;
    failure.problem = StartProblem::windowFailed;
    // Sample words: the test only needs them to come back unchanged in both languages.
    failure.detail = "cannot create the keyboard window (error 1400)";
    const std::string text = startupErrorText(failure);
    EXPECT_NE(text.find("la fen\u00eatre du clavier n'a pas pu \u00eatre cr\u00e9\u00e9e (" + failure.detail + ")."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("the keyboard window could not be created (" + failure.detail + ")."), std::string::npos)
        << text;
    // Looks through the whole text for the English advice; the French advice is not checked here.
    EXPECT_EQ(text.find("Reinstall"), std::string::npos) << text;
}

}  // namespace
