// The view's client area as assistive technology sees it through Microsoft Active Accessibility:
// an IAccessible whose children (ids 1..n) are the nodes of the interface's accessibility tree,
// in reading order. Windows' own bridge serves it to UI Automation clients as well.
//
// COM in plain C++: IUnknown, IDispatch (its methods are not implemented: clients call the
// IAccessible methods directly) and IAccessible. All calls arrive on the view's thread, the host's
// main thread. Once the view is gone every call answers RPC_E_DISCONNECTED.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/accessibility_tree.h"

namespace win32 {

// What the object serves, shared with the view that owns it: the view clears it when it goes.
struct AccessibleWindowSource {
    HWND window = nullptr;  // the view; nullptr once it is gone
    std::shared_ptr<const runtime::AccessibilityTree> tree;
    // Runs a node's default action on the interface's loop.
    std::function<void(std::uint64_t id)> performAction;

    bool connected() const { return window != nullptr; }
    void disconnect() {
        window = nullptr;
        tree.reset();
        performAction = nullptr;
    }
};

class AccessibleWindow final : public IAccessible {
public:
    // Made with one reference, which the caller owns.
    explicit AccessibleWindow(std::shared_ptr<AccessibleWindowSource> source);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    ~AccessibleWindow() = default;  // through Release only

    // The node a child id names: nullptr for the window itself (CHILDID_SELF). Sets `status` to
    // E_INVALIDARG for an id that names nothing, RPC_E_DISCONNECTED when the view is gone.
    const runtime::AccessibleNode* resolve(const VARIANT& child, HRESULT& status) const;
    std::size_t childCount() const;

    LONG _references = 1;
    std::shared_ptr<AccessibleWindowSource> _source;
};

}  // namespace win32
