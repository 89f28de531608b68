/*
 * Supplies the paste request with its Wayland functions: a constant focus, and a paste that types
 * the letter through the LetterKeyboard and turns each refusal into a PasteFailure.
 */
#include "paste_platform_wayland.h"

namespace {

constexpr char noLetterKeyMessage[] =
    "on Wayland only the keyboard's own letters are typed, with their keys; no shortcut reaches the focused "
    "application";
constexpr char keyNotSentMessage[] = "the Wayland compositor went away before the key was sent";

}  // namespace

PastePlatform waylandPastePlatform(LetterKeyboard& keyboard) {
    PastePlatform platform;
    platform.focusedWindow = [] { return waylandUnchangedFocus; };
    // The keyboard is captured by reference and must outlive the platform and its copies.
    platform.typePaste = [&keyboard](std::optional<char32_t> letter,
                                     const PasteAdmission& admit) -> common::Result<PasteTyped, PasteFailure> {
        // Admission is asked first, so a refused paste ends before the letter is looked at or a
        // key is sent.
        if (!admit(waylandUnchangedFocus)) return common::Unexpected(pasteRefused());
        if (!letter || !isKeyboardLetter(*letter)) {
            return common::Unexpected(PasteFailure{pasteNoFreeKeyErrorCode, noLetterKeyMessage});
        }
        if (!keyboard.type(*letter)) return common::Unexpected(PasteFailure{pasteFailedErrorCode, keyNotSentMessage});
        return PasteTyped::letterItself;
    };
    platform.moment = PasteMoment::atPasteRequest;
    return platform;
}
