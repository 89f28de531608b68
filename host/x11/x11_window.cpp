/*
 * Creates, moves, rescales and destroys one top-level window, and keeps its size and mapped state
 * in step with the server's events. The properties and size hints are sent before the window can
 * be mapped; then onCreated lets a subclass fill it. A close request comes back through
 * handleEvent and ends in destroy, which can raise the quit flag. A zero _window stands for no
 * window, and rescaleTo, moveTo and handleEvent then do nothing.
 */
#include "x11_window.h"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/dpi_scale.h"
#include "net_wm_icon.h"
#include "scaled_size_limits.h"
#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace {

// WM_CLASS: the instance (the program's name) and the class, each ended by a zero byte.
constexpr char windowClass[] = "pelvorin\0Dorvanex";

}  // namespace

X11Window::X11Window(x11::Connection& connection, unsigned dpi) : _connection(connection), _dpi(dpi) {}

// The subclass part is already gone here, so destroy reaches only the empty onDestroyed of this
// class; a subclass with something to release must call destroy from its own destructor.
X11Window::~X11Window() { destroy(); }

double X11Window::scale() const { return dpi::scaleForDpi(_dpi); }

bool X11Window::create(const std::string& title, common::LogicalPoint origin, common::LogicalSize size) {
    destroy();
    // Must follow destroy: with quit-on-close set, replacing an existing window raises the flag,
    // and the main loop would end although a new window is coming.
    _quitRequested = false;
    const double factor = scale();
    // At 120 DPI the factor is 1.25, so a logical 801 becomes 1001.25 and is cut to 1001.
    const common::PhysicalPoint position{dpi::toPhysicalPixels(origin.x, factor),
                                         dpi::toPhysicalPixels(origin.y, factor)};
    const common::PhysicalSize physical{dpi::toPhysicalPixels(size.width, factor),
                                        dpi::toPhysicalPixels(size.height, factor)};
    xcb_connection_t* c = _connection.get();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK;
    // Listed in the order of the mask's bits, as the protocol demands. Without a background the
    // server paints nothing before the content is drawn; structure events bring the configure, map
    // and unmap notices handleEvent reads.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const auto error = x11::takeReply(xcb_request_check(
        c, xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, window, _connection.root(),
                                     static_cast<std::int16_t>(position.x), static_cast<std::int16_t>(position.y),
                                     static_cast<std::uint16_t>(physical.width),
                                     static_cast<std::uint16_t>(physical.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                     _connection.screen()->root_visual, mask, values)));
    // The checked request waits for the server's answer, and _window is set only after success, so
    // a failed create leaves it at zero.
    if (error != nullptr) return false;
    _window = window;
    _clientSize = physical;
    _mapped = false;
    setProperties(title, physical);
    xcb_size_hints_t hints{};
    // The 1 marks the position as chosen by the user, which asks the window manager to keep it
    // instead of placing the window itself.
    xcb_icccm_size_hints_set_position(&hints, 1, position.x, position.y);
    // Equal minimum and maximum tell the window manager that the size is fixed.
    xcb_icccm_size_hints_set_min_size(&hints, physical.width, physical.height);
    xcb_icccm_size_hints_set_max_size(&hints, physical.width, physical.height);
    xcb_icccm_set_wm_normal_hints(c, _window, &hints);
    // Comes last so that the subclass can already use window() and clientSize(); its result
    // becomes create's own.
    return onCreated();
}

void X11Window::setProperties(const std::string& title, common::PhysicalSize) {
    xcb_connection_t* c = _connection.get();
    auto atoms = [this](std::initializer_list<const char*> names) {
        std::vector<xcb_atom_t> list;
        for (const char* name : names) list.push_back(_connection.atom(name));
        return list;
    };
    auto setAtoms = [&](const char* property, const std::vector<xcb_atom_t>& list) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, _connection.atom(property), XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(list.size()), list.data());
    };
    auto setCardinals = [&](const char* property, const std::uint32_t* data, std::size_t count) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, _connection.atom(property), XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(count), data);
    };

    xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    // The same bytes again, typed as UTF-8, which window managers following EWMH prefer to
    // WM_NAME.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, _connection.atom("_NET_WM_NAME"),
                        _connection.atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(title.size()), title.data());
    // sizeof counts both zero bytes, 8 + 1 + 8 + 1 = 18; a string length would stop after the
    // instance.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof windowClass,
                        windowClass);

    // Never the input focus: the window manager must not give it, and nothing asks for it.
    xcb_icccm_wm_hints_t wmHints{};
    xcb_icccm_wm_hints_set_input(&wmHints, 0);
    xcb_icccm_wm_hints_set_normal(&wmHints);
    xcb_icccm_set_wm_hints(c, _window, &wmHints);
    // Announcing this protocol makes the window manager send a message on close, which handleEvent
    // answers, instead of cutting the client's connection.
    setAtoms("WM_PROTOCOLS", atoms({"WM_DELETE_WINDOW"}));
    const std::uint32_t neverFocusAtMap = 0;
    setCardinals("_NET_WM_USER_TIME", &neverFocusAtMap, 1);

    setAtoms("_NET_WM_WINDOW_TYPE", atoms({"_NET_WM_WINDOW_TYPE_UTILITY"}));
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    setCardinals("_NET_WM_PID", &pid, 1);
    // _NET_WM_PID means something only with the machine it runs on.
    char host[HOST_NAME_MAX + 1] = {};
    // The last byte is held back and stays zero, so strlen finds an end even if the name was cut
    // short.
    if (::gethostname(host, sizeof host - 1) == 0) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(std::strlen(host)), host);
    }
    setCardinals("_NET_WM_ICON", netWmIcon, std::size(netWmIcon));
}

