// Follows the desktop's scale, colours and monitors while the program runs: the resource
// database's Xft.dpi (the root window's RESOURCE_MANAGER), the settings manager's Xft/DPI and
// theme (its _XSETTINGS_SETTINGS, and the manager itself as it starts, ends or is replaced: a
// high-contrast theme, x11/desktop_theme.h) and the
// screen's monitors (RandR's changes, and the root's ConfigureNotify that monitors set or
// deleted bring). It only tells what changed; the window decides what follows. A DPI no screen
// has (dpi::isPlausibleDpi) is ignored, with one line on standard error per distinct value: the
// last plausible one stays.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/plausible_dpi.h"
#include "engine_api.h"

namespace x11 {

class Connection;

class DisplayChangeWatcher {
public:
    // The atoms it watches by, for Connection::internAtoms.
    static std::vector<std::string> atomNames(const Connection& connection);

    struct Changes {
        bool dpi = false;       // dpi() now differs from before the event
        bool colors = false;    // systemColors() now differs from before the event
        bool monitors = false;  // the screen or its monitors may have changed
    };

    // Selects the events it needs (adding to this client's mask on the root window) and reads
    // the DPI and colours as they stand.
    explicit DisplayChangeWatcher(Connection& connection);

    unsigned dpi() const { return _dpi.dpi(); }
    const EngineSystemColors& systemColors() const { return _colors; }

    // Never takes the event: other parts of the program may watch the same windows.
    Changes handleEvent(const xcb_generic_event_t& event);

private:
    // Finds the settings manager running now and watches its window.
    void watchSettingsManager();
    bool rereadDpi();
    bool rereadColors();

    Connection& _connection;
    xcb_window_t _settingsOwner = 0;
    xcb_atom_t _settingsSelection;
    xcb_atom_t _settingsProperty;
    xcb_atom_t _resourceManager;
    xcb_atom_t _manager;
    std::uint8_t _randrFirstEvent = 0;  // 0: no RandR
    dpi::PlausibleDpi _dpi;
    EngineSystemColors _colors{};
};

}  // namespace x11
