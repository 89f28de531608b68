// The presence check of the project's pieces, made before each piece is loaded: it walks the
// piece's path from the executable's folder down, so that the first absent folder is the one
// named (no "data" folder is reported as that, not as a missing font).
#pragma once

#include <string>

#include "common/result.h"
#include "runtime/start_failure.h"

namespace runtime {

enum class PieceKind { folder, file };

// `path` is relative to `executableDirectory` (or absolute); both UTF-8. A piece that exists
// passes whatever its type: whether it can be used is for its loader to say. The failure is
// folderMissing for an absent folder on the way or an absent folder piece, notAFolder for one
// of those that is something else (a file), fileMissing for an absent file piece.
common::Result<void, StartFailure> checkPiecePresent(const std::string& executableDirectory, const std::string& path,
                                                     PieceKind kind);

}  // namespace runtime
