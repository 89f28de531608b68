/*
 * Lays out and paints the element behind a box. Layout turns the fixed sizes into constraints,
 * takes the padding off, lays out the child, then settles the final size and places the child
 * inside the padding. Painting uses the size and offsets that layout left behind, so layout has to
 * come first.
 */
#include "toolkit/box.h"

#include "toolkit/box_element.h"
#include "toolkit/display_list.h"

namespace toolkit {

const BoxStyle& BoxElement::layoutStyle() const { return static_cast<const Box&>(widget()).style; }

Size BoxElement::performLayout(const Constraints& c) {
    const BoxStyle& s = layoutStyle();
    // A set width is passed as both minimum and maximum, so 28 becomes the range 28..28; an unset
    // one passes on the bounds of `c`.
    const Constraints box = c.enforce({s.width.value_or(c.minWidth), s.width.value_or(c.maxWidth),
                                       s.height.value_or(c.minHeight), s.height.value_or(c.maxHeight)});
    Element* content = firstChild();
    const EdgeInsets& p = s.padding;
    if (!content) {
        // An empty box fills what it may (like a coloured area), or shrinks on an unbounded axis.
        return box.constrain({box.hasBoundedWidth() ? box.maxWidth : p.horizontal(),
                              box.hasBoundedHeight() ? box.maxHeight : p.vertical()});
    }
    Constraints inner = box.deflate(p);
    // Loosening lets the child be smaller than the box, which leaves the alignment some room to
    // place it in.
    if (s.alignment) inner = inner.loosen();
    const Size childSize = content->layout(inner);
    Size size{childSize.width + p.horizontal(), childSize.height + p.vertical()};
    if (s.alignment) {
        if (box.hasBoundedWidth()) size.width = box.maxWidth;
        if (box.hasBoundedHeight()) size.height = box.maxHeight;
    }
    size = box.constrain(size);
    // Padding can exceed the constrained size: width 28 with 40 of horizontal padding gives -12,
    // which is held at 0.
    const Size innerSize{std::max(0.0, size.width - p.horizontal()), std::max(0.0, size.height - p.vertical())};
    const Offset place = s.alignment ? s.alignment->place(innerSize, childSize) : Offset{};
    content->setOffset({p.left + place.x, p.top + place.y});
    return size;
}

void BoxElement::paint(DisplayList& list, Offset origin) const {
    list.addBox(Rect::fromOffsetSize(origin, size()), paintedStyle());
    paintChildren(list, origin);
}

Box::Box(BoxStyle style, WidgetPtr child) : style(std::move(style)), child(std::move(child)) {}
std::unique_ptr<Element> Box::createElement() const { return std::make_unique<BoxElement>(); }
WidgetList Box::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr box(BoxStyle style, WidgetPtr child) {
    return std::make_shared<const Box>(std::move(style), std::move(child));
}

}  // namespace toolkit
