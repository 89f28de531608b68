#include "paste_request.h"

#include <memory>
#include <utility>

PasteRequest::PasteRequest(PastePlatform platform, const loop::Clock& clock)
    : _platform(std::move(platform)), _guard(clock) {}

void PasteRequest::notePress() { _guard.notePress(_platform.focusedWindow()); }

clipboard::LetterObserver PasteRequest::letterObserver() {
    return [this](clipboard::LetterEvent event, std::uint64_t letter) {
        switch (event) {
            case clipboard::LetterEvent::asked: letterAsked(letter); break;
            case clipboard::LetterEvent::put: letterPut(letter); break;
            case clipboard::LetterEvent::givenUp: letterGivenUp(letter); break;
        }
    };
}

void PasteRequest::handle(const codec::MethodCall& call, messenger::MethodResult& result) {
    if (call.method != pasteMethodName) {
        result.notImplemented();
        return;
    }
    const PasteVerdict verdict = _guard.admit(_platform.focusedWindow());
    if (verdict != PasteVerdict::type) {
        result.error(pasteVerdictCode(verdict), pasteVerdictMessage(verdict));
        return;
    }
    const common::Result<void, PasteFailure> typed = _platform.typeShortcut();
    if (!typed) {
        result.error(typed.error().code, typed.error().message);
        return;
    }
    result.success();
}

void PasteRequest::install(messenger::Messenger& messenger) {
    messenger::MethodChannel channel(messenger, simulateChannelName);
    channel.setMethodCallHandler([this](const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
        handle(call, *result);
    });
}
