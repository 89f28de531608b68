#include "paste_platform_x11.h"

#include "x11/xcb_reply.h"

namespace {

FocusedWindow inputFocus(x11::Connection& connection) {
    const auto reply =
        x11::takeReply(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
    return reply ? reply->focus : 0;
}

}  // namespace

PastePlatform x11PastePlatform(x11::Connection& connection, X11PasteKeys& keys, std::function<void()> typedItself) {
    return PastePlatform{
        [&connection] { return inputFocus(connection); },
        [&keys, typedItself = std::move(typedItself)](std::optional<char32_t> letter) -> common::Result<void, PasteFailure> {
            // The keys are sent before this returns: the target may see them before the reply.
            switch (keys.typePaste(letter)) {
                case X11PasteKeys::Typed::none:
                    return common::Unexpected(PasteFailure{pasteFailedErrorCode, ctrlVUntypableMessage});
                case X11PasteKeys::Typed::letterKey:
                    if (typedItself) typedItself();
                    break;
                case X11PasteKeys::Typed::ctrlV: break;
            }
            return {};
        }};
}
