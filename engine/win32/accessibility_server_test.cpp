// The MSAA object of the view, in process: what each IAccessible call answers for a small tree,
// where its nodes are on the screen, what the default action reaches, the events a new tree
// raises, and that every call is refused once the view is gone.
#include "win32/accessibility_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace win32 {
namespace {

// Wraps a child id as the IAccessible calls expect it. Ids are positions in the tree plus one, so
// 1 is the first node, and CHILDID_SELF is the object itself.
VARIANT child(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Copies the text and frees the BSTR, which the caller of an IAccessible getter owns. A null BSTR
// becomes an empty string, so a property that isn't there compares equal to L"".
std::wstring take(BSTR text) {
    std::wstring out = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

using common::PhysicalRect;

// Sets only what every node needs; the other fields keep their defaults until a test changes them.
runtime::AccessibleNode node(std::uint64_t id, runtime::AccessibleRole role, std::string name, PhysicalRect bounds) {
    runtime::AccessibleNode n;
    n.id = id;
    n.role = role;
    n.name = std::move(name);
    n.bounds = bounds;
    return n;
}

// A key, a selected language button and a text scrolled out of sight, in a window whose client
// area starts at (100, 50) on the screen.
std::shared_ptr<const runtime::AccessibilityTree> sampleTree() {
    // The node ids 11 to 13 differ from the child ids 1 to 3 on purpose of telling them apart: a
    // mix-up of the two shows in the results.
    auto tree = std::make_shared<runtime::AccessibilityTree>();
    auto key = node(11, runtime::AccessibleRole::button, "\u014A", PhysicalRect::fromOriginAndSize(10, 20, 30, 40));
    key.description = "eng majuscule";
    key.defaultAction = "Taper";
    auto language =
        node(12, runtime::AccessibleRole::button, "English", PhysicalRect::fromOriginAndSize(50, 20, 30, 40));
    language.selectable = language.selected = true;
    language.defaultAction = "Appuyer";
    auto hidden =
        node(13, runtime::AccessibleRole::staticText, "Auteur", PhysicalRect::fromOriginAndSize(10, 20, 30, 40));
    // Has the same bounds as the key, so only this flag decides which of them a hit test finds.
    hidden.offscreen = true;
    tree->nodes = {key, language, hidden};
    return tree;
}

// Gives each test a real window, a server showing the sample tree and the IAccessible a client
// would hold. `actions` records the node ids that reach the handler.
class AccessibilityServerTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp early and skips the test body, but TearDown still runs, so the
    // members start as null and are checked there.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // A popup without border or caption has its client area equal to its window rectangle:
        // origin (100, 50), size 200x100. The screen coordinates expected below rest on that.
        _window = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"Dorvanex", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(_window, nullptr);
        server = std::make_unique<AccessibilityServer>(_window);
        server->setActionHandler([this](std::uint64_t id) { actions.push_back(id); });
        server->present(sampleTree());
        // What a client gets for WM_GETOBJECT, as the system hands it over.
        const std::optional<LRESULT> answer = server->answerGetObject(0, static_cast<LPARAM>(OBJID_CLIENT));
        ASSERT_TRUE(answer.has_value());
        // Searches System32 only, so a file of the same name in the program's folder isn't picked
        // up.
        HMODULE oleacc = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        ASSERT_NE(oleacc, nullptr);
        using ObjectFromLresultFn = HRESULT(WINAPI*)(LRESULT, REFIID, WPARAM, void**);
        auto fromLresult =
            reinterpret_cast<ObjectFromLresultFn>(reinterpret_cast<void*>(GetProcAddress(oleacc, "ObjectFromLresult")));
        ASSERT_NE(fromLresult, nullptr);
        // Turns the LRESULT back into an interface pointer, with the same wparam, 0, that the
        // answer was made with. The reference received belongs to the test.
        ASSERT_TRUE(SUCCEEDED(fromLresult(*answer, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&object))));
    }
    // The order matters: the client's reference goes first, then the server, whose destructor
    // calls into COM and so must run before CoUninitialize. The window goes after the server that
    // was made for it.
    void TearDown() override {
        if (object) object->Release();
        server.reset();
        if (_window) DestroyWindow(_window);
        CoUninitialize();
    }

    std::unique_ptr<AccessibilityServer> server;
    IAccessible* object = nullptr;
    std::vector<std::uint64_t> actions;

private:
    HWND _window = nullptr;
};

