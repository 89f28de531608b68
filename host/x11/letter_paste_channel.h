// The paste request with its letter: the X11 host types the letter named in the request's
// "char" argument with the letter's own key where it can, else Ctrl+V. The request is still
// answered by handleSimulateCall (paste_request.h); this only tells the typing which letter.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "codec/standard_codec.h"
#include "messenger/messenger.h"

// Types the paste of `letter` (nothing when the request named no single letter); false, with
// the reason in `error`, when it cannot.
using LetterPaste = std::function<bool(std::optional<char32_t> letter, std::string& error)>;

// The request's "char" argument when it is exactly one code point of well-formed UTF-8.
std::optional<char32_t> pasteRequestLetter(const codec::MethodCall& call);

// Installs the simulate channel's handler on `messenger`, typing through `paste`, which must
// outlive the messenger's use of it.
void installLetterPasteChannel(messenger::Messenger& messenger, LetterPaste paste);
