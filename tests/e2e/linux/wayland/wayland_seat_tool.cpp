// The Wayland tests' own client of the compositor.
//
//   wayland_seat_tool protocols   binds layer-shell, virtual-keyboard and data-control, makes a
//                                 layer surface, a virtual keyboard with a keymap and a selection,
//                                 and says what the compositor answered; exits 1 on a missing
//                                 global or a protocol error.
//   wayland_seat_tool devices [--no-keyboard]
//                                 gives the seat a virtual pointer and a virtual keyboard (a headless
//                                 seat has neither; only the pointer with --no-keyboard), prints
//                                 "ready" and keeps them until SIGTERM.
//   wayland_seat_tool drag X1 Y1 X2 Y2 WIDTH HEIGHT
//                                 a hand's drag with a pointer of its own on the WIDTH x HEIGHT
//                                 output: to X1 Y1, button 1 down, moved there in steps of at most
//                                 8 pixels as real motion (which swaymsg's "cursor set" is not:
//                                 sway sends a held surface no motion for it), button 1 up.
//   wayland_seat_tool keys [--layout L] KEY...
//                                 types each KEY ("Return", "ctrl+s": modifiers, then a keysym of
//                                 the layout, "us" unless L) with a virtual keyboard of its own, as
//                                 a person finishes what the keyboard typed or types in a layout
//                                 of their own.
#include <linux/input-event-codes.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "data_control-client.h"
#include "layer_shell-client.h"
#include "virtual_keyboard-client.h"
#include "virtual_pointer-client.h"

namespace {

// What the registry announced and onGlobal bound, filled during main's first round trip. A null
// pointer means the compositor did not offer that interface, so each mode tests the ones it uses
// before making a request on them. The version fields hold the version bound, not the one offered,
// and are there for checkProtocols to print.
struct Globals {
    wl_compositor* compositor = nullptr;
    wl_seat* seat = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    std::uint32_t layerShellVersion = 0;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    std::uint32_t keyboardsVersion = 0;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    zwlr_data_control_manager_v1* dataControl = nullptr;
    std::uint32_t dataControlVersion = 0;
};

// The result is cast from an untyped proxy, so T and `interface` must name the same protocol type;
// the compiler cannot check that. `bound` may be null when the caller has no use for the version.
template <typename T>
T* bindGlobal(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
              std::uint32_t wanted, std::uint32_t* bound = nullptr) {
    // Binding above the offered version is a protocol error, and binding above the wanted one
    // would let in events that this code has no handlers for. Offered 6 and wanted 4 binds 4;
    // offered 3 and wanted 4 binds 3.
    const std::uint32_t version = offered < wanted ? offered : wanted;
    if (bound != nullptr) *bound = version;
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, version));
}

// Runs once for each global the compositor announces, in its order. The null tests make the first
// of a kind win: with two seats, the second is ignored and everything is made on the first. An
// interface that matches no branch is left unbound.
void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto& globals = *static_cast<Globals*>(data);
    const std::string which = interface;
    if (which == wl_compositor_interface.name && globals.compositor == nullptr) {
        globals.compositor = bindGlobal<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (which == wl_seat_interface.name && globals.seat == nullptr) {
        globals.seat = bindGlobal<wl_seat>(registry, name, wl_seat_interface, version, 1);
    } else if (which == zwlr_layer_shell_v1_interface.name && globals.layerShell == nullptr) {
        globals.layerShell = bindGlobal<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 4,
                                                             &globals.layerShellVersion);
    } else if (which == zwp_virtual_keyboard_manager_v1_interface.name && globals.keyboards == nullptr) {
        globals.keyboards = bindGlobal<zwp_virtual_keyboard_manager_v1>(
            registry, name, zwp_virtual_keyboard_manager_v1_interface, version, 1, &globals.keyboardsVersion);
    } else if (which == zwlr_virtual_pointer_manager_v1_interface.name && globals.pointers == nullptr) {
        globals.pointers = bindGlobal<zwlr_virtual_pointer_manager_v1>(
            registry, name, zwlr_virtual_pointer_manager_v1_interface, version, 1);
    } else if (which == zwlr_data_control_manager_v1_interface.name && globals.dataControl == nullptr) {
        globals.dataControl = bindGlobal<zwlr_data_control_manager_v1>(
            registry, name, zwlr_data_control_manager_v1_interface, version, 1, &globals.dataControlVersion);
    }
}

