#include "win32/accessibility_server.h"

#include <utility>

#include "win32/system_library.h"

namespace win32 {

namespace {

// oleacc.dll is no KnownDLL: as an import, Windows would look for it in the program's folder
// first. Reached in System32 at run time instead.
using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);

const runtime::AccessibilityTree& noTree() {
    static const runtime::AccessibilityTree none;
    return none;
}

}  // namespace

AccessibilityServer::AccessibilityServer(HWND view) : _source(std::make_shared<AccessibleWindowSource>()) {
    _source->window = view;
}

AccessibilityServer::~AccessibilityServer() {
    _source->disconnect();
    if (_object != nullptr) {
        // Clients in other processes hold proxies: cut them off now rather than when they let go.
        CoDisconnectObject(static_cast<IAccessible*>(_object), 0);
        _object->Release();
        _object = nullptr;
    }
}

void AccessibilityServer::setActionHandler(std::function<void(std::uint64_t)> handler) {
    if (_source->connected()) _source->performAction = std::move(handler);
}

std::optional<LRESULT> AccessibilityServer::answerGetObject(WPARAM wparam, LPARAM lparam) {
    // The object id travels in the low 32 bits, sign-extended or not.
    if (static_cast<LONG>(static_cast<DWORD>(lparam)) != OBJID_CLIENT || !_source->connected()) return std::nullopt;
    static const auto lresultFromObject = systemFunction<LresultFromObjectFn>(L"oleacc.dll", "LresultFromObject");
    if (lresultFromObject == nullptr) return std::nullopt;
    if (_object == nullptr) _object = new AccessibleWindow(_source);
    const LRESULT result = lresultFromObject(__uuidof(IAccessible), wparam, static_cast<IAccessible*>(_object));
    // A failure is a negative HRESULT: let the system answer with its own proxy instead.
    if (FAILED(static_cast<HRESULT>(result))) return std::nullopt;
    return result;
}

void AccessibilityServer::present(std::shared_ptr<const runtime::AccessibilityTree> tree) {
    if (!_source->connected() || tree == nullptr) return;
    const std::shared_ptr<const runtime::AccessibilityTree> before = std::exchange(_source->tree, std::move(tree));
    const runtime::AccessibilityChanges changes =
        runtime::compareAccessibilityTrees(before ? *before : noTree(), *_source->tree);
    const HWND window = _source->window;
    if (changes.reordered) {
        NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
        return;
    }
    const auto tell = [window](DWORD event, const std::vector<std::size_t>& positions) {
        for (std::size_t position : positions) {
            NotifyWinEvent(event, window, OBJID_CLIENT, static_cast<LONG>(position + 1));
        }
    };
    tell(EVENT_OBJECT_NAMECHANGE, changes.renamed);
    tell(EVENT_OBJECT_STATECHANGE, changes.restated);
    tell(EVENT_OBJECT_LOCATIONCHANGE, changes.moved);
}

const runtime::AccessibilityTree& AccessibilityServer::tree() const {
    return _source->tree ? *_source->tree : noTree();
}

}  // namespace win32
