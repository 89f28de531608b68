#include "paste_platform_x11.h"

#include "x11/xcb_reply.h"

namespace {

constexpr char noFreeKeyMessage[] =
    "the keyboard layout has no key for the letter and no keycode is free to bind one; the letter is on the "
    "clipboard";

PasteFailure noTargetFailure() {
    return PasteFailure{pasteNoTargetErrorCode,
                        "no window has the keyboard focus (or it follows the pointer, which is on the keyboard); "
                        "the letter is on the clipboard"};
}

// Types the paste into the focused window when `admit` lets it. A focus that is nobody's, or that
// follows the pointer (which is on the keyboard), would give the keys to no one or to the keyboard
// itself: it is refused with `noTarget` set, nothing typed.
X11PasteKeys::Typed typeIntoFocus(X11PasteKeys& keys, std::optional<char32_t> letter, const PasteAdmission& admit,
                                  bool& noTarget) {
    return keys.typePaste(letter, [&admit, &noTarget](xcb_window_t focus) {
        noTarget = focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == XCB_WINDOW_NONE;
        return !noTarget && admit(focus);
    });
}

FocusedWindow inputFocus(x11::Connection& connection) {
    const auto reply =
        x11::takeReply(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
    return reply ? reply->focus : 0;
}

}  // namespace

PastePlatform x11PastePlatform(x11::Connection& connection, X11PasteKeys& keys) {
    return PastePlatform{[&connection] { return inputFocus(connection); },
                         [&keys](std::optional<char32_t> letter,
                                 const PasteAdmission& admit) -> common::Result<PasteTyped, PasteFailure> {
                             // The keys are sent before this returns: the target may see them before the reply.
                             bool noTarget = false;
                             switch (typeIntoFocus(keys, letter, admit, noTarget)) {
                                 case X11PasteKeys::Typed::letterKey:
                                     return PasteTyped::letterItself;
                                 case X11PasteKeys::Typed::ctrlV:
                                     return PasteTyped::shortcut;
                                 case X11PasteKeys::Typed::refused:
                                     return common::Unexpected(noTarget ? noTargetFailure() : pasteRefused());
                                 case X11PasteKeys::Typed::noKey:
                                     return common::Unexpected(PasteFailure{pasteNoFreeKeyErrorCode, noFreeKeyMessage});
                                 case X11PasteKeys::Typed::none:
                                     break;
                             }
                             return common::Unexpected(PasteFailure{pasteFailedErrorCode, ctrlVUntypableMessage});
                         },
                         // The letter's keys go to the X server at once, in click order, and the target reads
                         // them whenever it comes to them: nothing is gained by waiting for the paste request.
                         // The key is looked at and pressed under one grab (LetterTypist), so a layout loaded
                         // after the paste's queries were answered cannot take it from under the letter.
                         PasteMoment::atLetterPut,
                         // The paste's queries go out before the clipboard's, and are kept fresh until the
                         // letter's put: their answers come with the claim's.
                         [&keys](std::optional<char32_t> letter) { keys.preparePaste(letter); },
                         [&keys] { keys.forgetPreparedPaste(); }};
}
