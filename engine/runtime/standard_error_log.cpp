/*
 * One function-local mutex, shared by every caller, covers both the write and its flush.
 */
#include "runtime/standard_error_log.h"

#include <cstdio>
#include <mutex>

namespace runtime {

void logToStandardError(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace runtime
