// The hooks on the X events of the host's connection, asked in the order they were added; the
// first that takes an event ends its dispatch. The plug-ins, the clipboard and the view each
// see the events that concern them before the window's own handling.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <utility>
#include <vector>

namespace x11 {

class EventHandlers {
public:
    // True when the handler took the event.
    using Handler = std::function<bool(const xcb_generic_event_t&)>;

    int add(Handler handler);
    void remove(int id);  // unknown ids are ignored
    // True when a handler took the event.
    bool offer(const xcb_generic_event_t& event);

private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _nextId = 1;
};

}  // namespace x11
