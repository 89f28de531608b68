#include "atspi/accessibility_bridge.h"

#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "atspi/accessible_objects.h"
#include "atspi/accessible_window_model.h"
#include "x11/xcb_reply.h"

namespace atspi {
namespace {

// ATK asks the toolkit for its root through these class functions; there is one root per process.
AtkObject* gRoot = nullptr;
std::atomic<bool> gStarted{false};

AtkObject* rootObject() { return gRoot; }
const gchar* toolkitName() { return "Dorvanex"; }
const gchar* toolkitVersion() { return "1.0"; }

void installToolkit() {
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = rootObject;
    util->get_toolkit_name = toolkitName;
    util->get_toolkit_version = toolkitVersion;
}

bool bridgeTurnedOff() {
    const char* value = std::getenv("NO_AT_BRIDGE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

bool environmentNames(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Where ATK's bridge looks for the accessibility bus: its address in the environment, on the
// root window, or through the session bus. Without any of them the bridge would have D-Bus
// launch a session bus of its own for this one program: there is no screen reader to hear it.
bool accessibilityBusReachable(xcb_connection_t* connection) {
    if (environmentNames("AT_SPI_BUS_ADDRESS") || environmentNames("DBUS_SESSION_BUS_ADDRESS")) return true;
    if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir != nullptr && *runtimeDir != '\0') {
        const std::string socket = std::string(runtimeDir) + "/bus";
        if (access(socket.c_str(), F_OK) == 0) return true;
    }
    const char name[] = "AT_SPI_BUS";
    const auto atom = x11::takeReply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto reply = x11::takeReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

}  // namespace

struct Served {
    AccessibleWindowModel model;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    AtkObject* application = nullptr;
    AtkObject* frame = nullptr;
    std::vector<AtkObject*> nodes;
    bool stopping = false;

    Served(xcb_connection_t* connection, xcb_window_t view, xcb_window_t topLevel, AccessibilityBridge::Press press)
        : model(connection, view, topLevel, std::move(press)) {}

    void apply(std::shared_ptr<const runtime::AccessibilityTree> tree);
    void replaceChildren();
};

void Served::replaceChildren() {
    // Clients drop the old children and fetch the new ones: remove, then add, as toolkits do.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        markNodeDefunct(nodes[i]);
        atk_object_notify_state_change(nodes[i], ATK_STATE_DEFUNCT, TRUE);
        g_signal_emit_by_name(frame, "children-changed::remove", static_cast<guint>(i), nodes[i]);
    }
    for (AtkObject* node : nodes) g_object_unref(node);
    nodes.clear();
    const std::size_t count = model.tree().nodes.size();
    for (std::size_t i = 0; i < count; ++i) nodes.push_back(newNodeObject(model, frame, i));
    setFrameChildren(frame, nodes.data(), nodes.size());
    for (std::size_t i = 0; i < count; ++i) {
        g_signal_emit_by_name(frame, "children-changed::add", static_cast<guint>(i), nodes[i]);
    }
}

void Served::apply(std::shared_ptr<const runtime::AccessibilityTree> tree) {
    if (stopping || tree == nullptr) return;
    const runtime::AccessibilityTree& before = model.tree();
    const runtime::AccessibilityChanges changes = runtime::compareAccessibilityTrees(before, *tree);
    const bool sameCount = before.nodes.size() == tree->nodes.size() && tree->nodes.size() == nodes.size();
    model.setTree(std::move(tree));
    if (changes.reordered || !sameCount) {
        replaceChildren();
        return;
    }
    for (std::size_t i : changes.renamed) {
        g_object_notify(G_OBJECT(nodes[i]), "accessible-name");
        g_object_notify(G_OBJECT(nodes[i]), "accessible-description");
    }
    for (std::size_t i : changes.restated) {
        const runtime::AccessibleNode& node = model.tree().nodes[i];
        atk_object_notify_state_change(nodes[i], ATK_STATE_SELECTED, node.selected);
        atk_object_notify_state_change(nodes[i], ATK_STATE_SHOWING, !node.offscreen);
    }
    for (std::size_t i : changes.moved) {
        const common::PhysicalRect& b = model.tree().nodes[i].bounds;
        AtkRectangle rect{b.left, b.top, b.width(), b.height()};
        g_signal_emit_by_name(nodes[i], "bounds-changed", &rect);
    }
}

// The bridge that serves: its GLib thread and what that thread alone touches.
class ServedBridge final : public AccessibilityBridge {
public:
    ~ServedBridge() override;
    void present(std::shared_ptr<const runtime::AccessibilityTree> tree) override;

    std::unique_ptr<Served> _served;  // touched on the bridge's thread only, after start
    std::thread _thread;
};

std::unique_ptr<AccessibilityBridge> AccessibilityBridge::start(xcb_connection_t* connection, xcb_window_t view,
                                                                xcb_window_t topLevel, Press press, Log log) {
    // Turned off as for every toolkit, or no bus to join: nothing to say, as GTK and Qt say nothing.
    if (bridgeTurnedOff() || !accessibilityBusReachable(connection)) return nullptr;
    if (gStarted.exchange(true)) return nullptr;
    auto bridge = std::make_unique<ServedBridge>();
    bridge->_served = std::make_unique<Served>(connection, view, topLevel, std::move(press));
    Served* served = bridge->_served.get();
    // The bridge's D-Bus connection dispatches on GLib's default context: this thread owns it.
    served->context = g_main_context_default();
    served->loop = g_main_loop_new(served->context, FALSE);
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    bridge->_thread = std::thread([served, log = std::move(log), ready = std::move(ready)]() mutable {
        g_main_context_acquire(served->context);
        // From here on a tree handed over waits on this thread's loop; joining the bus may take
        // a while, and the keyboard does not wait for it.
        ready.set_value();
        installToolkit();
        served->frame = newFrameObject(served->model);
        served->application = newApplicationObject(served->model, served->frame);
        gRoot = served->application;
        const bool onBus = atk_bridge_adaptor_init(nullptr, nullptr) == 0;
        if (!onBus) {
            log("accessibility: no accessibility bus to serve the keyboard on (is at-spi2-core running?)");
        } else {
            g_main_loop_run(served->loop);
            atk_bridge_adaptor_cleanup();
        }
        // Trees handed over meanwhile are dropped unapplied.
        served->stopping = true;
        while (g_main_context_iteration(served->context, FALSE)) {
        }
        for (AtkObject* node : served->nodes) g_object_unref(node);
        served->nodes.clear();
        gRoot = nullptr;
        g_object_unref(served->application);
        g_object_unref(served->frame);
        g_main_context_release(served->context);
    });
    started.wait();
    return bridge;
}

ServedBridge::~ServedBridge() {
    if (_served != nullptr) {
        GMainLoop* loop = _served->loop;
        g_main_context_invoke(
            _served->context,
            [](gpointer data) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(data));
                return G_SOURCE_REMOVE;
            },
            loop);
    }
    if (_thread.joinable()) _thread.join();
    if (_served != nullptr) g_main_loop_unref(_served->loop);
}

void ServedBridge::present(std::shared_ptr<const runtime::AccessibilityTree> tree) {
    struct Handover {
        Served* served;
        std::shared_ptr<const runtime::AccessibilityTree> tree;
    };
    g_main_context_invoke_full(
        _served->context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* handover = static_cast<Handover*>(data);
            handover->served->apply(std::move(handover->tree));
            return G_SOURCE_REMOVE;
        },
        new Handover{_served.get(), std::move(tree)}, [](gpointer data) { delete static_cast<Handover*>(data); });
}

}  // namespace atspi