// Nothing to undo here, but the entry must exist: libwayland calls through the listener table when
// a global goes.
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// libwayland keeps the address of a listener rather than a copy, so the table has to outlive the
// registry; the same holds for layerListener.
const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

// Prints the reason and returns 1, so that a caller can write `return fail(...)` and hand the exit
// code up to main. It releases nothing. `display` is null only when there was no connection to ask
// for an error.
int fail(wl_display* display, const char* what) {
    std::fprintf(stderr, "wayland_seat_tool: %s\n", what);
    if (display != nullptr) {
        const int error = wl_display_get_error(display);
        if (error != 0) {
            const wl_interface* interface = nullptr;
            std::uint32_t id = 0;
            const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
            // A broken connection, unlike a protocol error, leaves no interface recorded, hence
            // the "?" in its place; strerror then tells what happened.
            std::fprintf(stderr, "wayland_seat_tool: protocol error %u on %s@%u (%s)\n", code,
                         interface != nullptr ? interface->name : "?", id, std::strerror(error));
        }
    }
    return 1;
}

// The keymap of `names` (null: the default, evdev rules, pc105, us) as a file the compositor can map.
int keymapFile(std::uint32_t& size, const xkb_rule_names* names = nullptr) {
    // Returns a descriptor that the caller must close, or -1 when the context, the keymap, its
    // text or the memory file cannot be made. `size` has a meaning only when the descriptor is
    // valid.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr) return -1;
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap != nullptr ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    int fd = -1;
    if (text != nullptr) {
        // The terminating NUL is counted and written too, because the receiver maps the keymap as
        // a C string of `size` bytes.
        const std::size_t length = std::strlen(text) + 1;
        fd = memfd_create("dorvanex-test-keymap", MFD_CLOEXEC);
        // A short write counts as a failure: a cut-off keymap would reach the compositor and be
        // refused there with a less telling error.
        if (fd >= 0 && write(fd, text, length) != static_cast<ssize_t>(length)) {
            close(fd);
            fd = -1;
        }
        size = static_cast<std::uint32_t>(length);
        std::free(text);
    }
    if (keymap != nullptr) xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return fd;
}

// Null means that no keymap could be made. A keyboard that is returned belongs to the caller, and
// its requests are only queued: whether the compositor takes the keymap shows at the caller's next
// round trip. The keymap is sent at once because the protocol forbids key and modifier requests
// before it.
zwp_virtual_keyboard_v1* keyboardWithKeymap(const Globals& globals, const xkb_rule_names* names = nullptr) {
    std::uint32_t size = 0;
    const int fd = keymapFile(size, names);
    if (fd < 0) return nullptr;
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    // libwayland duplicates a descriptor when it queues the request, so this copy can be closed
    // before anything is sent.
    close(fd);
    return keyboard;
}

// Written by the two layer callbacks and polled by checkProtocols, on whose stack it lives. The
// callbacks run only inside its round trips, so it must stay in scope as long as the surface's
// events are dispatched.
struct LayerConfigure {
    bool received = false;
    bool closed = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

void onLayerConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t width,
                      std::uint32_t height) {
    auto& configure = *static_cast<LayerConfigure*>(data);
    configure.received = true;
    configure.width = width;
    configure.height = height;
    // The protocol wants each configure acknowledged by its serial before a commit that relies on
    // it.
    zwlr_layer_surface_v1_ack_configure(surface, serial);
}

void onLayerClosed(void* data, zwlr_layer_surface_v1*) { static_cast<LayerConfigure*>(data)->closed = true; }

const zwlr_layer_surface_v1_listener layerListener = {onLayerConfigure, onLayerClosed};

