#include "paste_platform_x11.h"

#include "x11/xcb_reply.h"

namespace {

constexpr char noFreeKeyMessage[] =
    "the keyboard layout has no key for the letter and no keycode is free to bind one; the letter is on the "
    "clipboard";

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
                             switch (keys.typePaste(letter, [&admit](xcb_window_t focus) { return admit(focus); })) {
                                 case X11PasteKeys::Typed::letterKey:
                                     return PasteTyped::letterItself;
                                 case X11PasteKeys::Typed::ctrlV:
                                     return PasteTyped::shortcut;
                                 case X11PasteKeys::Typed::refused:
                                     return common::Unexpected(pasteRefused());
                                 case X11PasteKeys::Typed::noKey:
                                     return common::Unexpected(PasteFailure{pasteNoFreeKeyErrorCode, noFreeKeyMessage});
                                 case X11PasteKeys::Typed::none:
                                     break;
                             }
                             return common::Unexpected(PasteFailure{pasteFailedErrorCode, ctrlVUntypableMessage});
                         },
                         // Typed at the paste request: typed at the put, from within the clipboard's claim,
                         // letters went missing in an editor while the layout changed every 50 ms
                         // (linux_layout_switching), which typing at the request does not lose.
                         PasteMoment::atPasteRequest,
                         // The paste's queries go out before the clipboard's, and are kept fresh until the
                         // paste request: their answers come with the claim's, and the request waits for none.
                         [&keys](std::optional<char32_t> letter) { keys.preparePaste(letter); },
                         [&keys] { keys.forgetPreparedPaste(); }};
}
