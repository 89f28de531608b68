// The user's language on POSIX systems: the one the environment names for messages.
#include "runtime/user_language.h"

#include <cstdlib>

namespace runtime {

std::string systemUserLanguage() {
    return languageOfEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace runtime
