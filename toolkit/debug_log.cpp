/*
 * Sends text to the binding's log once a binding is initialised, and to stderr until then.
 */
#include "toolkit/debug_log.h"

#include <cstdio>

#include "toolkit/binding.h"

namespace toolkit {

void debugLog(std::string_view text) {
    if (Binding::isInitialized()) {
        Binding::instance().log(text);
        return;
    }
    // The precision bounds the read, as a string_view need not end in a null.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace toolkit
