/*
 * Lays out in one pass: the child is measured first, that size and the constraints settle the
 * element's own size, and the alignment then turns both sizes into the child's offset.
 */
#include "toolkit/align.h"

#include "toolkit/element.h"

namespace toolkit {

namespace {
class AlignElement final : public Element {
protected:
    Size performLayout(const Constraints& c) override {
        const Alignment a = static_cast<const Align&>(widget()).alignment;
        Element* content = firstChild();
        const Size childSize = content ? content->layout(c.loosen()) : Size{};
        // Each axis is decided on its own: with a maximum width of 200, an unbounded height and a
        // 50 by 20 child, this asks for 200 by 20.
        const Size size = c.constrain({c.hasBoundedWidth() ? c.maxWidth : childSize.width,
                                       c.hasBoundedHeight() ? c.maxHeight : childSize.height});
        if (content) content->setOffset(a.place(size, childSize));
        return size;
    }
};
}  // namespace

Align::Align(Alignment alignment, WidgetPtr child) : alignment(alignment), child(std::move(child)) {}
std::unique_ptr<Element> Align::createElement() const { return std::make_unique<AlignElement>(); }
WidgetList Align::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr align(Alignment alignment, WidgetPtr child) {
    return std::make_shared<const Align>(alignment, std::move(child));
}
WidgetPtr center(WidgetPtr child) { return align(Alignment::center(), std::move(child)); }

}  // namespace toolkit
