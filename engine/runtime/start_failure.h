// Why the engine (or the window that embeds it) could not start, typed so that the host can
// tell the user in words which piece is at fault and where it should be.
#pragma once

#include <string>
#include <utility>

#include "common/result.h"

namespace runtime {

enum class StartProblem {
    none,
    folderMissing,         // a folder of the project is absent
    notAFolder,            // where a folder of the project belongs there is a file
    fileMissing,           // a file of the project is absent
    noUsableFont,          // the fonts folder holds no font that loads
    fileDamaged,           // the Unicode data file cannot be read or is malformed
    fileLocked,            // another program holds the file open and shares it with nobody
    notALibrary,           // the interface library is no loadable library (empty, text, cut short, a folder)
    wrongLibrary,          // a library, but not an interface of this engine (no entry, another ABI version)
    dependencyMissing,     // the interface library needs a library that cannot be found
    interfaceFailed,       // the interface's entry returned an error code
    interfaceDrewNothing,  // the interface started but drew no first frame in time
    otherCopyHidden,       // another copy holds the one keyboard of the session but never shows it
    executableUnknown,     // the executable's own folder cannot be read
    windowFailed,          // the system refused a window the start needs
};

struct StartFailure {
    StartProblem problem = StartProblem::none;
    std::string path;       // full path (UTF-8) of the piece at fault; empty when no piece is
    std::string name;       // the piece's own name, e.g. "data" or "app.so"
    std::string container;  // name of the folder that should hold it; empty: beside the executable
    std::string detail;     // what went wrong, in technical terms, for the console line

    bool failed() const { return problem != StartProblem::none; }
};

// A failure of no particular piece (a window, the executable's folder).
inline StartFailure generalFailure(StartProblem problem, std::string detail) {
    StartFailure failure;
    failure.problem = problem;
    failure.detail = std::move(detail);
    return failure;
}

// The same, for a Result.
inline common::Unexpected<StartFailure> startFailure(StartProblem problem, std::string detail) {
    return common::Unexpected(generalFailure(problem, std::move(detail)));
}

}  // namespace runtime
