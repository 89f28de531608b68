#include "win32/view_plugin_registrar.h"

namespace win32 {

HWND ViewPluginRegistrar::topLevelWindow() const {
    HWND root = GetAncestor(_view, GA_ROOT);
    // Still parked under the message-only parent: no top-level window yet.
    return root == _view ? nullptr : root;
}

int ViewPluginRegistrar::addTopLevelWindowDelegate(TopLevelWindowDelegate delegate) {
    return _delegates.add(std::move(delegate));
}

void ViewPluginRegistrar::removeTopLevelWindowDelegate(int id) { _delegates.remove(id); }

}  // namespace win32
