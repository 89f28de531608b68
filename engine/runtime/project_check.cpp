#include "runtime/project_check.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/utf8_path.h"

namespace runtime {

namespace {

namespace fs = std::filesystem;

}  // namespace

common::Result<void, StartFailure> checkPiecePresent(const std::string& executableDirectory, const std::string& path,
                                                     PieceKind kind) {
    const fs::path piece = fs::u8path(path).lexically_normal();
    // The folders to walk through, then the piece itself. An absolute piece (tests, tools) is
    // checked from its own folder on, which has no name inside the project.
    fs::path current;
    std::vector<fs::path> steps;
    std::string container;  // the folder reached so far; empty: the executable's own
    if (piece.is_absolute()) {
        current = piece.parent_path();
        container = common::utf8Path(current.filename());
        steps.push_back(piece.filename());
    } else {
        current = fs::u8path(executableDirectory);
        for (const fs::path& part : piece) {
            if (!part.empty() && part != ".") steps.push_back(part);
        }
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        current /= steps[i];
        const bool last = i + 1 == steps.size();
        std::error_code ignored;  // unreadable counts as absent: the piece cannot be used either way
        const fs::file_status status = fs::status(current, ignored);
        const bool exists = fs::exists(status);
        if (exists && (last || fs::is_directory(status))) {
            container = common::utf8Path(steps[i]);
            continue;
        }
        const bool file = last && kind == PieceKind::file;
        StartFailure failure;
        // A file where a folder belongs is named as such: "cannot be found" would send the
        // user looking for something that is there.
        failure.problem = file     ? StartProblem::fileMissing
                          : exists ? StartProblem::notAFolder
                                   : StartProblem::folderMissing;
        failure.path = common::utf8Path(fs::path(current).make_preferred());
        failure.name = common::utf8Path(steps[i]);
        failure.container = container;
        failure.detail = exists ? "'" + failure.path + "', where a folder belongs, is not a folder"
                                : std::string(file ? "the file '" : "the folder '") + failure.path + "' does not exist";
        return common::Unexpected(std::move(failure));
    }
    return {};
}

}  // namespace runtime
