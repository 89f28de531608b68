/*
 * Follows a letter from its clipboard request to its typed paste and the reply. The clipboard's
 * observer passes each event to the focus guard and lets the platform prepare ahead. Both paste
 * moments type through typeJudged: handle calls it when the request comes, or letterPut calls it
 * at once and queues the outcome for handle to report in order.
 */
#include "paste_request.h"

#include <memory>
#include <string>
#include <utility>

#include "common/utf8.h"

PasteFailure pasteRefused() { return PasteFailure{"refused", "the focus guard refused the paste"}; }

std::optional<char32_t> singleLetter(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // One well-formed sequence and nothing after it.
    const common::Utf8Step letter = common::decodeUtf8Step(text, 0);
    // For "ab" the first sequence takes 1 byte of 2, so the text is no single letter.
    if (!letter.wellFormed || letter.length != text.size()) return std::nullopt;
    return letter.codePoint;
}

std::optional<char32_t> pasteRequestLetter(const codec::MethodCall& call) {
    const auto* map = call.arguments.get<codec::EncodableMap>();
    if (map == nullptr) return std::nullopt;
    for (const auto& [key, value] : *map) {
        const auto* name = key.get<std::string>();
        // The first "char" entry decides, even when its value is not a string.
        if (name == nullptr || *name != "char") continue;
        const auto* text = value.get<std::string>();
        return text != nullptr ? singleLetter(*text) : std::nullopt;
    }
    return std::nullopt;
}

PasteRequest::PasteRequest(PastePlatform platform, const loop::Clock& clock)
    : _platform(std::move(platform)), _guard(clock) {}

void PasteRequest::notePress() { _guard.notePress(_platform.focusedWindow()); }

clipboard::LetterObserver PasteRequest::letterObserver() {
    return [this](clipboard::LetterEvent event, std::uint64_t letter, const std::string& text) {
        switch (event) {
            case clipboard::LetterEvent::asked:
                letterAsked(letter);
                prepare(letter, text);
                break;
            case clipboard::LetterEvent::put:
                letterPut(letter, text);
                break;
            case clipboard::LetterEvent::givenUp:
                letterGivenUp(letter);
                break;
        }
    };
}

void PasteRequest::prepare(std::uint64_t id, const std::string& text) {
    if (!_platform.preparePaste) return;
    _prepared = id;
    _platform.preparePaste(singleLetter(text));
}

void PasteRequest::letterGivenUp(std::uint64_t id) {
    _guard.letterGivenUp(id);
    // Only the letter prepared last has anything kept: if 2 was prepared after 1, giving up 1 must
    // leave what is ready for 2.
    if (id != _prepared) return;
    _prepared = 0;
    if (_platform.forgetPreparedPaste) _platform.forgetPreparedPaste();
}

void PasteRequest::letterPut(std::uint64_t id, const std::string& text) {
    // Must come before typeJudged, whose admit looks for this letter among those put.
    _guard.letterPut(id);
    if (id == _prepared) _prepared = 0;  // its paste, typed next, takes what was kept for it
    if (_platform.moment != PasteMoment::atLetterPut) return;
    _outcomes.push_back(typeJudged(singleLetter(text)));
    // An interface that never asks for its letters' pastes must not make this grow without end;
    // it asks for each one once its clipboard request is answered, so only a few ever wait.
    while (_outcomes.size() > maxOutcomesKept) _outcomes.pop_front();
}

std::optional<PasteFailure> PasteRequest::typeJudged(std::optional<char32_t> letter) {
    // The callback below writes this local by reference, so typePaste must call it before
    // returning and not keep it.
    std::optional<PasteVerdict> verdict;
    const common::Result<PasteTyped, PasteFailure> typed =
        _platform.typePaste(letter, [this, &verdict](FocusedWindow focused) {
            verdict = _guard.admit(focused);
            return *verdict == PasteVerdict::type;
        });
    if (!verdict) {
        // A platform that never looked for the focus typed nothing; its letter is used up all the same.
        _guard.admit(0);
        // A success reported without asking for admission still counts as refused.
        return typed ? pasteRefused() : typed.error();
    }
    // The guard's refusal takes precedence over whatever the platform returned.
    if (*verdict != PasteVerdict::type) {
        return PasteFailure{pasteVerdictCode(*verdict), pasteVerdictMessage(*verdict)};
    }
    if (!typed) return typed.error();
    return std::nullopt;
}

void PasteRequest::handle(const codec::MethodCall& call, messenger::MethodResult& result) {
    if (call.method != pasteMethodName) {
        result.notImplemented();
        return;
    }
    std::optional<PasteFailure> failure;
    if (_platform.moment == PasteMoment::atLetterPut) {
        // A paste before any put, or a second one for the same letter, ends here.
        if (_outcomes.empty()) {
            failure = PasteFailure{pasteVerdictCode(PasteVerdict::noPress), pasteVerdictMessage(PasteVerdict::noPress)};
        } else {
            // An empty outcome means the letter was typed, and leads to success below.
            failure = std::move(_outcomes.front());
            _outcomes.pop_front();
        }
    } else {
        // A request without a single letter is still judged and passed on, with nothing as its
        // letter.
        failure = typeJudged(pasteRequestLetter(call));
    }
    if (failure) {
        result.error(failure->code, failure->message);
        return;
    }
    result.success();
}

void PasteRequest::install(messenger::Messenger& messenger) {
    messenger::MethodChannel channel(messenger, simulateChannelName);
    channel.setMethodCallHandler([this](const codec::MethodCall& call,
                                        std::unique_ptr<messenger::MethodResult> result) { handle(call, *result); });
}