// Each stage queues its requests and then makes a round trip, since Wayland reports a bad request
// only later, as an error on the connection. A failure is thus pinned to the stage just tried. A
// failing stage returns without destroying its objects; they go with the connection when main
// disconnects.
int checkProtocols(wl_display* display, Globals& globals) {
    if (globals.compositor == nullptr || globals.seat == nullptr) return fail(display, "no wl_compositor or wl_seat");
    if (globals.layerShell == nullptr) return fail(display, "the compositor offers no zwlr_layer_shell_v1");
    if (globals.keyboards == nullptr) return fail(display, "the compositor offers no zwp_virtual_keyboard_manager_v1");
    std::printf("zwlr_layer_shell_v1 %u\n", globals.layerShellVersion);
    std::printf("zwp_virtual_keyboard_manager_v1 %u\n", globals.keyboardsVersion);

    // The keyboard's own kind of surface: on the overlay layer, never the keyboard focus.
    wl_surface* surface = wl_compositor_create_surface(globals.compositor);
    zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        globals.layerShell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "dorvanex-check");
    LayerConfigure configure;
    zwlr_layer_surface_v1_add_listener(layer, &layerListener, &configure);
    // The surface is anchored to no edge, so both sizes must be nonzero: the protocol allows 0
    // only between two opposite anchored edges.
    zwlr_layer_surface_v1_set_size(layer, 490, 185);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_margin(layer, 0, 0, 0, 0);
    // This first commit carries no buffer on purpose: it asks the compositor for a configure, and
    // attaching a buffer before that arrives is a protocol error.
    wl_surface_commit(surface);
    // A compositor may send the configure later than the answer to the first round trip, so this
    // goes on until the surface is configured or closed.
    while (!configure.received && !configure.closed) {
        if (wl_display_roundtrip(display) < 0) return fail(display, "the layer surface was refused");
    }
    if (configure.closed) return fail(display, "the compositor closed the layer surface");
    std::printf("layer surface configured %ux%u\n", configure.width, configure.height);

    zwp_virtual_keyboard_v1* keyboard = keyboardWithKeymap(globals);
    if (keyboard == nullptr) return fail(display, "cannot compile the default keymap");
    if (wl_display_roundtrip(display) < 0) return fail(display, "the virtual keyboard's keymap was refused");
    std::printf("virtual keyboard keymap accepted\n");

    // Tested only now, so that the results for the layer surface and the keyboard are printed even
    // where data-control is absent.
    if (globals.dataControl == nullptr) return fail(display, "the compositor offers no zwlr_data_control_manager_v1");
    std::printf("zwlr_data_control_manager_v1 %u\n", globals.dataControlVersion);
    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(globals.dataControl, globals.seat);
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(globals.dataControl);
    zwlr_data_control_source_v1_offer(source, "text/plain;charset=utf-8");
    zwlr_data_control_device_v1_set_selection(device, source);
    if (wl_display_roundtrip(display) < 0) return fail(display, "the data-control selection was refused");
    std::printf("data-control selection accepted\n");
    // The selection is given up before its source is destroyed, so the seat is not left pointing
    // at a source that goes away.
    zwlr_data_control_device_v1_set_selection(device, nullptr);
    zwlr_data_control_source_v1_destroy(source);
    zwlr_data_control_device_v1_destroy(device);

    zwp_virtual_keyboard_v1_destroy(keyboard);
    zwlr_layer_surface_v1_destroy(layer);
    wl_surface_destroy(surface);
    if (wl_display_roundtrip(display) < 0) return fail(display, "the objects could not be destroyed");
    return 0;
}

// The handler does no more than set this flag, the kind of object that a signal handler may write;
// holdDevices reads it between polls.
volatile sig_atomic_t stopRequested = 0;

void onStopSignal(int) { stopRequested = 1; }

