// The host's side of a letter's way from a press on a key to the target window: the paste
// request on the engine's messenger, told of every press by the engine's press-start hook and of
// every letter by the clipboard channel's observer, so that each paste is judged by the press of
// its own letter; and the channel told when a paste typed its letter with the letter's own key,
// so that it waits for no paste to read that letter. The same on every platform, which brings
// only its PastePlatform (and says there whether a letter is typed at its paste request or as
// soon as it is on the clipboard). Main thread only.
#pragma once

#include "clipboard/clipboard_channel.h"
#include "loop/event_loop.h"
#include "paste_request.h"
#include "runtime/engine.h"

class LetterPath {
public:
    // Installs the paste request, the press-start hook and the letter observer. `clock` outlives
    // the path, and the path outlives `engine` and `clipboard`, which keep calling it until they go.
    LetterPath(PastePlatform platform, const loop::Clock& clock, runtime::Engine& engine,
               clipboard::ClipboardChannel& clipboard);
    LetterPath(const LetterPath&) = delete;
    LetterPath& operator=(const LetterPath&) = delete;

private:
    PasteRequest _request;
};
