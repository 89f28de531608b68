// Serves the view's accessibility tree to assistive technology: answers WM_GETOBJECT for the
// client area with the view's AccessibleWindow, and raises the WinEvents that tell clients what
// changed when a new tree arrives. Main thread; owned by the view.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/accessibility_tree.h"
#include "win32/accessible_window.h"

namespace win32 {

class AccessibilityServer {
public:
    explicit AccessibilityServer(HWND view);
    // Disconnects the object: clients still holding it get RPC_E_DISCONNECTED from then on.
    ~AccessibilityServer();
    AccessibilityServer(const AccessibilityServer&) = delete;
    AccessibilityServer& operator=(const AccessibilityServer&) = delete;

    // Where default actions go (the engine's loop); an empty function drops them.
    void setActionHandler(std::function<void(std::uint64_t id)> handler);

    // WM_GETOBJECT: the answer for OBJID_CLIENT; nullopt for any other object (the system's).
    std::optional<LRESULT> answerGetObject(WPARAM wparam, LPARAM lparam);

    // Serves `tree` from now on and tells clients what changed: EVENT_OBJECT_REORDER when the
    // children are others, otherwise NAMECHANGE, STATECHANGE and LOCATIONCHANGE per child.
    void present(std::shared_ptr<const runtime::AccessibilityTree> tree);
    const runtime::AccessibilityTree& tree() const;

private:
    std::shared_ptr<AccessibleWindowSource> _source;
    AccessibleWindow* _object = nullptr;  // made at the first WM_GETOBJECT, one reference held here
};

}  // namespace win32
