/*
 * Presents the window to ATK as an application holding one frame, whose children stand for the
 * nodes of the model's tree. The objects borrow the model and ask it when a client asks them; a
 * node finds its data by its index in the current tree, so changed texts, states and bounds need
 * no new objects. The frame is made first, then the application around it, then the nodes, which
 * setFrameChildren() hands to the frame. Before nodes are replaced they are marked defunct,
 * because clients may still hold them.
 */
#include "atspi/accessible_objects.h"

#include <vector>

// The GObject types behind the ATK objects. ATK's virtual functions are C function pointers set in
// the class initialisers; instance data that C++ owns is created in _init and freed in finalize.

namespace {

using atspi::AccessibleWindowModel;
using common::PhysicalRect;

// The standard action name assistive technology looks for; the localised one is the node's own.
constexpr char pressActionName[] = "click";

// ---- the node ----

struct DorvanexAccessibleNode {
    // Must stay the first member: GObject treats a pointer to this struct as a pointer to its
    // parent type. The same goes for the other instance and class structs here.
    AtkObject parent;
    // Borrowed, so the model has to outlive the object or at least its last use.
    AccessibleWindowModel* model;
    // Both the position in the tree's nodes and the position among the frame's children.
    std::size_t index;
    // Set by markNodeDefunct() and not cleared again; a new tree gets new objects.
    gboolean defunct;
};
struct DorvanexAccessibleNodeClass {
    AtkObjectClass parentClass;
};

void dorvanex_accessible_node_component_init(AtkComponentIface* iface);
void dorvanex_accessible_node_action_init(AtkActionIface* iface);

// The macro writes the get_type function and the parent_class pointer, and expects functions named
// after its second argument with _init and _class_init added.
G_DEFINE_TYPE_WITH_CODE(DorvanexAccessibleNode, dorvanex_accessible_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, dorvanex_accessible_node_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, dorvanex_accessible_node_action_init))

DorvanexAccessibleNode* asNode(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_CAST(object, dorvanex_accessible_node_get_type(), DorvanexAccessibleNode);
}

// The node this object stands for, or nullptr once it has gone.
const runtime::AccessibleNode* nodeOf(gpointer object) {
    DorvanexAccessibleNode* self = asNode(object);
    // The defunct test comes first, since a new tree may have a different node at the same index,
    // and an old object must not answer for it.
    if (self->defunct || self->model == nullptr) return nullptr;
    const auto& nodes = self->model->tree().nodes;
    // The tree can be shorter than the one the object was made for: with 6 nodes left, index 8
    // gives nullptr.
    return self->index < nodes.size() ? &nodes[self->index] : nullptr;
}

const gchar* nodeName(AtkObject* object) {
    const runtime::AccessibleNode* node = nodeOf(object);
    // The pointer leads into the model's tree, so it is good only as long as that tree is kept. A
    // node that has gone gives an empty string, not null.
    return node != nullptr ? node->name.c_str() : "";
}

const gchar* nodeDescription(AtkObject* object) {
    const runtime::AccessibleNode* node = nodeOf(object);
    return node != nullptr ? node->description.c_str() : "";
}

AtkRole nodeRole(AtkObject* object) {
    const runtime::AccessibleNode* node = nodeOf(object);
    if (node == nullptr) return ATK_ROLE_UNKNOWN;
    // Every role other than button is told as a label.
    return node->role == runtime::AccessibleRole::button ? ATK_ROLE_PUSH_BUTTON : ATK_ROLE_LABEL;
}

// Reads the stored index without nodeOf(), so an object that has gone still tells its old
// position.
gint nodeIndexInParent(AtkObject* object) { return static_cast<gint>(asNode(object)->index); }

