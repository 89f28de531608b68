/*
 * Puts text on the seat's clipboard through the data-control protocol and serves it to the
 * programs that read it. put() builds a source, offers it under each text type, makes it the
 * selection and appends it to _sources, so the last entry is the newest. The compositor answers
 * through the static listeners: a send request writes the text to the reader's pipe and a cancel
 * frees the source, and both are reported upwards only for that last entry. Apart from this, a
 * requested wake time is held until the host's loop calls onWakeTime().
 */
#include "wayland/wayland_clipboard.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data_control-client.h"
#include "wayland/wayland_connection.h"

namespace wayland {
namespace {

// The text types that readers ask for, as the X11 selection offers them.
constexpr const char* textMimeTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"};

}  // namespace

// libwayland picks a listener's entry by event number, so the functions must stand in the order in
// which the protocol declares the events.
const zwlr_data_control_source_v1_listener WaylandClipboard::sourceListener = {&WaylandClipboard::onSend,
                                                                               &WaylandClipboard::onCancelled};
const zwlr_data_control_device_v1_listener WaylandClipboard::deviceListener = {
    &WaylandClipboard::onDataOffer, &WaylandClipboard::onSelection, &WaylandClipboard::onFinished};

WaylandClipboard::WaylandClipboard(Connection& connection) : _connection(connection) {
    if (connection.dataControl() == nullptr || connection.seat() == nullptr) return;
    _device = zwlr_data_control_manager_v1_get_data_device(connection.dataControl(), connection.seat());
    zwlr_data_control_device_v1_add_listener(_device, &deviceListener, this);
}

WaylandClipboard::~WaylandClipboard() {
    for (const auto& source : _sources) zwlr_data_control_source_v1_destroy(source->source);
    dropOffers();
    if (_device != nullptr) zwlr_data_control_device_v1_destroy(_device);
    // The connection outlives this object, so the destroy requests queued above are sent now
    // instead of waiting for a later flush.
    _connection.flush();
}

void WaylandClipboard::put(const std::string& utf8, PutCompletion done) {
    if (_device == nullptr) {
        // No clipboard to hold it: the letter is typed with its own key all the same. One the
        // compositor took away is a clipboard that refused.
        if (_connection.dataControl() != nullptr) {
            done({clipboard::PutStatus::failed, "the compositor ended the seat's data-control device"});
        } else {
            done({clipboard::PutStatus::put, {}});
        }
        return;
    }
    auto source = std::make_unique<Source>();
    source->owner = this;
    source->text = utf8;
    source->source = zwlr_data_control_manager_v1_create_data_source(_connection.dataControl());
    // The listener keeps the Source's heap address, which stays the same when the unique_ptr moves
    // into _sources below.
    zwlr_data_control_source_v1_add_listener(source->source, &sourceListener, source.get());
    for (const char* type : textMimeTypes) zwlr_data_control_source_v1_offer(source->source, type);
    zwlr_data_control_device_v1_set_selection(_device, source->source);
    _sources.push_back(std::move(source));
    // The selection is the seat's once the compositor reads the request, before any reader can ask.
    if (!_connection.flush()) {
        done({clipboard::PutStatus::failed, "the Wayland compositor went away"});
        return;
    }
    done({clipboard::PutStatus::put, {}});
}

void WaylandClipboard::onWakeTime() {
    if (!_wake || clipboard::Clock::now() < *_wake) return;
    // Cleared before the call: a wake time requested from inside tellWake() would otherwise be
    // wiped.
    _wake.reset();
    tellWake();
}

void WaylandClipboard::onSend(void* data, zwlr_data_control_source_v1*, const char*, std::int32_t fd) {
    auto& source = *static_cast<Source*>(data);
    // A letter is a few bytes: the pipe takes them at once.
    std::size_t written = 0;
    // write() may take only part of the text or be interrupted, so the loop resumes at `written`;
    // any other error, such as a reader that closed its end, gives up on the rest.
    while (written < source.text.size()) {
        const ssize_t n = ::write(fd, source.text.data() + written, source.text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    WaylandClipboard& self = *source.owner;
    // An older source can still be read until its cancel arrives; that read says nothing about the
    // newest text, so it isn't reported.
    if (!self._sources.empty() && self._sources.back().get() == &source) self.tellTextRead();
}

void WaylandClipboard::onCancelled(void* data, zwlr_data_control_source_v1* cancelled) {
    auto& source = *static_cast<Source*>(data);
    WaylandClipboard& self = *source.owner;
    // Must be settled before the erase, which frees the Source. After two puts, the cancel of the
    // first finds the second at the back and stays silent.
    const bool current = !self._sources.empty() && self._sources.back().get() == &source;
    zwlr_data_control_source_v1_destroy(cancelled);
    std::erase_if(self._sources, [&source](const std::unique_ptr<Source>& s) { return s.get() == &source; });
    // Cancelled while on the clipboard: another program put something there.
    if (current) self.tellClipboardTaken();
}

void WaylandClipboard::onDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    static_cast<WaylandClipboard*>(data)->_offers.push_back(offer);
}

void WaylandClipboard::onSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {
    // Drops every offer collected so far, including the one this event names.
    static_cast<WaylandClipboard*>(data)->dropOffers();
}

void WaylandClipboard::onFinished(void* data, zwlr_data_control_device_v1* device) {
    auto& self = *static_cast<WaylandClipboard*>(data);
    zwlr_data_control_device_v1_destroy(device);
    // put() now answers `failed`, since the manager is still there while the device is gone.
    self._device = nullptr;
}

void WaylandClipboard::dropOffers() {
    for (zwlr_data_control_offer_v1* offer : _offers) zwlr_data_control_offer_v1_destroy(offer);
    _offers.clear();
}

}  // namespace wayland
