// The clipboard channel's transport on Wayland. A client may set the core clipboard only with a
// serial of its own keyboard focus, which the keyboard never takes; where the compositor offers
// the data-control protocol the letter goes on the seat's clipboard through it, and is served to
// every program that reads it. Without it there is no clipboard for the keyboard at all: the put
// is answered as done with nothing held, since the letter reaches the application by its own key
// (the paste request that follows the put types it). The channel's wake-ups come from the host's
// loop.
#pragma once

#include <wayland-client.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clipboard/clipboard_transport.h"

struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;
struct zwlr_data_control_device_v1_listener;
struct zwlr_data_control_source_v1_listener;

namespace wayland {

class Connection;

class WaylandClipboard final : public clipboard::ClipboardTransport {
public:
    // Takes the seat's data-control device when the compositor offers the protocol.
    explicit WaylandClipboard(Connection& connection);
    ~WaylandClipboard() override;
    WaylandClipboard(const WaylandClipboard&) = delete;
    WaylandClipboard& operator=(const WaylandClipboard&) = delete;

    void put(const std::string& utf8, PutCompletion done) override;
    void requestWake(std::optional<clipboard::Clock::time_point> time) override { _wake = time; }

    // When the host's loop must call onWakeTime.
    std::optional<clipboard::Clock::time_point> wakeTime() const { return _wake; }
    void onWakeTime();

private:
    struct Source {
        WaylandClipboard* owner = nullptr;
        zwlr_data_control_source_v1* source = nullptr;
        std::string text;
    };

    static const zwlr_data_control_source_v1_listener sourceListener;
    static const zwlr_data_control_device_v1_listener deviceListener;
    static void onSend(void* data, zwlr_data_control_source_v1* source, const char* mimeType, std::int32_t fd);
    static void onCancelled(void* data, zwlr_data_control_source_v1* source);
    static void onDataOffer(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void onSelection(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void onFinished(void* data, zwlr_data_control_device_v1* device);
    void dropOffers();

    Connection& _connection;
    zwlr_data_control_device_v1* _device = nullptr;
    // Ours, the newest last: the one on the clipboard, and older ones until the compositor
    // cancels them.
    std::vector<std::unique_ptr<Source>> _sources;
    // What other programs offered: we read none of it, so each goes when the next selection comes.
    std::vector<zwlr_data_control_offer_v1*> _offers;
    std::optional<clipboard::Clock::time_point> _wake;
};

}  // namespace wayland
