#include "clipboard/clipboard_error.h"

namespace clipboard {

const char* replyCode(ClipboardFailure kind) {
    switch (kind) {
        case ClipboardFailure::invalidText:
            return "bad-arguments";
        case ClipboardFailure::letterWaiting:
            return "busy";
        case ClipboardFailure::expired:
            return "timed-out";
        case ClipboardFailure::held:
        case ClipboardFailure::failed:
            break;
    }
    return "failed";
}

}  // namespace clipboard
