#include "wayland/layer_surface.h"

#include <algorithm>
#include <cmath>

#include "common/dpi_scale.h"
#include "layer_shell-client.h"
#include "wayland/engine_view.h"
#include "wayland/wayland_connection.h"

namespace wayland {
namespace {

constexpr char surfaceNamespace[] = "dorvanex";

std::uint32_t whole(double logical) { return static_cast<std::uint32_t>(std::lround(std::max(1.0, logical))); }

// Truncated as both hosts place a window's corner (dpi::toPhysicalPixels).
std::int32_t margin(double logical) { return dpi::toPhysicalPixels(logical, 1.0); }

}  // namespace

const zwlr_layer_surface_v1_listener LayerSurface::listener = {&LayerSurface::onConfigure, &LayerSurface::onClosed};

LayerSurface::LayerSurface(Connection& connection, EngineView& view, common::LogicalSize size,
                           std::function<void()> closed)
    : _connection(connection), _view(view), _size(size), _closed(std::move(closed)) {
    _surface = zwlr_layer_shell_v1_get_layer_surface(connection.layerShell(), view.surface(), nullptr,
                                                     ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, surfaceNamespace);
    zwlr_layer_surface_v1_add_listener(_surface, &listener, this);
    zwlr_layer_surface_v1_set_keyboard_interactivity(_surface, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_anchor(_surface, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // The margins count from the output's own edges, not from the panels' reserved zones.
    zwlr_layer_surface_v1_set_exclusive_zone(_surface, -1);
    zwlr_layer_surface_v1_set_size(_surface, whole(size.width), whole(size.height));
    zwlr_layer_surface_v1_set_margin(_surface, 0, 0, 0, 0);
    wl_surface_commit(view.surface());
    connection.flush();
}

LayerSurface::~LayerSurface() {
    if (_surface != nullptr) zwlr_layer_surface_v1_destroy(_surface);
    _connection.flush();
}

void LayerSurface::resize(common::LogicalSize size) {
    if (size == _size) return;
    _size = size;
    // Double-buffered: the view's next commit carries the size with the frame drawn at it.
    zwlr_layer_surface_v1_set_size(_surface, whole(size.width), whole(size.height));
    _view.resize(size);
}

void LayerSurface::moveTo(common::LogicalPoint offset) {
    _offset = offset;
    zwlr_layer_surface_v1_set_margin(_surface, margin(offset.y), 0, 0, margin(offset.x));
    if (_hidden) return;  // shown again with the margins
    // The frame stays as it is: a commit of the role's state alone.
    wl_surface_commit(_view.surface());
    _connection.flush();
}

void LayerSurface::hide() {
    if (_hidden) return;
    _hidden = true;
    _view.setUnmapped();
    // No buffer unmaps a layer surface; it waits for a commit and a configure to come back.
    wl_surface_attach(_view.surface(), nullptr, 0, 0);
    wl_surface_commit(_view.surface());
    _connection.flush();
}

void LayerSurface::show() {
    if (!_hidden) return;
    _hidden = false;
    wl_surface_commit(_view.surface());
    _connection.flush();
}

void LayerSurface::onConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t width,
                               std::uint32_t height) {
    auto& self = *static_cast<LayerSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    if (self._hidden) return;
    // Zero leaves the size to us; the compositor may also give another (a smaller output).
    if (width > 0 && height > 0) {
        const common::LogicalSize given{static_cast<double>(width), static_cast<double>(height)};
        if (given != common::LogicalSize{static_cast<double>(whole(self._size.width)),
                                         static_cast<double>(whole(self._size.height))}) {
            self._size = given;
            self._view.resize(given);
        }
    }
    self._view.setConfigured();
}

void LayerSurface::onClosed(void* data, zwlr_layer_surface_v1*) {
    auto& self = *static_cast<LayerSurface*>(data);
    if (self._closed) self._closed();
}

}  // namespace wayland
