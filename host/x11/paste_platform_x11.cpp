#include "paste_platform_x11.h"

#include <cstdlib>

namespace {

FocusedWindow inputFocus(x11::Connection& connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr);
    if (reply == nullptr) return 0;
    const FocusedWindow focus = reply->focus;
    std::free(reply);
    return focus;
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
