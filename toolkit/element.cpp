/*
 * Keeps a tree of elements in step with the widgets that describe it, and lays out, paints and
 * hit-tests that tree. Mounting, updating and dirty rebuilds lead to rebuild(), which by default
 * hands the current widget's children to updateChildren; that reuses, unmounts or inflates
 * elements and so works its way down the tree. Layout has to run before painting or hit testing,
 * since both rely on the sizes and offsets it stores.
 */
#include "toolkit/element.h"

#include <algorithm>
#include <typeinfo>

#include "toolkit/binding.h"
#include "toolkit/display_list.h"

namespace toolkit {

Element::~Element() = default;

std::unique_ptr<Element> Element::inflate(const WidgetPtr& widget) {
    std::unique_ptr<Element> element = widget->createElement();
    element->_widget = widget;
    return element;
}

bool Element::canUpdate(const Widget& oldWidget, const Widget& newWidget) {
    return typeid(oldWidget) == typeid(newWidget) && oldWidget.key == newWidget.key;
}

void Element::mount(Element* parent) {
    _parent = parent;
    _depth = parent ? parent->_depth + 1 : 0;
    // Set before rebuild(), because markNeedsBuild ignores an element that is not mounted.
    _mounted = true;
    rebuild();
}

void Element::update(const WidgetPtr& newWidget) {
    _widget = newWidget;
    // This rebuild covers a pending one: a later rebuildIfDirty finds the flag clear and returns.
    _dirty = false;
    rebuild();
}

void Element::unmount() {
    for (auto& c : _children) c->unmount();
    _mounted = false;
    _dirty = false;
    if (Binding::isInitialized()) Binding::instance().elementUnmounted(*this);
}

void Element::markNeedsBuild() {
    // Repeated calls before the rebuild reach the binding once.
    if (!_mounted || _dirty) return;
    _dirty = true;
    Binding::instance().markNeedsBuild(*this);
}

void Element::rebuildIfDirty() {
    if (!_dirty || !_mounted) return;
    // Cleared before rebuilding, so a mark made during rebuild() is queued again instead of being
    // lost.
    _dirty = false;
    rebuild();
}

void Element::rebuild() { updateChildren(_widget->childWidgets()); }

void Element::visitChildren(const std::function<void(Element&)>& visitor) const {
    for (const auto& c : _children) visitor(*c);
}

void Element::updateChildren(const WidgetList& widgets) {
    std::vector<std::unique_ptr<Element>> old = std::move(_children);
    _children.clear();
    // Each old element can be taken once, so a second widget with the same type and key has to
    // find another or get a new one.
    std::vector<bool> used(old.size(), false);
    // First pass: which old element each new widget takes over (keyed ones by key anywhere,
    // unkeyed ones by position).
    std::vector<int> match(widgets.size(), -1);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const WidgetPtr& w = widgets[i];
        if (!w) continue;
        if (!w->key.empty()) {
            for (std::size_t j = 0; j < old.size(); ++j) {
                if (!used[j] && canUpdate(old[j]->widget(), *w)) {
                    match[i] = static_cast<int>(j);
                    used[j] = true;
                    break;
                }
            }
        } else if (i < old.size() && !used[i] && canUpdate(old[i]->widget(), *w)) {
            match[i] = static_cast<int>(i);
            used[i] = true;
        }
    }
    // Leaving elements go first, so their states are disposed before new ones start.
    for (std::size_t j = 0; j < old.size(); ++j)
        if (!used[j]) old[j]->unmount();
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const WidgetPtr& w = widgets[i];
        if (!w) continue;
        if (match[i] >= 0) {
            std::unique_ptr<Element> e = std::move(old[static_cast<std::size_t>(match[i])]);
            // The very same widget object brings no new description, so the element is not updated
            // and the rebuild stops here.
            if (e->_widget != w) e->update(w);
            _children.push_back(std::move(e));
        } else {
            std::unique_ptr<Element> e = inflate(w);
            Element* raw = e.get();
            // Added to the list before mount(), so the tree already holds the element while it
            // builds its own children.
            _children.push_back(std::move(e));
            raw->mount(this);
        }
    }
}

Size Element::layout(const Constraints& constraints) {
    // Whatever performLayout asks for is brought within the constraints here, so overrides need
    // not clamp their result.
    _size = constraints.constrain(performLayout(constraints));
    return _size;
}

Size Element::performLayout(const Constraints& constraints) {
    Size largest = constraints.smallest();
    for (auto& c : _children) {
        const Size s = c->layout(constraints);
        c->setOffset({});
        largest.width = std::max(largest.width, s.width);
        largest.height = std::max(largest.height, s.height);
    }
    return largest;
}

Offset Element::globalOffset() const {
    Offset o = _offset;
    for (Element* e = _parent; e; e = e->_parent) o = o + e->_offset;
    return o;
}

void Element::paint(DisplayList& list, Offset origin) const { paintChildren(list, origin); }

void Element::paintChildren(DisplayList& list, Offset origin) const {
    for (const auto& c : _children) c->paint(list, origin + c->offset());
}

bool Element::describeSemantics(SemanticsNode&) const { return false; }

bool Element::hitTest(std::vector<Element*>& path, Offset local) {
    // A point outside this rectangle ends the search, so the part of a child that sticks out of
    // its parent is not hit.
    if (!Rect{0, 0, _size.width, _size.height}.contains(local)) return false;
    // Later children paint above earlier ones, so they are asked first.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it)
        if ((*it)->hitTest(path, local - (*it)->offset())) break;
    path.push_back(this);
    return true;
}

}  // namespace toolkit
