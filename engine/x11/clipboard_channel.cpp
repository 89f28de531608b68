#include "x11/clipboard_channel.h"

#include "codec/standard_codec.h"
#include "messenger/method_channel.h"
#include "x11/x11_connection.h"

namespace x11 {

common::Result<std::unique_ptr<ClipboardChannel>, std::string> ClipboardChannel::create(Connection& connection) {
    xcb_connection_t* c = connection.get();
    // An unmapped input-only window: the selection's owner, never seen, never focused.
    const xcb_window_t window = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_create_window_checked(c, 0, window, connection.root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                     XCB_COPY_FROM_PARENT, 0, nullptr));
    if (error != nullptr) {
        const std::string detail =
            "cannot create the clipboard's owner window (X error " + std::to_string(error->error_code) + ")";
        std::free(error);
        return common::Unexpected(detail);
    }
    std::unique_ptr<ClipboardChannel> channel(new ClipboardChannel(connection, window));
    auto selection = ClipboardSelection::create(c, window);
    if (!selection.ok()) return common::Unexpected("the clipboard: " + selection.error());
    channel->_selection = std::move(selection).value();
    return channel;
}

ClipboardChannel::~ClipboardChannel() {
    if (_selection) {
        _selection->handOverToManager(managerHandoverLimit);
        _selection.reset();
    }
    xcb_destroy_window(_connection.get(), _window);
    _connection.flush();
}

void ClipboardChannel::install(messenger::Messenger& messenger) {
    messenger::MethodChannel channel(messenger, clipboardChannelName);
    channel.setMethodCallHandler([this](const codec::MethodCall& call,
                                        std::unique_ptr<messenger::MethodResult> result) {
        if (call.method != "setText") {
            result->notImplemented();
            return;
        }
        const codec::EncodableValue* text = call.arguments.find("text");
        if (text == nullptr || !text->is<std::string>()) {
            result->error("bad-arguments", "setText expects {\"text\": string}, got " +
                                               codec::toDebugString(call.arguments));
            return;
        }
        std::shared_ptr<messenger::MethodResult> reply(std::move(result));
        // The click that asked for the letter is the latest input the server told us of.
        _selection->setText(*text->get<std::string>(), _connection.lastTime(),
                            [reply](const ClipboardResult& outcome) {
                                if (outcome.ok()) {
                                    reply->success();
                                } else if (outcome.error().kind == ClipboardFailure::invalidText) {
                                    reply->error("bad-arguments", outcome.error().message);
                                } else {
                                    reply->error("failed", outcome.error().message);
                                }
                            });
        _connection.flush();
    });
}

bool ClipboardChannel::handleEvent(const xcb_generic_event_t& event) {
    return _selection && _selection->handleEvent(&event);
}

}  // namespace x11
