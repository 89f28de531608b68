#include "win32/accessible_window.h"

#include <utility>

#include "win32/system_library.h"
#include "win32/wide_string.h"

namespace win32 {

namespace {

// oleacc.dll is no KnownDLL: reached in System32 at run time, never through the import table.
using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

HRESULT textAnswer(const std::string& utf8, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (utf8.empty()) return S_FALSE;
    const std::wstring wide = wideFromUtf8(utf8);
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void setEmpty(VARIANT* v) { v->vt = VT_EMPTY; }

void setChild(VARIANT* v, long child) {
    v->vt = VT_I4;
    v->lVal = child;
}

// The view's client area on the screen.
RECT clientOnScreen(HWND window) {
    RECT area{};
    GetClientRect(window, &area);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&area, origin.x, origin.y);
    return area;
}

long stateOf(const runtime::AccessibleNode& node) {
    long state = 0;
    if (node.role == runtime::AccessibleRole::staticText) state |= STATE_SYSTEM_READONLY;
    if (node.selectable) state |= STATE_SYSTEM_SELECTABLE;
    if (node.selected) state |= STATE_SYSTEM_SELECTED;
    if (node.offscreen) state |= STATE_SYSTEM_OFFSCREEN;
    return state;
}

}  // namespace

AccessibleWindow::AccessibleWindow(std::shared_ptr<AccessibleWindowSource> source) : _source(std::move(source)) {}

// ---- IUnknown ----

HRESULT STDMETHODCALLTYPE AccessibleWindow::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE AccessibleWindow::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&_references)); }