AtkStateSet* nodeStates(AtkObject* object) {
    AtkStateSet* states = atk_state_set_new();
    const runtime::AccessibleNode* node = nodeOf(object);
    if (node == nullptr) {
        // A node that has gone reports this state alone; enabled or visible would contradict it.
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    atk_state_set_add_state(states, ATK_STATE_ENABLED);
    atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    // An offscreen node stays VISIBLE but loses SHOWING, the state the bridge also announces when
    // a node is restated.
    if (!node->offscreen) atk_state_set_add_state(states, ATK_STATE_SHOWING);
    if (node->role == runtime::AccessibleRole::staticText) atk_state_set_add_state(states, ATK_STATE_READ_ONLY);
    if (node->selectable) atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
    if (node->selected) atk_state_set_add_state(states, ATK_STATE_SELECTED);
    return states;
}

// The outputs are zeroed first, so a node that has gone yields an empty rectangle rather than
// unset values.
void nodeExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordType) {
    *x = *y = *width = *height = 0;
    const runtime::AccessibleNode* node = nodeOf(component);
    if (node == nullptr) return;
    // For a view at (100, 600) on the screen, a node at (40, 10) is reported at (140, 610). Any
    // coordinate type other than ATK_XY_SCREEN is answered relative to the top-level window.
    const AccessibleWindowModel& model = *asNode(component)->model;
    // The tree is in the view's pixels; screen and window coordinates add where the view is.
    const PhysicalRect origin = coordType == ATK_XY_SCREEN ? model.viewOnScreen() : model.viewInTopLevel();
    *x = origin.left + node->bounds.left;
    *y = origin.top + node->bounds.top;
    *width = node->bounds.width();
    *height = node->bounds.height();
}

gboolean nodeDoAction(AtkAction* action, gint index) {
    const runtime::AccessibleNode* node = nodeOf(action);
    // A node has one action at most, at index 0, and only when its default action has a text.
    if (node == nullptr || node->defaultAction.empty() || index != 0) return FALSE;
    // The node's id is passed on, not its index. TRUE tells the client that the press was handed
    // over; no outcome is read back.
    asNode(action)->model->press(node->id);
    return TRUE;
}

gint nodeActionCount(AtkAction* action) {
    const runtime::AccessibleNode* node = nodeOf(action);
    return node != nullptr && !node->defaultAction.empty() ? 1 : 0;
}

const gchar* nodeActionName(AtkAction* action, gint index) {
    // The count is 0 for a node that has gone, so it gets nullptr here like an index out of range.
    return nodeActionCount(action) == 1 && index == 0 ? pressActionName : nullptr;
}

const gchar* nodeActionLocalizedName(AtkAction* action, gint index) {
    const runtime::AccessibleNode* node = nodeOf(action);
    return node != nullptr && !node->defaultAction.empty() && index == 0 ? node->defaultAction.c_str() : nullptr;
}

void dorvanex_accessible_node_init(DorvanexAccessibleNode* self) {
    // Runs inside g_object_new(), before newNodeObject() sets the model. Until then nodeOf()
    // returns nullptr and the object answers as a defunct one.
    self->model = nullptr;
    self->index = 0;
    self->defunct = FALSE;
}

void dorvanex_accessible_node_class_init(DorvanexAccessibleNodeClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    // Only these slots are replaced. The parent keeps ATK's own handling, which is why
    // newNodeObject() sets it with atk_object_set_parent().
    atk->get_name = nodeName;
    atk->get_description = nodeDescription;
    atk->get_role = nodeRole;
    atk->get_index_in_parent = nodeIndexInParent;
    atk->ref_state_set = nodeStates;
}

void dorvanex_accessible_node_component_init(AtkComponentIface* iface) { iface->get_extents = nodeExtents; }

void dorvanex_accessible_node_action_init(AtkActionIface* iface) {
    iface->do_action = nodeDoAction;
    iface->get_n_actions = nodeActionCount;
    iface->get_name = nodeActionName;
    iface->get_localized_name = nodeActionLocalizedName;
    // The description slot has the same signature, so the localised name serves for both.
    iface->get_description = nodeActionLocalizedName;
}

// ---- the frame ----

struct DorvanexAccessibleFrame {
    AtkObject parent;
    AccessibleWindowModel* model;
    std::vector<AtkObject*>* children;  // each holds a reference
    std::string* title;                 // kept so that get_name's pointer stays valid
};
struct DorvanexAccessibleFrameClass {
    AtkObjectClass parentClass;
};

void dorvanex_accessible_frame_component_init(AtkComponentIface* iface);

G_DEFINE_TYPE_WITH_CODE(DorvanexAccessibleFrame, dorvanex_accessible_frame, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, dorvanex_accessible_frame_component_init))

