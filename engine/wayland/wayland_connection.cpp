/*
 * Opens the Wayland connection, binds the globals it knows and passes on changes of the seat and
 * the outputs. open() makes two round trips: during the first, onGlobal() binds what the registry
 * announces, and during the second the bound objects send their first state. From then on the
 * host's loop drives everything through dispatchReadable() and flush(); listeners run inside the
 * dispatch calls, store what they are told and call notify(), which runs the watchers' functions.
 * The listeners hold raw pointers to the Connection and to each Output, so both live on the heap
 * and keep their address.
 */
#include "wayland/wayland_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data_control-client.h"
#include "layer_shell-client.h"
#include "virtual_keyboard-client.h"

namespace wayland {
namespace {

// The versions this code speaks; a compositor offering less gets what it offers.
constexpr std::uint32_t compositorVersion = 4;
constexpr std::uint32_t shmVersion = 1;
constexpr std::uint32_t seatVersion = 5;    // wl_pointer.frame and release
constexpr std::uint32_t outputVersion = 2;  // wl_output.scale and done
constexpr std::uint32_t layerShellVersion = 4;
constexpr std::uint32_t virtualKeyboardVersion = 1;
constexpr std::uint32_t dataControlVersion = 1;

// Binds at the lower of the two versions, because asking for more than is offered is a protocol
// error. With 5 wanted, an offer of 7 binds 5 and an offer of 3 binds 3.
template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, offered < wanted ? offered : wanted));
}

}  // namespace

const wl_registry_listener Connection::registryListener = {&Connection::onGlobal, &Connection::onGlobalRemove};
const wl_seat_listener Connection::seatListener = {&Connection::onSeatCapabilities, &Connection::onSeatName};
const wl_output_listener Connection::outputListener = {&Connection::onOutputGeometry, &Connection::onOutputMode,
                                                       &Connection::onOutputDone, &Connection::onOutputScale,
                                                       // name and description: version 4, above the one bound
                                                       nullptr, nullptr};

// Each early return destroys the half-built Connection, so the destructor has to cope with members
// that are still null.
common::Result<std::unique_ptr<Connection>, std::string> Connection::open() {
    std::unique_ptr<Connection> connection(new Connection());
    connection->_display = wl_display_connect(nullptr);
    if (connection->_display == nullptr) {
        return common::Unexpected("cannot connect to the Wayland compositor: " + std::string(std::strerror(errno)));
    }
    connection->_registry = wl_display_get_registry(connection->_display);
    wl_registry_add_listener(connection->_registry, &registryListener, connection.get());
    // The globals, then what the seat and the outputs say of themselves.
    if (!connection->roundTrip() || !connection->roundTrip()) return common::Unexpected(connection->failure());
    // Only these two are required here. The other globals may stay null, and users must check for
    // that, as offersKeyboardProtocols() does for two of them.
    if (connection->_compositor == nullptr || connection->_shm == nullptr) {
        return common::Unexpected(std::string("the Wayland compositor offers no wl_compositor or wl_shm"));
    }
    return connection;
}

Connection::~Connection() {
    if (_display == nullptr) return;
    // An Output has no destructor of its own, so its proxy is destroyed by hand here and in
    // onGlobalRemove().
    for (auto& output : _outputs) wl_output_destroy(output->output);
    if (_dataControl != nullptr) zwlr_data_control_manager_v1_destroy(_dataControl);
    // Frees the client's proxy only; no request goes to the compositor.
    if (_virtualKeyboards != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(_virtualKeyboards));
    if (_layerShell != nullptr) zwlr_layer_shell_v1_destroy(_layerShell);
    if (_seat != nullptr) wl_seat_release(_seat);
    if (_shm != nullptr) wl_shm_destroy(_shm);
    if (_compositor != nullptr) wl_compositor_destroy(_compositor);
    if (_registry != nullptr) wl_registry_destroy(_registry);
    // The requests above are only queued, so they are sent before the socket closes.
    wl_display_flush(_display);
    wl_display_disconnect(_display);
}

// Compares proxies, not contents; null for an output that is unknown or already removed. The
// result is valid until that output is removed.
const Output* Connection::output(const wl_output* output) const {
    for (const auto& known : _outputs) {
        if (known->output == output) return known.get();
    }
    return nullptr;
}

bool Connection::flush() {
    // A full socket (EAGAIN) keeps the rest queued for the next flush.
    return wl_display_flush(_display) >= 0 || errno == EAGAIN;
}

bool Connection::dispatchReadable() {
    // Non-zero means events are already queued and undispatched, and no read may start. They are
    // dispatched instead, and what is on the socket stays there for the next call.
    if (wl_display_prepare_read(_display) != 0) return dispatchPending();
    // A successful prepare must be followed by a read or a cancel; the read ends the preparation
    // even when it fails.
    if (wl_display_read_events(_display) < 0) return false;
    return dispatchPending();
}

bool Connection::dispatchPending() { return wl_display_dispatch_pending(_display) >= 0; }

// Blocks until the answer comes and dispatches events meanwhile, so listeners and watchers can run
// inside this call.
bool Connection::roundTrip() { return wl_display_roundtrip(_display) >= 0; }

// Empty while the connection has no error. EPROTO means the compositor rejected a request, and the
// text then names the code and the interface, as in "protocol error 1 on wl_seat"; any other error
// is reported with its system text.
std::string Connection::failure() const {
    const int error = wl_display_get_error(_display);
    if (error == 0) return {};
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(_display, &interface, &id);
        return "the Wayland compositor reported protocol error " + std::to_string(code) + " on " +
               (interface != nullptr ? interface->name : "an object");
    }
    return "the connection to the Wayland compositor was lost: " + std::string(std::strerror(error));
}

