// Why a letter did not go onto the clipboard: the failure names of the "engine/clipboard"
// channel, the same on every platform.
#pragma once

#include <string>

#include "common/result.h"

namespace clipboard {

enum class ClipboardFailure {
    invalidText,    // the text cannot go onto a clipboard as it is ("bad-arguments")
    letterWaiting,  // a letter already waits behind the one on the clipboard ("busy")
    expired,        // not on the clipboard within the hand-over deadline of its request ("timed-out")
    held,           // another program kept the clipboard open past the busy limit ("failed")
    failed,         // the system refused ("failed")
};

struct ClipboardError {
    ClipboardFailure kind = ClipboardFailure::failed;
    std::string message;  // why, for the error reply
};

using ClipboardResult = common::Result<void, ClipboardError>;

inline common::Unexpected<ClipboardError> clipboardFailed(ClipboardFailure kind, std::string message) {
    return common::Unexpected(ClipboardError{kind, std::move(message)});
}

// The error code of the channel's reply for `kind`.
const char* replyCode(ClipboardFailure kind);

}  // namespace clipboard