DorvanexAccessibleFrame* asFrame(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_CAST(object, dorvanex_accessible_frame_get_type(), DorvanexAccessibleFrame);
}

const gchar* frameName(AtkObject* object) {
    // The title is asked for on each call, so a changed one is picked up. The returned pointer
    // holds until the next call rewrites the string.
    DorvanexAccessibleFrame* self = asFrame(object);
    *self->title = self->model->title();
    return self->title->c_str();
}

gint frameChildCount(AtkObject* object) { return static_cast<gint>(asFrame(object)->children->size()); }

AtkObject* frameChild(AtkObject* object, gint index) {
    const std::vector<AtkObject*>& children = *asFrame(object)->children;
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
    // ATK's ref_child gives the caller a reference of its own to release, so the frame's reference
    // is not handed out.
    return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(index)]));
}

// The application has just this one frame.
gint frameIndexInParent(AtkObject*) { return 0; }

AtkStateSet* frameStates(AtkObject*) {
    AtkStateSet* states = atk_state_set_new();
    for (AtkStateType state : {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SHOWING}) {
        atk_state_set_add_state(states, state);
    }
    return states;
}

void frameExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordType) {
    // In window coordinates the frame is its own origin: a window at (300, 200) sized 800 by 600
    // reports (0, 0) with the same size, and (300, 200) only for the screen.
    const PhysicalRect rect = asFrame(component)->model->topLevelOnScreen();
    const bool screen = coordType == ATK_XY_SCREEN;
    *x = screen ? rect.left : 0;
    *y = screen ? rect.top : 0;
    *width = rect.width();
    *height = rect.height();
}

AtkObject* frameChildAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType coordType) {
    DorvanexAccessibleFrame* self = asFrame(component);
    // The point is moved into the view's pixels, the reverse of nodeExtents(): with the view at
    // (100, 600) on the screen, (150, 620) is looked up as (50, 20).
    const PhysicalRect origin = coordType == ATK_XY_SCREEN ? self->model->viewOnScreen()
                                                           : self->model->viewInTopLevel();
    const auto& nodes = self->model->tree().nodes;
    // Both limits are needed, because the model may already hold a longer tree than the children
    // were made for. Where nodes overlap, the first in tree order wins.
    for (std::size_t i = 0; i < nodes.size() && i < self->children->size(); ++i) {
        if (!nodes[i].offscreen && nodes[i].bounds.contains(x - origin.left, y - origin.top)) {
            return ATK_OBJECT(g_object_ref((*self->children)[i]));
        }
    }
    return nullptr;
}

void frameFinalize(GObject* object) {
    DorvanexAccessibleFrame* self = asFrame(object);
    // The vector holds plain pointers, so deleting it would not release the references.
    for (AtkObject* child : *self->children) g_object_unref(child);
    delete self->children;
    delete self->title;
    // The parent's finalize goes last; the object must not be used after it.
    G_OBJECT_CLASS(dorvanex_accessible_frame_parent_class)->finalize(object);
}

void dorvanex_accessible_frame_init(DorvanexAccessibleFrame* self) {
    self->model = nullptr;
    // GObject hands out zeroed memory and runs no C++ constructors, so the vector and the string
    // cannot be direct members and are made here.
    self->children = new std::vector<AtkObject*>();
    self->title = new std::string();
}

void dorvanex_accessible_frame_class_init(DorvanexAccessibleFrameClass* klass) {
    // Finalize belongs to GObjectClass, the base of AtkObjectClass, hence the other cast.
    G_OBJECT_CLASS(klass)->finalize = frameFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = frameName;
    atk->get_n_children = frameChildCount;
    atk->ref_child = frameChild;
    atk->get_index_in_parent = frameIndexInParent;
    atk->ref_state_set = frameStates;
}

void dorvanex_accessible_frame_component_init(AtkComponentIface* iface) {
    iface->get_extents = frameExtents;
    iface->ref_accessible_at_point = frameChildAtPoint;
}

// ---- the application ----

struct DorvanexAccessibleApplication {
    AtkObject parent;
    AccessibleWindowModel* model;
    AtkObject* frame;  // holds a reference
    std::string* title;
};
struct DorvanexAccessibleApplicationClass {
    AtkObjectClass parentClass;
};