// Both managers are required even without the keyboard. "ready" is printed only after a round
// trip, so whoever reads it knows that the compositor has handled the requests for the devices.
int holdDevices(wl_display* display, Globals& globals, bool withKeyboard) {
    if (globals.seat == nullptr || globals.pointers == nullptr || globals.keyboards == nullptr) {
        return fail(display, "the compositor offers no virtual pointer or virtual keyboard");
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    zwp_virtual_keyboard_v1* keyboard = withKeyboard ? keyboardWithKeymap(globals) : nullptr;
    if (pointer == nullptr || (withKeyboard && keyboard == nullptr)) return fail(display, "cannot make the devices");
    if (wl_display_roundtrip(display) < 0) return fail(display, "the devices were refused");
    std::printf("ready\n");
    std::fflush(stdout);

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    pollfd watched{wl_display_get_fd(display), POLLIN, 0};
    while (!stopRequested) {
        // Sends whatever is still queued before sleeping in poll, which has no timeout and could
        // otherwise hold requests back indefinitely.
        wl_display_flush(display);
        if (poll(&watched, 1, -1) < 0) continue;  // a signal: the loop's test decides
        if ((watched.revents & (POLLHUP | POLLERR)) != 0) return fail(display, "the compositor went away");
        // Events are read although none matter here: left unread they would fill the socket, and a
        // compositor drops a client that does not keep up.
        if (wl_display_dispatch(display) < 0) return fail(display, "lost the compositor");
    }
    if (keyboard != nullptr) zwp_virtual_keyboard_v1_destroy(keyboard);
    zwlr_virtual_pointer_v1_destroy(pointer);
    // Waits until the compositor has handled the destroy requests, so the devices are gone from
    // the seat before the process ends.
    wl_display_roundtrip(display);
    return 0;
}

// `values` holds X1 Y1 X2 Y2 WIDTH HEIGHT in that order. Positions are absolute within WIDTH x
// HEIGHT, which the compositor scales to its output, so a wrong size moves the whole drag. `time`
// rises by one per event and is not in real milliseconds; the sleeps set the real pace.
int drag(wl_display* display, Globals& globals, const std::uint32_t (&values)[6]) {
    if (globals.seat == nullptr || globals.pointers == nullptr) return fail(display, "no virtual pointer");
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    const auto [x1, y1, x2, y2, width, height] = values;
    std::uint32_t time = 1;
    // Each step a round trip and a little time, as the compositor would get a hand's motion.
    auto step = [&](std::uint32_t x, std::uint32_t y) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, time++, x, y, width, height);
        // The frame closes a group of pointer events that belong together; compositors may hold
        // the motion back until it comes.
        zwlr_virtual_pointer_v1_frame(pointer);
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        return wl_display_roundtrip(display) >= 0;
    };
    auto button = [&](std::uint32_t state) {
        zwlr_virtual_pointer_v1_button(pointer, time++, BTN_LEFT, state);
        zwlr_virtual_pointer_v1_frame(pointer);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return wl_display_roundtrip(display) >= 0;
    };
    // Converted to double before subtracting, as the unsigned values would wrap on a drag to the
    // left or upwards.
    const double distance = std::hypot(double(x2) - x1, double(y2) - y1);
    // From 0,0 to 30,40 the distance is 50, and 50 / 8 = 6.25 gives 7 steps; the first goes to 4,6
    // and the last exactly to 30,40. When both ends are the same the maximum still yields one
    // motion.
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / 8)));
    bool ok = step(x1, y1) && button(WL_POINTER_BUTTON_STATE_PRESSED);
    for (int i = 1; ok && i <= steps; ++i) {
        ok = step(static_cast<std::uint32_t>(std::lround(x1 + (double(x2) - x1) * i / steps)),
                  static_cast<std::uint32_t>(std::lround(y1 + (double(y2) - y1) * i / steps)));
    }
    // Skipped after a failure: a failed round trip means that the connection is lost, and no
    // release could be sent over it.
    ok = ok && button(WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_destroy(pointer);
    if (!ok || wl_display_roundtrip(display) < 0) return fail(display, "the drag was refused");
    return 0;
}

// The key of `keysym` on the first level of `keymap`, 0 when none.
xkb_keycode_t keycodeOf(xkb_keymap* keymap, xkb_keysym_t keysym) {
    // Looks only at the first layout and the unshifted level, and the lowest matching keycode
    // wins. In the us layout "a" is found but "A" is not, so a capital is asked for as "shift+a".
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= xkb_keymap_max_keycode(keymap); ++keycode) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &syms) == 1 && syms[0] == keysym) return keycode;
    }
    return 0;
}