TEST_F(AccessibilityServerTest, OnlyTheClientAreaIsAnswered) {
    EXPECT_FALSE(server->answerGetObject(0, static_cast<LPARAM>(OBJID_WINDOW)).has_value());
    EXPECT_FALSE(server->answerGetObject(0, static_cast<LPARAM>(OBJID_CARET)).has_value());
    // The id may come sign-extended to 64 bits or not.
    EXPECT_TRUE(server->answerGetObject(0, static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT))).has_value());
}

// Reads every property of the object and its three children against a table, then the selection,
// then ids that must be refused.
TEST_F(AccessibilityServerTest, ChildrenAnswerWithTheirNodes) {
    long count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    struct Case {
        long id;
        long role;
        long state;
        std::wstring name;
        std::wstring description;
        std::wstring action;
    };
    // States are compared whole, not bit by bit, so an extra flag fails as well. The object's own
    // name is the window's title.
    const Case cases[] = {
        {CHILDID_SELF, ROLE_SYSTEM_CLIENT, 0, L"Dorvanex", L"", L""},
        {1, ROLE_SYSTEM_PUSHBUTTON, 0, L"\u014A", L"eng majuscule", L"Taper"},
        {2, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_SELECTED, L"English", L"", L"Appuyer"},
        {3, ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY | STATE_SYSTEM_OFFSCREEN, L"Auteur", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("child " + std::to_string(c.id));
        VARIANT role, state;
        ASSERT_EQ(object->get_accRole(child(c.id), &role), S_OK);
        EXPECT_EQ(role.lVal, c.role);
        ASSERT_EQ(object->get_accState(child(c.id), &state), S_OK);
        EXPECT_EQ(state.lVal, c.state);
        BSTR name = nullptr, description = nullptr, action = nullptr;
        // The results aren't checked, since a property may be absent; the pointers start as null
        // and take() then gives an empty string.
        object->get_accName(child(c.id), &name);
        object->get_accDescription(child(c.id), &description);
        object->get_accDefaultAction(child(c.id), &action);
        EXPECT_EQ(take(name), c.name);
        EXPECT_EQ(take(description), c.description);
        EXPECT_EQ(take(action), c.action);
        IDispatch* element = nullptr;
        // S_FALSE with a null pointer says the child has no object of its own and is reached
        // through its parent with the child id.
        if (c.id != CHILDID_SELF) EXPECT_EQ(object->get_accChild(child(c.id), &element), S_FALSE) << "a simple element";
        EXPECT_EQ(element, nullptr);
    }
    VARIANT selection;
    ASSERT_EQ(object->get_accSelection(&selection), S_OK);
    // The language button is the only selected node, so the answer is a single child id and not a
    // list.
    EXPECT_EQ(selection.lVal, 2);

    // Ids that name nothing, or that are no number.
    BSTR name = nullptr;
    // With three nodes, 4 is the first id past the end; -1 lies below the range.
    EXPECT_EQ(object->get_accName(child(4), &name), E_INVALIDARG);
    EXPECT_EQ(object->get_accName(child(-1), &name), E_INVALIDARG);
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = nullptr;
    EXPECT_EQ(object->get_accName(text, &name), E_INVALIDARG);
    // The refused calls must leave the pointer untouched, so a caller has nothing to free.
    EXPECT_EQ(name, nullptr);
}

TEST_F(AccessibilityServerTest, LocationsHitTestsAndNavigationAreOnTheScreen) {
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(object->accLocation(&left, &top, &width, &height, child(1)), S_OK);
    // The key's bounds start at (10, 20) in the client area, which starts at (100, 50) on the
    // screen: 100 + 10 = 110 and 50 + 20 = 70. The size is unchanged.
    EXPECT_EQ((std::vector<long>{left, top, width, height}), (std::vector<long>{110, 70, 30, 40}));
    ASSERT_EQ(object->accLocation(&left, &top, &width, &height, child(CHILDID_SELF)), S_OK);
    EXPECT_EQ((std::vector<long>{left, top, width, height}), (std::vector<long>{100, 50, 200, 100}));

    // A point on the screen and the answer expected for it. For instance, (155, 75) is (55, 25) in
    // the client area, inside the language button, which spans 50 to 80 across and 20 to 60 down.
    struct Hit {
        long x, y;
        VARTYPE type;
        long child;
    };
    // The key, not the offscreen text in the same place; the language; the bare client; outside.
    for (const Hit& h : {Hit{115, 75, VT_I4, 1}, Hit{155, 75, VT_I4, 2}, Hit{290, 140, VT_I4, CHILDID_SELF},
                         Hit{90, 75, VT_EMPTY, 0}}) {
        SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
        VARIANT found;
        object->accHitTest(h.x, h.y, &found);
        EXPECT_EQ(found.vt, h.type);
        // The child id means something only for VT_I4; outside the window the answer is VT_EMPTY
        // and carries no value.
        if (h.type == VT_I4) EXPECT_EQ(found.lVal, h.child);
    }

    VARIANT end;
    ASSERT_EQ(object->accNavigate(NAVDIR_FIRSTCHILD, child(CHILDID_SELF), &end), S_OK);
    EXPECT_EQ(end.lVal, 1);
    ASSERT_EQ(object->accNavigate(NAVDIR_LASTCHILD, child(CHILDID_SELF), &end), S_OK);
    // The last child is the offscreen text: navigation counts it, although the hit test above
    // passes over it.
    EXPECT_EQ(end.lVal, 3);
    ASSERT_EQ(object->accNavigate(NAVDIR_NEXT, child(1), &end), S_OK);
    EXPECT_EQ(end.lVal, 2);
    // Navigation doesn't wrap round: past either end it answers S_FALSE, here with an empty
    // VARIANT.
    EXPECT_EQ(object->accNavigate(NAVDIR_NEXT, child(3), &end), S_FALSE);
    EXPECT_EQ(end.vt, VT_EMPTY);
    EXPECT_EQ(object->accNavigate(NAVDIR_PREVIOUS, child(1), &end), S_FALSE);
}

TEST_F(AccessibilityServerTest, DefaultActionsReachTheHandlerByNodeId) {
    EXPECT_EQ(object->accDoDefaultAction(child(1)), S_OK);
    EXPECT_EQ(object->accDoDefaultAction(child(2)), S_OK);
    EXPECT_EQ(object->accDoDefaultAction(child(3)), DISP_E_MEMBERNOTFOUND) << "a text has none";
    EXPECT_EQ(object->accDoDefaultAction(child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
    // Child ids 1 and 2 arrive as node ids 11 and 12, in the order of the calls, and the two
    // refused calls add nothing. The handler has already run when each call returns.
    EXPECT_EQ(actions, (std::vector<std::uint64_t>{11, 12}));
}

// Uses the object obtained in SetUp without asking for it again: a client's existing pointer must
// follow the new tree. Child 1, until now node 11, then stands for node 21.
TEST_F(AccessibilityServerTest, ANewTreeIsServedAtOnce) {
    auto tree = std::make_shared<runtime::AccessibilityTree>();
    tree->nodes = {node(21, runtime::AccessibleRole::button, "Fermer", PhysicalRect::fromOriginAndSize(0, 0, 5, 5))};
    server->present(tree);
    long count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    BSTR name = nullptr;
    object->get_accName(child(1), &name);
    EXPECT_EQ(take(name), L"Fermer");
}

TEST_F(AccessibilityServerTest, EveryCallIsRefusedOnceTheViewIsGone) {
    // Destroys the server while the test still holds its reference, as a client does that outlives
    // the view.
    server.reset();
    long count = 0, left = 0, top = 0, width = 0, height = 0;
    BSTR name = nullptr;
    VARIANT out;
    IDispatch* parent = nullptr;
    EXPECT_EQ(object->get_accChildCount(&count), RPC_E_DISCONNECTED);
    EXPECT_EQ(object->get_accName(child(1), &name), RPC_E_DISCONNECTED);
    EXPECT_EQ(object->get_accRole(child(CHILDID_SELF), &out), RPC_E_DISCONNECTED);
    EXPECT_EQ(object->accLocation(&left, &top, &width, &height, child(1)), RPC_E_DISCONNECTED);
    EXPECT_EQ(object->accHitTest(110, 60, &out), RPC_E_DISCONNECTED);
    EXPECT_EQ(object->accDoDefaultAction(child(1)), RPC_E_DISCONNECTED);
    EXPECT_EQ(object->get_accParent(&parent), RPC_E_DISCONNECTED);
    // The refused default action must not have reached the handler either.
    EXPECT_TRUE(actions.empty());
    // Ours is the last reference: the object goes with it.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
    // The reference is already given back; null keeps TearDown from releasing it a second time.
    object = nullptr;
}

}  // namespace
}  // namespace win32