// Runs for each global, at the start and whenever one appears later. For all but outputs the first
// one announced is kept and further ones are ignored; every output gets its own entry.
void Connection::onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                          std::uint32_t version) {
    auto& self = *static_cast<Connection*>(data);
    const std::string which = interface;
    if (which == wl_compositor_interface.name && self._compositor == nullptr) {
        self._compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, version, compositorVersion);
    } else if (which == wl_shm_interface.name && self._shm == nullptr) {
        self._shm = bind<wl_shm>(registry, name, wl_shm_interface, version, shmVersion);
    } else if (which == wl_seat_interface.name && self._seat == nullptr) {
        self._seat = bind<wl_seat>(registry, name, wl_seat_interface, version, seatVersion);
        wl_seat_add_listener(self._seat, &seatListener, &self);
    } else if (which == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->connection = &self;
        // The registry's number for this global, the only thing onGlobalRemove() is given to find
        // the output by.
        output->globalName = name;
        output->output = bind<wl_output>(registry, name, wl_output_interface, version, outputVersion);
        // The pointer handed over is the Output itself, not its slot in _outputs, so it survives
        // the move below and any growth of the vector.
        wl_output_add_listener(output->output, &outputListener, output.get());
        self._outputs.push_back(std::move(output));
    } else if (which == zwlr_layer_shell_v1_interface.name && self._layerShell == nullptr) {
        self._layerShell =
            bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, layerShellVersion);
    } else if (which == zwp_virtual_keyboard_manager_v1_interface.name && self._virtualKeyboards == nullptr) {
        self._virtualKeyboards = bind<zwp_virtual_keyboard_manager_v1>(
            registry, name, zwp_virtual_keyboard_manager_v1_interface, version, virtualKeyboardVersion);
    } else if (which == zwlr_data_control_manager_v1_interface.name && self._dataControl == nullptr) {
        self._dataControl = bind<zwlr_data_control_manager_v1>(registry, name, zwlr_data_control_manager_v1_interface,
                                                               version, dataControlVersion);
    }
}

// Acts on outputs only; a number that matches none of them changes nothing.
void Connection::onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto& self = *static_cast<Connection*>(data);
    for (auto it = self._outputs.begin(); it != self._outputs.end(); ++it) {
        if ((*it)->globalName == name) {
            wl_output_destroy((*it)->output);
            // Erased before the watchers are told, so they see the list without it. The Output is
            // freed here, and a pointer kept from output() or outputs() is dead by then. The erase
            // also invalidates the iterator, hence the return.
            self._outputs.erase(it);
            self.notify(Watched::outputs);
            return;
        }
    }
}

void Connection::onSeatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    auto& self = *static_cast<Connection*>(data);
    // A repeat of the same bits is no change, and the watchers aren't woken for it.
    if (capabilities == self._seatCapabilities) return;
    self._seatCapabilities = capabilities;
    self.notify(Watched::seat);
}

// Doesn't call `changed` for the state as it stands; the caller reads that itself. Ids count up
// from 1 and aren't reused, which lets notify() tell a removed watch from a new one.
int Connection::watch(Watched what, std::function<void()> changed) {
    const int id = _nextWatch++;
    _watches.push_back({id, what, std::move(changed)});
    return id;
}

void Connection::unwatch(int id) {
    std::erase_if(_watches, [id](const Watch& watch) { return watch.id == id; });
}

void Connection::notify(Watched what) {
    // A watcher may watch or unwatch while told: each is looked up again before it is told.
    std::vector<int> ids;
    // Only the watches present now are told; one added by a watcher waits for the next change. If
    // watch 1 removes watch 2 while told, the lookup for 2 finds nothing and it is skipped.
    for (const Watch& watch : _watches) {
        if (watch.what == what) ids.push_back(watch.id);
    }
    for (const int id : ids) {
        const auto found = std::find_if(_watches.begin(), _watches.end(), [id](const Watch& w) { return w.id == id; });
        if (found == _watches.end()) continue;
        // Copied because the watcher may unwatch itself or add a watch, either of which can
        // destroy or move the stored function while it runs.
        const std::function<void()> changed = found->changed;
        changed();
    }
}

// Geometry, mode and scale arrive as separate events that only store their values. Watchers are
// told here, once the set is complete, so they don't see a new mode with an old scale.
void Connection::onOutputDone(void* data, wl_output*) {
    auto& output = *static_cast<Output*>(data);
    output.connection->notify(Watched::outputs);
}

void Connection::onOutputGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                                  std::int32_t, const char*, const char*, std::int32_t) {
    static_cast<Output*>(data)->position = {x, y};
}

void Connection::onOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                              std::int32_t) {
    // Tests one bit, since other flags may be set too: a mode that is merely preferred is passed
    // over, one both current and preferred is taken.
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) static_cast<Output*>(data)->modeSize = {width, height};
}

void Connection::onOutputScale(void* data, wl_output*, std::int32_t factor) {
    // logicalSize() divides by the scale, so a factor below 1 is ignored and the previous one
    // stays. At scale 2 a mode of 3840x2160 gives 1920x1080.
    if (factor >= 1) static_cast<Output*>(data)->scale = factor;
}

}  // namespace wayland
