/*
 * Lays out children over one another in two passes: the first finds the common size, the second
 * places each child in it. Children of 100 by 20 and 40 by 60 ask for 100 by 60.
 */
#include "toolkit/stack.h"

#include <algorithm>

#include "toolkit/element.h"

namespace toolkit {

namespace {
class StackElement final : public Element {
protected:
    Size performLayout(const Constraints& c) override {
        const Alignment a = static_cast<const Stack&>(widget()).alignment;
        Size largest = c.smallest();
        for (const auto& e : children()) {
            // Loosened constraints drop the minimum, so a small child need not fill the stack.
            const Size s = e->layout(c.loosen());
            largest = {std::max(largest.width, s.width), std::max(largest.height, s.height)};
        }
        const Size size = c.constrain(largest);
        // Placing has to wait until every child has been measured.
        for (const auto& e : children()) e->setOffset(a.place(size, e->size()));
        return size;
    }
};
}  // namespace

Stack::Stack(Alignment alignment, WidgetList children) : alignment(alignment), children(std::move(children)) {}
std::unique_ptr<Element> Stack::createElement() const { return std::make_unique<StackElement>(); }

WidgetPtr stack(WidgetList children, Alignment alignment) {
    return std::make_shared<const Stack>(alignment, std::move(children));
}

}  // namespace toolkit
