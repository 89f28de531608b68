#include "x11/display_change_watcher.h"

#include <xcb/randr.h>

#include <cstdio>

#include "x11/desktop_theme.h"
#include "x11/event_type.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"
#include "x11/xft_dpi.h"

namespace x11 {
namespace {

// Adds `mask` to what this client hears from `window`, keeping what it selected before.
void addEventMask(Connection& connection, xcb_window_t window, std::uint32_t mask) {
    xcb_connection_t* c = connection.get();
    const auto attributes =
        takeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (attributes == nullptr) return;  // the window is gone
    const std::uint32_t wanted = attributes->your_event_mask | mask;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &wanted);
}

void reportIgnoredDpi(const std::string& line) {
    std::fprintf(stderr, "pelvorin: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

std::vector<std::string> DisplayChangeWatcher::atomNames(const Connection& connection) {
    return {"_XSETTINGS_S" + std::to_string(connection.screenNumber()), "_XSETTINGS_SETTINGS", "RESOURCE_MANAGER",
            "MANAGER"};
}

DisplayChangeWatcher::DisplayChangeWatcher(Connection& connection)
    : _connection(connection),
      _settingsSelection(settingsSelection(connection)),
      _settingsProperty(connection.atom("_XSETTINGS_SETTINGS")),
      _resourceManager(connection.atom("RESOURCE_MANAGER")),
      _manager(connection.atom("MANAGER")),
      _dpi(reportIgnoredDpi) {
    xcb_connection_t* c = connection.get();
    // Property changes bring Xft.dpi; a new settings manager says so to the root's structure
    // listeners (a MANAGER message), and so does a change of the monitors (ConfigureNotify).
    addEventMask(connection, connection.root(), XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
        // Monitors are RandR 1.5's; the server tells only a client that says it knows them.
        const auto version = takeReply(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        if (version != nullptr) {
            _randrFirstEvent = randr->first_event;
            xcb_randr_select_input(c, connection.root(),
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        }
    }
    watchSettingsManager();
    rereadDpi();
    rereadColors();
    connection.flush();
}

void DisplayChangeWatcher::watchSettingsManager() {
    _settingsOwner = settingsOwner(_connection);
    // Its end (DestroyNotify) and its settings (PropertyNotify). Should it end before the
    // selection below, its successor's MANAGER message or the missing property tell.
    if (_settingsOwner != 0) {
        addEventMask(_connection, _settingsOwner, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
}

bool DisplayChangeWatcher::rereadDpi() {
    const unsigned before = _dpi.dpi();
    const DesktopDpi said = desktopDpi(_connection, _settingsOwner);
    return _dpi.follow(said.dpi, said.source) != before;
}

bool DisplayChangeWatcher::rereadColors() {
    const EngineSystemColors now = desktopColors(_connection, _settingsOwner);
    if (sameColors(now, _colors)) return false;
    _colors = now;
    return true;
}

DisplayChangeWatcher::Changes DisplayChangeWatcher::handleEvent(const xcb_generic_event_t& event) {
    Changes changes;
    const std::uint8_t type = eventType(event);
    switch (type) {
        case XCB_PROPERTY_NOTIFY: {
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            const bool resources = property.window == _connection.root() && property.atom == _resourceManager;
            const bool settings = _settingsOwner != 0 && property.window == _settingsOwner &&
                                  property.atom == _settingsProperty;
            if (resources || settings) changes.dpi = rereadDpi();
            if (settings) changes.colors = rereadColors();
            return changes;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.window != _connection.root() || message.type != _manager || message.format != 32 ||
                message.data.data32[1] != _settingsSelection) {
                return changes;
            }
            watchSettingsManager();
            changes.dpi = rereadDpi();
            changes.colors = rereadColors();
            return changes;
        }
        case XCB_CONFIGURE_NOTIFY:
            // The server re-announces the root window when RandR's monitors are set or
            // deleted (it sends no RandR event for them), and when the screen is resized.
            changes.monitors = reinterpret_cast<const xcb_configure_notify_event_t&>(event).window ==
                               _connection.root();
            return changes;
        case XCB_DESTROY_NOTIFY: {
            const auto& destroy = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (_settingsOwner == 0 || destroy.window != _settingsOwner) return changes;
            watchSettingsManager();  // none, or one that took over already
            changes.dpi = rereadDpi();
            changes.colors = rereadColors();
            return changes;
        }
        default:
            break;
    }
    if (_randrFirstEvent != 0 &&
        (type == _randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == _randrFirstEvent + XCB_RANDR_NOTIFY)) {
        changes.monitors = true;
    }
    return changes;
}

}  // namespace x11
