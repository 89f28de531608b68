/*
 * Builds the message shown when the program cannot start, as a French paragraph, a blank line and
 * the same in English. The problem selects a sentence in both languages at once, so the two halves
 * cannot name different causes. The path or the technical detail follows in parentheses, and then
 * the advice to install again where that could help.
 */
#include "startup_error_text.h"

namespace {

using runtime::StartFailure;
using runtime::StartProblem;

// French puts a (no-break) space before a colon.
constexpr char frenchLead[] = "Dorvanex ne peut pas d\u00e9marrer\u00a0: ";
constexpr char englishLead[] = "Dorvanex cannot start: ";
// The advice begins with a space because it is joined straight after the full stop. Accented
// letters are written as escapes, so the encoding of the source file does not matter.
constexpr char frenchAdvice[] = " R\u00e9installez Dorvanex, ou d\u00e9compressez de nouveau toute l'archive.";
constexpr char englishAdvice[] = " Reinstall Dorvanex, or unzip the whole archive again.";

// Both languages of one phrase travel together, so each branch that picks a phrase has to supply
// the two.
struct Wording {
    std::string french;
    std::string english;
};

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Where a missing piece should have been.
Wording whereItBelongs(const StartFailure& failure, const std::string& executableName) {
    // An empty container means that the piece belongs directly next to the executable, so the
    // executable's name serves as the landmark.
    if (failure.container.empty()) {
        return {std::string("\u00e0 c\u00f4t\u00e9 de ") + executableName, std::string("beside ") + executableName};
    }
    return {"dans le dossier " + quoted(failure.container), "in the " + quoted(failure.container) + " folder"};
}

// Gives the middle of the sentence, with no capital and no full stop: startupErrorText puts the
// lead before it and the punctuation after it.
Wording cause(const StartFailure& failure, const std::string& executableName) {
    const std::string name = quoted(failure.name);
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a problem added without a wording.
    switch (failure.problem) {
        case StartProblem::folderMissing: {
            const Wording where = whereItBelongs(failure, executableName);
            return {"le dossier " + name + " est introuvable " + where.french,
                    "the " + name + " folder cannot be found " + where.english};
        }
        case StartProblem::fileMissing: {
            const Wording where = whereItBelongs(failure, executableName);
            return {"le fichier " + name + " est introuvable " + where.french,
                    "the file " + name + " cannot be found " + where.english};
        }
        case StartProblem::noUsableFont:
            return {"aucune police utilisable dans le dossier " + name, "no usable font in the " + name + " folder"};
        case StartProblem::fileDamaged:
            return {"le fichier " + name + " est illisible ou ab\u00eem\u00e9",
                    "the file " + name + " is unreadable or damaged"};
        case StartProblem::notALibrary:
            return {"le fichier " + name + " n'est pas une biblioth\u00e8que valide",
                    "the file " + name + " is not a valid library"};
        case StartProblem::wrongLibrary:
            return {"le fichier " + name + " n'est pas l'interface de cette version de Dorvanex",
                    "the file " + name + " is not the interface of this version of Dorvanex"};
        case StartProblem::dependencyMissing:
            return {"une biblioth\u00e8que dont le fichier " + name + " a besoin est introuvable",
                    "a library that the file " + name + " needs cannot be found"};
        case StartProblem::interfaceFailed:
            return {"l'interface n'a pas pu d\u00e9marrer", "the interface failed to start"};
        case StartProblem::executableUnknown:
            return {std::string("le dossier de ") + executableName + " n'a pas pu \u00eatre lu",
                    std::string("the folder of ") + executableName + " could not be read"};
        // Both leave the switch for the sentence below it, which also ends the function for a
        // value that no case lists.
        case StartProblem::windowFailed:
        case StartProblem::none:
            break;
    }
    return {"la fen\u00eatre du clavier n'a pas pu \u00eatre cr\u00e9\u00e9e",
            "the keyboard window could not be created"};
}

// A damaged or missing piece is mended by installing again; a refused window is not.
bool installCanMend(StartProblem problem) {
    // Written as exclusions: a problem added later gets the advice to install again unless it is
    // listed here.
    return problem != StartProblem::windowFailed && problem != StartProblem::none &&
           problem != StartProblem::executableUnknown;
}

}  // namespace

std::string startupErrorText(const StartFailure& failure, std::string_view executableName) {
    // The view is copied into a string because it does not convert implicitly to the string
    // reference that cause takes.
    const Wording words = cause(failure, std::string(executableName));
    // The full path says where to look; without a piece, the detail is all there is to say.
    const std::string where = !failure.path.empty()     ? " (" + failure.path + ")."
                              : !failure.detail.empty() ? " (" + failure.detail + ")."
                                                        : ".";
    // The parenthesis is the same in both halves, so a detail appears untranslated in each. A path
    // wins over a detail: with both set, the detail is not shown.
    const bool advise = installCanMend(failure.problem);
    // The parentheses around each choice are needed, since + binds tighter than ?:. For a missing
    // folder "data" with no container, the English half reads as the lead, then: the "data" folder
    // cannot be found beside the executable, the path in parentheses, a full stop and the advice.
    return frenchLead + words.french + where + (advise ? frenchAdvice : "") + "\n\n" + englishLead +
           words.english + where + (advise ? englishAdvice : "");
}
