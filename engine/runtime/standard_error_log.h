// The engine's log as both views write it: a line on standard error, flushed at once so that it
// is there even if the program ends next.
#pragma once

#include <string>

namespace runtime {

// Whole lines even when several threads log at once.
void logToStandardError(const std::string& line);

}  // namespace runtime
