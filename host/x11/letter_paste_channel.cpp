/*
 * Passes the letter of a paste call on to the typing: the handler decodes the call's argument
 * first, then gives handleSimulateCall a callback that hands the result to the installed paste
 * function. A call without a usable letter is still handled, with an empty optional.
 */
#include "letter_paste_channel.h"

#include <memory>
#include <string_view>

#include "common/utf8.h"
#include "messenger/method_channel.h"
#include "paste_request.h"

std::optional<char32_t> pasteRequestLetter(const codec::MethodCall& call) {
    const auto* map = call.arguments.get<codec::EncodableMap>();
    if (map == nullptr) return std::nullopt;
    for (const auto& [key, value] : *map) {
        const auto* name = key.get<std::string>();
        if (name == nullptr || *name != "char") continue;
        const auto* text = value.get<std::string>();
        // Validity comes first because the decoding below masks the later bytes without looking at
        // their top bits.
        if (text == nullptr || text->empty() || text->size() > 4 || !common::isValidUtf8(*text)) return std::nullopt;
        const auto lead = static_cast<unsigned char>((*text)[0]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Four bytes may also be two letters: in C9 93 C9 93 the lead byte announces two, so the
        // text is refused.
        if (text->size() != length) return std::nullopt;
        // In hex, C9 93 gives C9 & 1F = 9, then 9 << 6 | 13 = 253.
        char32_t letter = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) letter = (letter << 6) | (static_cast<unsigned char>((*text)[i]) & 0x3F);
        return letter;
    }
    return std::nullopt;
}

void installLetterPasteChannel(messenger::Messenger& messenger, LetterPaste paste) {
    messenger::MethodChannel channel(messenger, simulateChannelName);
    channel.setMethodCallHandler([paste = std::move(paste)](const codec::MethodCall& call,
                                                            std::unique_ptr<messenger::MethodResult> result) {
        const std::optional<char32_t> letter = pasteRequestLetter(call);
        handleSimulateCall([&](std::string& error) { return paste(letter, error); }, call, *result);
    });
}
