/*
 * Turns a failed start into one message in two languages, the French paragraph first. Both
 * startupErrorText overloads take the place to show from placeOf, and the one with a letter limit
 * shortens it through elidedMiddle before textWithPlace joins the sentences. wording picks the
 * cause and the advice from the problem and from how the program was installed, as fragments cut
 * to fit around that place. Nothing is kept between calls, so the text depends on the arguments
 * and the constants alone.
 */
#include "startup_error_text.h"

#include <chrono>
#include <vector>

#include "first_frame_deadline.h"

namespace {

using runtime::StartFailure;
using runtime::StartProblem;

// French puts a (no-break) space before a colon.
constexpr char frenchLead[] = "Dorvanex ne peut pas d\u00e9marrer\u00a0: ";
constexpr char englishLead[] = "Dorvanex cannot start: ";
constexpr char frenchReinstall[] = " R\u00e9installez Dorvanex, ou d\u00e9compressez de nouveau toute l'archive.";
constexpr char englishReinstall[] = " Reinstall Dorvanex, or unzip the whole archive again.";
// Installed by the Debian package, every piece comes back with it.
constexpr char frenchReinstallPackage[] =
    " R\u00e9installez le paquet dorvanex (sudo apt install --reinstall dorvanex).";
constexpr char englishReinstallPackage[] = " Reinstall the dorvanex package (sudo apt install --reinstall dorvanex).";

// The cause in each language, then what the user can do about it (empty: nothing to advise).
struct Wording {
    // The causes have no capital and no full stop: they follow the colon of the lead, and
    // textWithPlace closes the sentence after the place.
    std::string french;
    std::string english;
    // An advice brings its own leading space because it is appended straight after a full stop; an
    // empty one therefore leaves no stray space at the end of the paragraph.
    std::string frenchAdvice;
    std::string englishAdvice;
};

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

struct Place {
    std::string french;
    std::string english;
};

// Where a piece should have been.
Place whereItBelongs(const StartFailure& failure, const std::string& executableName) {
    // An empty container means the piece lies next to the executable, as in "beside pelvorin.exe";
    // a container named data gives "in the "data" folder" instead.
    if (failure.container.empty()) {
        return {"\u00e0 c\u00f4t\u00e9 de " + executableName, "beside " + executableName};
    }
    return {"dans le dossier " + quoted(failure.container), "in the " + quoted(failure.container) + " folder"};
}

// Fragments for one problem in both languages. A problem that installing again mends goes through
// mendedByInstalling; the others spell out their own advice, or leave it empty.
Wording wording(const StartFailure& failure, const std::string& executableName, InstallKind install) {
    const bool packaged = install == InstallKind::debianPackage;
    // Chooses both languages' advice by the same flag, so a paragraph about the package cannot be
    // paired with one about the archive.
    const auto mendedByInstalling = [packaged](std::string french, std::string english) {
        return Wording{std::move(french), std::move(english), packaged ? frenchReinstallPackage : frenchReinstall,
                       packaged ? englishReinstallPackage : englishReinstall};
    };
    const std::string name = quoted(failure.name);
    const Place where = whereItBelongs(failure, executableName);
    // There is no default: windowFailed and none break out to the return after the switch, and a
    // problem without a case here would get those window words too.
    switch (failure.problem) {
        case StartProblem::folderMissing:
            return mendedByInstalling("le dossier " + name + " est introuvable " + where.french,
                                      "the " + name + " folder cannot be found " + where.english);
        case StartProblem::notAFolder:
            // The advice has an extra step, removing the file that has the folder's name, so
            // neither branch can use mendedByInstalling. This one must not speak of an archive.
            if (packaged) {
                return {name + " " + where.french + " est un fichier et non un dossier",
                        name + " " + where.english + " is a file, not a folder",
                        " Supprimez ou renommez ce fichier, puis r\u00e9installez le paquet dorvanex.",
                        " Delete or rename that file, then reinstall the dorvanex package."};
            }
            return {name + " " + where.french + " est un fichier et non un dossier",
                    name + " " + where.english + " is a file, not a folder",
                    " Supprimez ou renommez ce fichier, puis r\u00e9installez Dorvanex ou d\u00e9compressez de "
                    "nouveau toute l'archive.",
                    " Delete or rename that file, then reinstall Dorvanex or unzip the whole archive again."};
        case StartProblem::fileMissing:
            return mendedByInstalling("le fichier " + name + " est introuvable " + where.french,
                                      "the file " + name + " cannot be found " + where.english);
        case StartProblem::noUsableFont:
            return mendedByInstalling("aucune police utilisable dans le dossier " + name,
                                      "no usable font in the " + name + " folder");
        case StartProblem::fileDamaged:
            return mendedByInstalling("le fichier " + name + " est illisible ou ab\u00eem\u00e9",
                                      "the file " + name + " is unreadable or damaged");
        // Installing again is not the cure here, so the install kind plays no part and both kinds
        // get the same words.
        case StartProblem::fileLocked:
            return {"le fichier " + name + " est verrouill\u00e9 par un autre programme",
                    "the file " + name + " is locked by another program",
                    " Fermez le programme qui l'utilise (ou attendez la fin d'une d\u00e9compression ou d'une "
                    "analyse antivirus), puis relancez Dorvanex.",
                    " Close the program that is using it (or wait until an unzip or a virus scan ends), then "
                    "start Dorvanex again."};
        case StartProblem::notALibrary:
            return mendedByInstalling("le fichier " + name + " n'est pas une biblioth\u00e8que valide",
                                      "the file " + name + " is not a valid library");
        case StartProblem::wrongLibrary:
            return mendedByInstalling("le fichier " + name + " n'est pas l'interface de cette version de Dorvanex",
                                      "the file " + name + " is not the interface of this version of Dorvanex");
        case StartProblem::dependencyMissing:
            return mendedByInstalling("une biblioth\u00e8que dont le fichier " + name + " a besoin est introuvable",
                                      "a library that the file " + name + " needs cannot be found");
        case StartProblem::interfaceFailed:
            return mendedByInstalling("l'interface n'a pas pu d\u00e9marrer", "the interface failed to start");
        // The braces give seconds its own scope; without them the later case labels would jump
        // over its initialisation, which C++ rejects.
        case StartProblem::interfaceDrewNothing: {
            // count() gives a bare number in the limit's own unit, so the sentence is true only
            // while firstFrameLimit is expressed in seconds.
            const std::string seconds = std::to_string(firstFrameLimit.count());
            return mendedByInstalling("l'interface n'a rien affich\u00e9 dans les " + seconds + " secondes",
                                      "the interface showed nothing within " + seconds + " seconds");
        }
        case StartProblem::otherCopyHidden:
            return {"une autre copie de Dorvanex est d\u00e9j\u00e0 ouverte mais ne montre aucun clavier",
                    "another copy of Dorvanex is already running but shows no keyboard",
                    " Arr\u00eatez le processus " + executableName + " qui reste, puis relancez Dorvanex.",
                    " End the " + executableName + " process that remains, then start Dorvanex again."};
        case StartProblem::executableUnknown:
            return {"le dossier de " + executableName + " n'a pas pu \u00eatre lu",
                    "the folder of " + executableName + " could not be read", "", ""};
        case StartProblem::windowFailed:
        case StartProblem::none:
            break;
    }
    return {"la fen\u00eatre du clavier n'a pas pu \u00eatre cr\u00e9\u00e9e",
            "the keyboard window could not be created", "", ""};
}

// The technical detail stands in for a path only where it tells the user something (a window
// the system refused); another copy's state is said in words already.
bool detailInstead(StartProblem problem) { return problem != StartProblem::otherCopyHidden; }

// The piece's full path says where to look; without a piece, the detail is all there is to say.
std::string placeOf(const StartFailure& failure) {
    // A path wins even when a detail is set as well. An empty result is valid and makes
    // textWithPlace drop the parentheses.
    if (!failure.path.empty()) return failure.path;
    return detailInstead(failure.problem) ? failure.detail : std::string();
}

// Both paragraphs show the same place, untranslated, so a technical detail reads alike in the
// French and the English.
std::string textWithPlace(const StartFailure& failure, std::string_view executableName, InstallKind install,
                          const std::string& place) {
    const Wording words = wording(failure, std::string(executableName), install);
    // The full stop belongs to this piece: a place C:\D\data gives " (C:\D\data)." and an empty
    // one gives just ".", so the sentence is closed either way.
    const std::string where = place.empty() ? "." : " (" + place + ").";
    return frenchLead + words.french + where + words.frenchAdvice + "\n\n" + englishLead + words.english + where +
           words.englishAdvice;
}

}  // namespace

