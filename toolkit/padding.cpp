/*
 * Lays out one child inside margins: the constraints shrink by the insets on the way down, and the
 * child's size grows by them on the way up.
 */
#include "toolkit/padding.h"

#include "toolkit/element.h"

namespace toolkit {

namespace {
class PaddingElement final : public Element {
protected:
    Size performLayout(const Constraints& c) override {
        const EdgeInsets& p = static_cast<const Padding&>(widget()).insets;
        Element* content = firstChild();
        // Without a child the insets alone give the size, held within the constraints.
        if (!content) return c.constrain({p.horizontal(), p.vertical()});
        const Size s = content->layout(c.deflate(p));
        // With insets 1, 2, 3, 4 a 20 by 10 child sits at (1, 2) in a 24 by 16 result.
        content->setOffset({p.left, p.top});
        return {s.width + p.horizontal(), s.height + p.vertical()};
    }
};
}  // namespace

Padding::Padding(EdgeInsets insets, WidgetPtr child) : insets(insets), child(std::move(child)) {}
std::unique_ptr<Element> Padding::createElement() const { return std::make_unique<PaddingElement>(); }
WidgetList Padding::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr padding(EdgeInsets insets, WidgetPtr child) {
    return std::make_shared<const Padding>(insets, std::move(child));
}

}  // namespace toolkit