ULONG STDMETHODCALLTYPE AccessibleWindow::Release() {
    const LONG left = InterlockedDecrement(&_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// ---- IDispatch: clients of MSAA call the methods directly ----

HRESULT STDMETHODCALLTYPE AccessibleWindow::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE AccessibleWindow::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                                   UINT*) {
    return E_NOTIMPL;
}

// ---- IAccessible ----

std::size_t AccessibleWindow::childCount() const { return _source->tree ? _source->tree->nodes.size() : 0; }

const runtime::AccessibleNode* AccessibleWindow::resolve(const VARIANT& child, HRESULT& status) const {
    status = S_OK;
    if (!_source->connected()) {
        status = RPC_E_DISCONNECTED;
        return nullptr;
    }
    if (child.vt != VT_I4) {
        status = E_INVALIDARG;
        return nullptr;
    }
    if (child.lVal == CHILDID_SELF) return nullptr;
    if (child.lVal < 1 || static_cast<std::size_t>(child.lVal) > childCount()) {
        status = E_INVALIDARG;
        return nullptr;
    }
    return &_source->tree->nodes[static_cast<std::size_t>(child.lVal) - 1];
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!_source->connected()) return RPC_E_DISCONNECTED;
    // The view's window object, as Windows makes it for any window.
    static const auto create = systemFunction<CreateStdAccessibleObjectFn>(L"oleacc.dll", "CreateStdAccessibleObject");
    if (!create) return S_FALSE;
    const HRESULT made = create(_source->window, OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(parent));
    return SUCCEEDED(made) ? S_OK : made;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accChildCount(long* count) {
    if (!count) return E_POINTER;
    *count = 0;
    if (!_source->connected()) return RPC_E_DISCONNECTED;
    *count = static_cast<long>(childCount());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accChild(VARIANT child, IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    HRESULT status = S_OK;
    const runtime::AccessibleNode* node = resolve(child, status);
    if (FAILED(status)) return status;
    if (!node) return E_INVALIDARG;  // the window is no child of itself
    return S_FALSE;                  // the nodes are simple elements, reached through their ids
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accName(VARIANT child, BSTR* name) {
    if (name) *name = nullptr;
    HRESULT status = S_OK;
    const runtime::AccessibleNode* node = resolve(child, status);
    if (FAILED(status)) return status;
    if (node) return textAnswer(node->name, name);
    // The window itself is named by its top-level window's title.
    const HWND top = GetAncestor(_source->window, GA_ROOT);
    wchar_t title[256] = {};
    const int length = top ? GetWindowTextW(top, title, 256) : 0;
    return textAnswer(utf8FromWide(std::wstring_view(title, static_cast<std::size_t>(length > 0 ? length : 0))), name);
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accValue(VARIANT child, BSTR* value) {
    if (value) *value = nullptr;
    HRESULT status = S_OK;
    resolve(child, status);
    return FAILED(status) ? status : DISP_E_MEMBERNOTFOUND;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accDescription(VARIANT child, BSTR* description) {
    if (description) *description = nullptr;
    HRESULT status = S_OK;
    const runtime::AccessibleNode* node = resolve(child, status);
    if (FAILED(status)) return status;
    return textAnswer(node ? node->description : std::string(), description);
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    setEmpty(role);
    HRESULT status = S_OK;
    const runtime::AccessibleNode* node = resolve(child, status);
    if (FAILED(status)) return status;
    long value = ROLE_SYSTEM_CLIENT;
    if (node) value = node->role == runtime::AccessibleRole::button ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_STATICTEXT;
    setChild(role, value);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    setEmpty(state);
    HRESULT status = S_OK;
    const runtime::AccessibleNode* node = resolve(child, status);
    if (FAILED(status)) return status;
    long value = 0;
    if (node) {
        value = stateOf(*node);
    } else if (!IsWindowVisible(_source->window)) {
        value = STATE_SYSTEM_INVISIBLE;
    }
    setChild(state, value);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accHelp(VARIANT child, BSTR* help) {
    if (help) *help = nullptr;
    HRESULT status = S_OK;
    resolve(child, status);
    return FAILED(status) ? status : S_FALSE;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) {
    if (helpFile) *helpFile = nullptr;
    if (topic) *topic = -1;
    HRESULT status = S_OK;
    resolve(child, status);
    return FAILED(status) ? status : S_FALSE;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    if (shortcut) *shortcut = nullptr;
    HRESULT status = S_OK;
    resolve(child, status);
    return FAILED(status) ? status : S_FALSE;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    setEmpty(child);
    // The keyboard never takes the focus: nothing in it has it.
    return _source->connected() ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accSelection(VARIANT* children) {
    if (!children) return E_POINTER;
    setEmpty(children);
    if (!_source->connected()) return RPC_E_DISCONNECTED;
    // The chosen one of a set (the help panel's language); one at most is selected.
    for (std::size_t i = 0; i < childCount(); ++i) {
        if (_source->tree->nodes[i].selected) {
            setChild(children, static_cast<long>(i + 1));
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::get_accDefaultAction(VARIANT child, BSTR* action) {
    if (action) *action = nullptr;
    HRESULT status = S_OK;
    const runtime::AccessibleNode* node = resolve(child, status);
    if (FAILED(status)) return status;
    if (!node) return DISP_E_MEMBERNOTFOUND;
    return node->defaultAction.empty() ? DISP_E_MEMBERNOTFOUND : textAnswer(node->defaultAction, action);
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::accSelect(long, VARIANT child) {
    HRESULT status = S_OK;
    resolve(child, status);
    // Nothing takes the focus or a selection from outside; a language is chosen by its action.
    return FAILED(status) ? status : DISP_E_MEMBERNOTFOUND;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::accLocation(long* left, long* top, long* width, long* height,
                                                        VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    HRESULT status = S_OK;
    const runtime::AccessibleNode* node = resolve(child, status);
    if (FAILED(status)) return status;
    const RECT area = clientOnScreen(_source->window);
    if (!node) {
        *left = area.left;
        *top = area.top;
        *width = area.right - area.left;
        *height = area.bottom - area.top;
        return S_OK;
    }
    *left = area.left + node->bounds.left;
    *top = area.top + node->bounds.top;
    *width = node->bounds.width();
    *height = node->bounds.height();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::accNavigate(long direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    setEmpty(end);
    HRESULT status = S_OK;
    const runtime::AccessibleNode* node = resolve(start, status);
    if (FAILED(status)) return status;
    const long count = static_cast<long>(childCount());
    long target = 0;
    if (!node) {
        if (direction == NAVDIR_FIRSTCHILD) target = 1;
        else if (direction == NAVDIR_LASTCHILD) target = count;
        else return S_FALSE;  // the window's siblings are the system's to tell
    } else if (direction == NAVDIR_NEXT) {
        target = start.lVal + 1;
    } else if (direction == NAVDIR_PREVIOUS) {
        target = start.lVal - 1;
    } else {
        return S_FALSE;  // no spatial navigation among the nodes
    }
    if (target < 1 || target > count) return S_FALSE;
    setChild(end, target);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::accHitTest(long x, long y, VARIANT* child) {
    if (!child) return E_POINTER;
    setEmpty(child);
    if (!_source->connected()) return RPC_E_DISCONNECTED;
    const RECT area = clientOnScreen(_source->window);
    const POINT point{x, y};
    if (!PtInRect(&area, point)) return S_FALSE;
    const int localX = x - area.left;
    const int localY = y - area.top;
    for (std::size_t i = 0; i < childCount(); ++i) {
        const runtime::AccessibleNode& node = _source->tree->nodes[i];
        if (!node.offscreen && node.bounds.contains(localX, localY)) {
            setChild(child, static_cast<long>(i + 1));
            return S_OK;
        }
    }
    setChild(child, CHILDID_SELF);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::accDoDefaultAction(VARIANT child) {
    HRESULT status = S_OK;
    const runtime::AccessibleNode* node = resolve(child, status);
    if (FAILED(status)) return status;
    if (!node || node->defaultAction.empty()) return DISP_E_MEMBERNOTFOUND;
    // Runs later on the interface's loop, as a tap does; the call returns at once.
    if (_source->performAction) _source->performAction(node->id);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleWindow::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE AccessibleWindow::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace win32
