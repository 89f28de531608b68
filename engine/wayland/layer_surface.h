// The view's surface as a layer-shell surface on the overlay layer: above every window, never
// the keyboard focus (keyboard interactivity "none"), so a click on it leaves the focus with the
// application the user types into. Placed by its top-left corner on its output: anchored to the
// output's top and left edges, with the margins as the offset. The compositor chooses the output
// (its current one); the surface says which once it shows (EngineView::output).
#pragma once

#include <cstdint>
#include <functional>

#include "common/geometry.h"

struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;

namespace wayland {

class Connection;
class EngineView;

class LayerSurface {
public:
    // Gives `view`'s surface its role with `size` (logical pixels, whole) and commits it, so
    // that the compositor configures it; `closed` runs when the compositor takes the surface
    // away for good (its output went). Both outlive this object.
    LayerSurface(Connection& connection, EngineView& view, common::LogicalSize size, std::function<void()> closed);
    ~LayerSurface();
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    // The size asked for; the view's next frame brings it to the screen with its own pixels.
    void resize(common::LogicalSize size);
    common::LogicalSize size() const { return _size; }
    // The top-left corner, in logical pixels from the output's top-left corner.
    void moveTo(common::LogicalPoint offset);
    common::LogicalPoint offset() const { return _offset; }

    // Hidden: no buffer attached, nothing on screen; shown again, the last frame comes back.
    void hide();
    void show();
    bool hidden() const { return _hidden; }

private:
    static void onConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t width,
                            std::uint32_t height);
    static void onClosed(void* data, zwlr_layer_surface_v1* surface);
    static const zwlr_layer_surface_v1_listener listener;

    Connection& _connection;
    EngineView& _view;
    zwlr_layer_surface_v1* _surface = nullptr;
    common::LogicalSize _size;
    common::LogicalPoint _offset;
    bool _hidden = false;
    std::function<void()> _closed;
};

}  // namespace wayland
