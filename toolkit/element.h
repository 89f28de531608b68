// The element tree: one element per widget on screen. A rebuild diffs the new widgets against the
// elements by type and position (or key): an element whose widget keeps type and key is updated in
// place and keeps its state; the others are unmounted (states disposed) and new ones created.
//
// Elements also carry the layout passes: layout(constraints) sets size, the parent sets each
// child's offset, paint emits draw operations, hitTest finds the elements under a point.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/widget.h"

namespace toolkit {

class DisplayList;
class Binding;
struct SemanticsNode;

class Element {
public:
    Element() = default;
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const Widget& widget() const { return *_widget; }
    const WidgetPtr& widgetPtr() const { return _widget; }
    Element* parent() const { return _parent; }
    int depth() const { return _depth; }
    bool mounted() const { return _mounted; }
    bool dirty() const { return _dirty; }

    // ---- tree ----
    // Creates the element for `widget` (not yet mounted).
    static std::unique_ptr<Element> inflate(const WidgetPtr& widget);
    static bool canUpdate(const Widget& oldWidget, const Widget& newWidget);

    virtual void mount(Element* parent);
    virtual void update(const WidgetPtr& newWidget);
    virtual void unmount();
    // Asks for rebuild() on the next frame (component elements rebuild; others re-sync children).
    void markNeedsBuild();
    void rebuildIfDirty();

    void visitChildren(const std::function<void(Element&)>& visitor) const;
    const std::vector<std::unique_ptr<Element>>& children() const { return _children; }

    // The nearest ancestor of type E (for Theme::of and the like), or nullptr.
    template <class E>
    E* findAncestor() const {
        for (Element* e = _parent; e; e = e->_parent)
            if (auto* found = dynamic_cast<E*>(e)) return found;
        return nullptr;
    }

    // ---- layout ----
    Size layout(const Constraints& constraints);
    Size size() const { return _size; }
    Offset offset() const { return _offset; }  // relative to the parent
    void setOffset(Offset offset) { _offset = offset; }
    Offset globalOffset() const;
    Rect globalRect() const { return Rect::fromOffsetSize(globalOffset(), _size); }

    // ---- paint and hit test ----
    // `origin` is this element's top-left corner in view coordinates.
    virtual void paint(DisplayList& list, Offset origin) const;
    // Adds the deepest hit elements first, then this one; `local` is relative to this element.
    virtual bool hitTest(std::vector<Element*>& path, Offset local);

    // ---- accessibility ----
    // Fills `node` (all but its rectangle) and returns true when this element is an accessibility
    // node; the collector then describes nothing under it.
    virtual bool describeSemantics(SemanticsNode& node) const;
    // Whether children are clipped to this element's rectangle (a scroll region).
    virtual bool clipsChildren() const { return false; }

protected:
    // Builds or re-syncs children from the current widget. The default takes widget().childWidgets().
    virtual void rebuild();
    // The default lays every child at (0, 0) with the same constraints and takes the largest size.
    virtual Size performLayout(const Constraints& constraints);
    void paintChildren(DisplayList& list, Offset origin) const;

    // Diffs `widgets` against the current children (keys first, then type and position).
    void updateChildren(const WidgetList& widgets);
    Element* child(std::size_t index) const { return _children[index].get(); }
    Element* firstChild() const { return _children.empty() ? nullptr : _children.front().get(); }

private:
    WidgetPtr _widget;
    Element* _parent = nullptr;
    std::vector<std::unique_ptr<Element>> _children;
    Size _size;
    Offset _offset;
    int _depth = 0;
    bool _mounted = false;
    bool _dirty = false;
};

// What build() receives: the element being built, for ancestor look-ups such as Theme::of.
using BuildContext = Element;

}  // namespace toolkit
