#include "paste_platform_x11.h"

#include "x11/xcb_reply.h"

namespace {

FocusedWindow inputFocus(x11::Connection& connection) {
    const auto reply =
        x11::takeReply(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
    return reply ? reply->focus : 0;
}

}  // namespace

PastePlatform x11PastePlatform(x11::Connection& connection, CtrlVInjection& injection) {
    return PastePlatform{
        [&connection] { return inputFocus(connection); },
        [&injection]() -> common::Result<void, PasteFailure> {
            // inject sends the keys before it returns: the target may see them before the reply.
            if (!injection.inject()) return common::Unexpected(PasteFailure{pasteFailedErrorCode, ctrlVUntypableMessage});
            return {};
        }};
}
