#include "paste_request.h"

#include <memory>
#include <string>
#include <utility>

#include "common/utf8.h"

std::optional<char32_t> pasteRequestLetter(const codec::MethodCall& call) {
    const auto* map = call.arguments.get<codec::EncodableMap>();
    if (map == nullptr) return std::nullopt;
    for (const auto& [key, value] : *map) {
        const auto* name = key.get<std::string>();
        if (name == nullptr || *name != "char") continue;
        const auto* text = value.get<std::string>();
        if (text == nullptr || text->empty()) return std::nullopt;
        // One well-formed sequence and nothing after it.
        const common::Utf8Step letter = common::decodeUtf8Step(*text, 0);
        if (!letter.wellFormed || letter.length != text->size()) return std::nullopt;
        return letter.codePoint;
    }
    return std::nullopt;
}

PasteRequest::PasteRequest(PastePlatform platform, const loop::Clock& clock)
    : _platform(std::move(platform)), _guard(clock) {}

void PasteRequest::notePress() { _guard.notePress(_platform.focusedWindow()); }

clipboard::LetterObserver PasteRequest::letterObserver() {
    return [this](clipboard::LetterEvent event, std::uint64_t letter) {
        switch (event) {
            case clipboard::LetterEvent::asked:
                letterAsked(letter);
                break;
            case clipboard::LetterEvent::put:
                letterPut(letter);
                break;
            case clipboard::LetterEvent::givenUp:
                letterGivenUp(letter);
                break;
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
    const common::Result<PasteTyped, PasteFailure> typed = _platform.typePaste(pasteRequestLetter(call));
    if (!typed) {
        result.error(typed.error().code, typed.error().message);
        return;
    }
    result.success();
}

void PasteRequest::install(messenger::Messenger& messenger) {
    messenger::MethodChannel channel(messenger, simulateChannelName);
    channel.setMethodCallHandler([this](const codec::MethodCall& call,
                                        std::unique_ptr<messenger::MethodResult> result) { handle(call, *result); });
}
