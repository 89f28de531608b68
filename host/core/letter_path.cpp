#include "letter_path.h"

#include <utility>

namespace {

// The platform's typing, and then, for a letter typed with its own key, the channel told that
// nothing will read that letter: the next one need not wait for it.
PastePlatform freeingTheClipboard(PastePlatform platform, clipboard::ClipboardChannel& clipboard) {
    platform.typePaste = [typePaste = std::move(platform.typePaste), &clipboard](std::optional<char32_t> letter,
                                                                                 const PasteAdmission& admit) {
        common::Result<PasteTyped, PasteFailure> typed = typePaste(letter, admit);
        if (typed.ok() && *typed == PasteTyped::letterItself) clipboard.textRead();
        return typed;
    };
    return platform;
}

}  // namespace

LetterPath::LetterPath(PastePlatform platform, const loop::Clock& clock, runtime::Engine& engine,
                       clipboard::ClipboardChannel& clipboard)
    : _request(freeingTheClipboard(std::move(platform), clipboard), clock) {
    _request.install(engine.messenger());
    engine.setPressStartCallback([this] { _request.notePress(); });
    clipboard.setLetterObserver(_request.letterObserver());
}