G_DEFINE_TYPE(DorvanexAccessibleApplication, dorvanex_accessible_application, ATK_TYPE_OBJECT)

DorvanexAccessibleApplication* asApplication(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_CAST(object, dorvanex_accessible_application_get_type(),
                                      DorvanexAccessibleApplication);
}

const gchar* applicationName(AtkObject* object) {
    DorvanexAccessibleApplication* self = asApplication(object);
    *self->title = self->model->title();
    return self->title->c_str();
}

// The frame is null only until newApplicationObject() has set it.
gint applicationChildCount(AtkObject* object) { return asApplication(object)->frame != nullptr ? 1 : 0; }

AtkObject* applicationChild(AtkObject* object, gint index) {
    DorvanexAccessibleApplication* self = asApplication(object);
    return index == 0 && self->frame != nullptr ? ATK_OBJECT(g_object_ref(self->frame)) : nullptr;
}

void applicationFinalize(GObject* object) {
    DorvanexAccessibleApplication* self = asApplication(object);
    // Gives back the reference taken in newApplicationObject().
    if (self->frame != nullptr) g_object_unref(self->frame);
    delete self->title;
    G_OBJECT_CLASS(dorvanex_accessible_application_parent_class)->finalize(object);
}

void dorvanex_accessible_application_init(DorvanexAccessibleApplication* self) {
    self->model = nullptr;
    self->frame = nullptr;
    self->title = new std::string();
}

void dorvanex_accessible_application_class_init(DorvanexAccessibleApplicationClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = applicationFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = applicationName;
    atk->get_n_children = applicationChildCount;
    atk->ref_child = applicationChild;
}

}  // namespace

namespace atspi {

AtkObject* newApplicationObject(AccessibleWindowModel& model, AtkObject* frame) {
    auto* self =
        static_cast<DorvanexAccessibleApplication*>(g_object_new(dorvanex_accessible_application_get_type(), nullptr));
    self->model = &model;
    // The application takes its own reference; the caller keeps the one it had and still has to
    // release it.
    self->frame = ATK_OBJECT(g_object_ref(frame));
    AtkObject* object = ATK_OBJECT(self);
    atk_object_set_role(object, ATK_ROLE_APPLICATION);
    // The link upwards, by which a client gets from the frame to the application. The reference
    // above is the link downwards.
    atk_object_set_parent(frame, object);
    return object;
}

AtkObject* newFrameObject(AccessibleWindowModel& model) {
    auto* self = static_cast<DorvanexAccessibleFrame*>(g_object_new(dorvanex_accessible_frame_get_type(), nullptr));
    self->model = &model;
    AtkObject* object = ATK_OBJECT(self);
    atk_object_set_role(object, ATK_ROLE_FRAME);
    // The caller owns the reference this returns.
    return object;
}

AtkObject* newNodeObject(AccessibleWindowModel& model, AtkObject* frame, std::size_t index) {
    auto* self = static_cast<DorvanexAccessibleNode*>(g_object_new(dorvanex_accessible_node_get_type(), nullptr));
    self->model = &model;
    // Has to equal the object's place in the array given to setFrameChildren(); otherwise
    // frameChild() and nodeIndexInParent() would disagree.
    self->index = index;
    AtkObject* object = ATK_OBJECT(self);
    // No role is set, unlike for the frame and the application, since nodeRole() takes it from the
    // tree.
    atk_object_set_parent(object, frame);
    return object;
}

void setFrameChildren(AtkObject* frame, AtkObject* const* children, std::size_t count) {
    std::vector<AtkObject*>& kept = *asFrame(frame)->children;
    // The old list is set aside and released last. A child in both lists with a single reference
    // goes from 1 to 2 and back to 1, where releasing first would destroy it.
    std::vector<AtkObject*> previous = std::move(kept);
    kept.assign(children, children + count);
    // The frame adds its own references, so the caller keeps those it passed in.
    for (AtkObject* child : kept) g_object_ref(child);
    for (AtkObject* child : previous) g_object_unref(child);
}

// From here on the object has an empty name, no actions and the DEFUNCT state. Clients are not
// told by this; the bridge sends the state change itself.
void markNodeDefunct(AtkObject* node) { asNode(node)->defunct = TRUE; }

}  // namespace atspi