std::string startupErrorText(const StartFailure& failure, std::string_view executableName, InstallKind install) {
    return textWithPlace(failure, executableName, install, placeOf(failure));
}

std::string startupErrorText(const StartFailure& failure, std::string_view executableName, InstallKind install,
                             std::size_t placeLetters, std::string_view ellipsis) {
    // Only the place is shortened; names, causes and advice keep their full length, so
    // placeLetters does not bound the whole text. An empty place stays empty, as elidedMiddle adds
    // no ellipsis to it.
    return textWithPlace(failure, executableName, install, elidedMiddle(placeOf(failure), placeLetters, ellipsis));
}

std::string elidedMiddle(std::string_view text, std::size_t keep, std::string_view ellipsis) {
    // Where each character starts: at every byte but a continuation byte (10xxxxxx).
    std::vector<std::size_t> starts;
    // Counts code points, not bytes: the two bytes c3 a9 of an accented e add one start, at c3.
    // Stray continuation bytes stay attached to whatever precedes them.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) starts.push_back(i);
    }
    // This return also covers empty text, and it guarantees more than keep starts below, which
    // keeps both indexes in range.
    if (starts.size() <= keep) return std::string(text);
    // For "abcdefgh" and keep 5, head is 3 and tail is 2: the head ends at byte 3, the tail starts
    // at byte 6, and the result is "abc", the ellipsis, "gh". The ellipsis comes on top of keep.
    const std::size_t head = (keep + 1) / 2;
    const std::size_t tail = keep / 2;
    const std::size_t headEnd = starts[head];
    // With no tail the index would be starts.size(), one past the last element, so the end of the
    // text is used and the substring is empty.
    const std::size_t tailStart = tail == 0 ? text.size() : starts[starts.size() - tail];
    return std::string(text.substr(0, headEnd)) + std::string(ellipsis) + std::string(text.substr(tailStart));
}
