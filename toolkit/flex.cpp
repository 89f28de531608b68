#include "toolkit/flex.h"

#include <algorithm>

#include "toolkit/element.h"

namespace toolkit {

namespace {

class ExpandedElement final : public Element {};

class FlexElement final : public Element {
protected:
    Size performLayout(const Constraints& c) override {
        const auto& w = static_cast<const Flex&>(widget());
        const bool horizontal = w.direction == Axis::horizontal;
        const double maxMain = horizontal ? c.maxWidth : c.maxHeight;
        const double maxCross = horizontal ? c.maxHeight : c.maxWidth;
        const bool mainBounded = maxMain < infinity;
        const bool stretch = w.options.crossAxisAlignment == CrossAxisAlignment::stretch && maxCross < infinity;

        auto childConstraints = [&](double minMain, double maxMainChild) {
            const double minCross = stretch ? maxCross : 0;
            return horizontal ? Constraints{minMain, maxMainChild, minCross, maxCross}
                              : Constraints{minCross, maxCross, minMain, maxMainChild};
        };
        auto mainOf = [horizontal](Size s) { return horizontal ? s.width : s.height; };
        auto crossOf = [horizontal](Size s) { return horizontal ? s.height : s.width; };

        // Fixed children first, with unbounded main axis; then the flexible ones share what is left.
        int totalFlex = 0;
        double allocated = 0;
        double crossSize = 0;
        const std::size_t n = children().size();
        for (std::size_t i = 0; i < n; ++i) {
            Element* e = child(i);
            if (const auto* x = dynamic_cast<const Expanded*>(&e->widget())) {
                totalFlex += std::max(0, x->flex);
                continue;
            }
            const Size s = e->layout(childConstraints(0, infinity));
            allocated += mainOf(s);
            crossSize = std::max(crossSize, crossOf(s));
        }
        const double free = mainBounded ? std::max(0.0, maxMain - allocated) : 0;
        const double perFlex = totalFlex > 0 ? free / totalFlex : 0;
        for (std::size_t i = 0; i < n; ++i) {
            Element* e = child(i);
            const auto* x = dynamic_cast<const Expanded*>(&e->widget());
            if (!x) continue;
            const double extent = perFlex * std::max(0, x->flex);
            const Size s = e->layout(childConstraints(extent, extent));
            allocated += mainOf(s);
            crossSize = std::max(crossSize, crossOf(s));
        }

        double mainSize = (w.options.mainAxisSize == MainAxisSize::max && mainBounded) ? maxMain : allocated;
        mainSize = horizontal ? c.constrainWidth(mainSize) : c.constrainHeight(mainSize);
        if (stretch) crossSize = maxCross;
        crossSize = horizontal ? c.constrainHeight(crossSize) : c.constrainWidth(crossSize);

        const double remaining = std::max(0.0, mainSize - allocated);
        double leading = 0;
        double between = 0;
        switch (w.options.mainAxisAlignment) {
            case MainAxisAlignment::start:
                break;
            case MainAxisAlignment::end:
                leading = remaining;
                break;
            case MainAxisAlignment::center:
                leading = remaining / 2;
                break;
            case MainAxisAlignment::spaceBetween:
                between = n > 1 ? remaining / static_cast<double>(n - 1) : 0;
                break;
            case MainAxisAlignment::spaceAround:
                between = n > 0 ? remaining / static_cast<double>(n) : 0;
                leading = between / 2;
                break;
            case MainAxisAlignment::spaceEvenly:
                between = remaining / static_cast<double>(n + 1);
                leading = between;
                break;
        }

        double position = leading;
        for (std::size_t i = 0; i < n; ++i) {
            Element* e = child(i);
            const Size s = e->size();
            double cross = 0;
            switch (w.options.crossAxisAlignment) {
                case CrossAxisAlignment::start:
                case CrossAxisAlignment::stretch:
                    break;
                case CrossAxisAlignment::end:
                    cross = crossSize - crossOf(s);
                    break;
                case CrossAxisAlignment::center:
                    cross = (crossSize - crossOf(s)) / 2;
                    break;
            }
            e->setOffset(horizontal ? Offset{position, cross} : Offset{cross, position});
            position += mainOf(s) + between;
        }
        return horizontal ? Size{mainSize, crossSize} : Size{crossSize, mainSize};
    }
};

}  // namespace

Flex::Flex(Axis direction, FlexOptions options, WidgetList children)
    : Widget(options.key), direction(direction), options(std::move(options)), children(std::move(children)) {}

std::unique_ptr<Element> Flex::createElement() const { return std::make_unique<FlexElement>(); }

Expanded::Expanded(int flex, WidgetPtr child) : flex(flex), child(std::move(child)) {}

std::unique_ptr<Element> Expanded::createElement() const { return std::make_unique<ExpandedElement>(); }

WidgetList Expanded::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr row(WidgetList children) { return row({}, std::move(children)); }
WidgetPtr row(FlexOptions options, WidgetList children) {
    return std::make_shared<const Flex>(Axis::horizontal, std::move(options), std::move(children));
}
WidgetPtr column(WidgetList children) { return column({}, std::move(children)); }
WidgetPtr column(FlexOptions options, WidgetList children) {
    return std::make_shared<const Flex>(Axis::vertical, std::move(options), std::move(children));
}
WidgetPtr expanded(WidgetPtr child, int flex) { return std::make_shared<const Expanded>(flex, std::move(child)); }

}  // namespace toolkit