void X11Window::rescaleTo(unsigned dpi, const common::PhysicalRect& placed) {
    if (_window == 0) return;
    // Read before _dpi changes, since scale() follows it: going from 96 to 144 DPI needs both 1.0
    // and 1.5 below.
    const double fromScale = scale();
    _dpi = dpi;
    xcb_connection_t* c = _connection.get();
    const common::PhysicalSize size = placed.size();
    // The limits first: a window manager refuses a size outside them.
    xcb_size_hints_t hints{};
    const auto cookie = xcb_icccm_get_wm_normal_hints(c, _window);
    // A failed read clears the flags too, which leads into the fixed-size case below.
    if (xcb_icccm_get_wm_normal_hints_reply(c, cookie, &hints, nullptr) == 0) hints = {};
    SizeLimitsInPixels limits{{hints.min_width, hints.min_height}, {hints.max_width, hints.max_height}};
    if ((hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE) == 0 || (hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) == 0) {
        limits = {size, size};  // as created: fixed
    }
    const SizeLimitsInPixels scaled = sizeLimitsAtScale(limits, size, fromScale, scale());
    xcb_icccm_size_hints_set_position(&hints, 1, static_cast<std::int32_t>(placed.left),
                                      static_cast<std::int32_t>(placed.top));
    xcb_icccm_size_hints_set_min_size(&hints, scaled.minimum.width, scaled.minimum.height);
    xcb_icccm_size_hints_set_max_size(&hints, scaled.maximum.width, scaled.maximum.height);
    xcb_icccm_set_wm_normal_hints(c, _window, &hints);
    // A negative position survives the cast: -100 becomes 0xFFFFFF9C, and the server reads its low
    // 16 bits as -100 again. _clientSize is left for the configure event to update, so onResized
    // still sees a change.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(placed.left), static_cast<std::uint32_t>(placed.top),
                                    static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height)};
    xcb_configure_window(c, _window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    _connection.flush();
}

void X11Window::moveTo(long x, long y) {
    if (_window == 0) return;
    const std::int32_t values[] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    xcb_configure_window(_connection.get(), _window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    _connection.flush();
}

bool X11Window::show() {
    const bool wasMapped = _mapped;
    if (_window != 0 && !_mapped) {
        xcb_map_window(_connection.get(), _window);
        _connection.flush();
        // Set without waiting for the map event, so a second show before then sends nothing and
        // returns true.
        _mapped = true;
    }
    return wasMapped;
}

void X11Window::destroy() {
    // Runs while the native window still exists, and on every call, even with no window; an
    // override must therefore bear being called repeatedly.
    onDestroyed();
    if (_window != 0) {
        xcb_destroy_window(_connection.get(), _window);
        _connection.flush();
        _window = 0;
        // Inside the check, so that destroying when there is no window does not ask the program to
        // quit.
        if (_quitOnClose) _quitRequested = true;
    }
}

// Returns true only for events that concern this window, so a caller can offer the others
// elsewhere.
bool X11Window::handleEvent(const xcb_generic_event_t& event) {
    if (_window == 0) return false;
    switch (x11::eventType(event)) {
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.window != _window || message.type != _connection.atom("WM_PROTOCOLS") ||
                message.data.data32[0] != _connection.atom("WM_DELETE_WINDOW")) {
                return false;
            }
            destroy();
            return true;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (configure.window != _window) return false;
            // A plain move also sends this event; with the size unchanged it counts as handled but
            // onResized does not run.
            if (configure.width != _clientSize.width || configure.height != _clientSize.height) {
                _clientSize = {configure.width, configure.height};
                onResized(_clientSize);
            }
            return true;
        }
        // Nothing to record, as show has already set _mapped.
        case XCB_MAP_NOTIFY:
            return reinterpret_cast<const xcb_map_notify_event_t&>(event).window == _window;
        case XCB_UNMAP_NOTIFY: {
            const auto& unmap = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
            if (unmap.window != _window) return false;
            _mapped = false;  // hidden or minimised: a later show maps it again
            return true;
        }
        default:
            return false;
    }
}
