// The connection to a Wayland compositor with the globals the keyboard uses: the compositor,
// shared memory, the seat with its capabilities, the outputs with their scale and place,
// layer-shell, virtual-keyboard and data-control where offered. Those who use the seat's devices or the outputs' state
// watch them here and make their own device objects, so each releases what it made.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "common/result.h"

struct zwlr_data_control_manager_v1;
struct zwlr_layer_shell_v1;
struct zwp_virtual_keyboard_manager_v1;

namespace wayland {

class Connection;

struct Output {
    Connection* connection = nullptr;
    wl_output* output = nullptr;
    std::uint32_t globalName = 0;
    std::int32_t scale = 1;
    common::PhysicalPoint position;  // in the compositor's logical space
    common::PhysicalSize modeSize;   // physical pixels of the current mode
    // The output's size in logical pixels.
    common::LogicalSize logicalSize() const {
        return {static_cast<double>(modeSize.width) / scale, static_cast<double>(modeSize.height) / scale};
    }
};

class Connection {
public:
    // Connects to WAYLAND_DISPLAY and reads the globals and the outputs' first state.
    static common::Result<std::unique_ptr<Connection>, std::string> open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return _display; }
    wl_compositor* compositor() const { return _compositor; }
    wl_shm* shm() const { return _shm; }
    wl_seat* seat() const { return _seat; }
    // WL_SEAT_CAPABILITY_* bits the seat has now.
    std::uint32_t seatCapabilities() const { return _seatCapabilities; }
    zwlr_layer_shell_v1* layerShell() const { return _layerShell; }
    zwp_virtual_keyboard_manager_v1* virtualKeyboards() const { return _virtualKeyboards; }
    // The seat's clipboard for a client without the keyboard focus; null where not offered.
    zwlr_data_control_manager_v1* dataControl() const { return _dataControl; }
    // Both protocols the keyboard needs on Wayland: a surface that never takes the focus, and
    // keys of its own.
    bool offersKeyboardProtocols() const { return _layerShell != nullptr && _virtualKeyboards != nullptr; }

    const std::vector<std::unique_ptr<Output>>& outputs() const { return _outputs; }
    const Output* output(const wl_output* output) const;

    // `changed` runs each time the seat's capabilities change, or an output's state is complete
    // (wl_output.done) or the output goes; until unwatch(id).
    enum class Watched { seat, outputs };
    int watch(Watched what, std::function<void()> changed);
    void unwatch(int id);

    int fileDescriptor() const { return wl_display_get_fd(_display); }
    // Sends what is queued; false once the connection is lost.
    bool flush();
    // Reads and dispatches what the compositor sent (call when the descriptor is readable);
    // false once the connection is lost.
    bool dispatchReadable();
    // Dispatches events already read, without blocking.
    bool dispatchPending();
    // A round trip: everything sent so far has been answered.
    bool roundTrip();
    // Why the connection failed, when it has.
    std::string failure() const;

private:
    Connection() = default;
    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static void onSeatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
    static void onSeatName(void*, wl_seat*, const char*) {}
    static void onOutputGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                                 std::int32_t, const char*, const char*, std::int32_t);
    static void onOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                             std::int32_t);
    static void onOutputDone(void* data, wl_output*);
    static void onOutputScale(void* data, wl_output*, std::int32_t factor);

    static const wl_registry_listener registryListener;
    static const wl_seat_listener seatListener;
    static const wl_output_listener outputListener;

    wl_display* _display = nullptr;
    wl_registry* _registry = nullptr;
    wl_compositor* _compositor = nullptr;
    wl_shm* _shm = nullptr;
    void notify(Watched what);

    wl_seat* _seat = nullptr;
    std::uint32_t _seatCapabilities = 0;
    zwlr_layer_shell_v1* _layerShell = nullptr;
    zwp_virtual_keyboard_manager_v1* _virtualKeyboards = nullptr;
    zwlr_data_control_manager_v1* _dataControl = nullptr;
    std::vector<std::unique_ptr<Output>> _outputs;
    struct Watch {
        int id;
        Watched what;
        std::function<void()> changed;
    };
    std::vector<Watch> _watches;
    int _nextWatch = 1;
};

}  // namespace wayland