// `keys` is the command line after the mode and `count` its length; no keys at all is a success
// that types nothing. The layout is compiled twice, once for the compositor and once for the
// lookups here, from the same names, so that keycodes and modifier bits agree on both sides.
int typeKeys(wl_display* display, Globals& globals, int count, char** keys) {
    if (globals.seat == nullptr || globals.keyboards == nullptr) return fail(display, "no virtual keyboard");
    // A layout of the person's keyboard other than us: the seat's keymap changes with its first key.
    xkb_rule_names layout{"evdev", "pc105", "us", "", ""};
    if (count >= 2 && std::strcmp(keys[0], "--layout") == 0) {
        layout.layout = keys[1];
        count -= 2;
        keys += 2;
    }
    zwp_virtual_keyboard_v1* keyboard = keyboardWithKeymap(globals, &layout);
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &layout, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keyboard == nullptr || keymap == nullptr) return fail(display, "cannot make the keyboard");
    if (wl_display_roundtrip(display) < 0) return fail(display, "the keyboard was refused");
    std::uint32_t time = 1;
    int result = 0;
    for (int i = 0; i < count && result == 0; ++i) {
        std::string key = keys[i];
        xkb_mod_mask_t mods = 0;
        // Takes one modifier off the front at each turn: "ctrl+shift+s" becomes "shift+s", then
        // "s", which is left as the keysym's name. A bare "+" has an empty name before it and ends
        // as an unknown modifier.
        for (std::string::size_type plus; (plus = key.find('+')) != std::string::npos; key.erase(0, plus + 1)) {
            const std::string name = key.substr(0, plus);
            const char* mod = name == "ctrl" ? XKB_MOD_NAME_CTRL : name == "shift" ? XKB_MOD_NAME_SHIFT : nullptr;
            const xkb_mod_index_t index = mod != nullptr ? xkb_keymap_mod_get_index(keymap, mod) : XKB_MOD_INVALID;
            if (index == XKB_MOD_INVALID) return fail(display, "unknown modifier");
            // The index is a bit position: Shift is 0 and Control is 2, so "ctrl+shift+s" gives 1
            // + 4 = 5.
            mods |= 1u << index;
        }
        const xkb_keycode_t keycode = keycodeOf(keymap, xkb_keysym_from_name(key.c_str(), XKB_KEYSYM_NO_FLAGS));
        if (keycode == 0) return fail(display, "no such key in the layout");
        // The modifiers are stated outright as a held mask, with no Ctrl or Shift key pressed.
        // They must precede the key to apply to it, and the zero mask after the release keeps them
        // off the next key.
        zwp_virtual_keyboard_v1_modifiers(keyboard, mods, 0, 0, 0);
        // XKB keycodes are the kernel's plus 8, and the protocol wants the kernel's: Return is 36
        // in the keymap and goes out as 28.
        zwp_virtual_keyboard_v1_key(keyboard, time++, keycode - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard, time++, keycode - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
        zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
        // Sets the result instead of returning, which ends the loop and still runs the cleanup
        // below.
        if (wl_display_roundtrip(display) < 0) result = fail(display, "the key was refused");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(display);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return result;
}

}  // namespace

// The arguments are checked before connecting, so bad usage exits 2 even with no compositor
// running; failures after that exit 1.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::uint32_t dragValues[6] = {};
    if (mode == "drag") {
        for (int i = 0; i < 6; ++i) {
            char* end = nullptr;
            // A missing argument becomes -1 and so falls to the range test, which comes before
            // `end` is looked at. Trailing text such as "12x" is caught by `*end`.
            const long value = i + 2 < argc ? std::strtol(argv[i + 2], &end, 10) : -1;
            if (value < 0 || value > 65535 || end == nullptr || *end != '\0') {
                std::fprintf(stderr, "usage: wayland_seat_tool drag X1 Y1 X2 Y2 WIDTH HEIGHT\n");
                return 2;
            }
            dragValues[i] = static_cast<std::uint32_t>(value);
        }
    } else if (mode != "protocols" && mode != "devices" && mode != "keys") {
        std::fprintf(stderr, "usage: wayland_seat_tool protocols|devices|drag|keys\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return fail(nullptr, "cannot connect to the compositor (WAYLAND_DISPLAY)");
    // The registry listener holds this address, and later round trips can still announce globals,
    // so it lives in main for as long as the connection does.
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    // The compositor announces its present globals before it answers this round trip, so `globals`
    // is complete when the call returns.
    if (wl_display_roundtrip(display) < 0) return fail(display, "cannot list the globals");
    // "devices" is the remaining case, as other modes were turned away above. Any third argument
    // but --no-keyboard leaves the keyboard on.
    const int result = mode == "protocols" ? checkProtocols(display, globals)
                       : mode == "drag"    ? drag(display, globals, dragValues)
                       : mode == "keys"
                           ? typeKeys(display, globals, argc - 2, argv + 2)
                           : holdDevices(display, globals, argc < 3 || std::strcmp(argv[2], "--no-keyboard") != 0);
    // Closing the connection also makes the compositor drop whatever objects a failed mode left
    // behind.
    wl_display_disconnect(display);
    return result;
}
