/*
 * Paints a child through an opacity layer, and skips the layer when the value makes it needless.
 * Only painting is overridden here, so a fully transparent child is still laid out.
 */
#include "toolkit/opacity.h"

#include "toolkit/display_list.h"
#include "toolkit/element.h"

namespace toolkit {

namespace {
class OpacityElement final : public Element {
public:
    void paint(DisplayList& list, Offset origin) const override {
        const double value = static_cast<const Opacity&>(widget()).opacity;
        if (value <= 0) return;  // nothing of it would show
        if (value >= 1) return paintChildren(list, origin);
        // The push and pop must enclose exactly the children, or the opacity would spill onto
        // whatever is painted next.
        list.pushOpacity(value);
        paintChildren(list, origin);
        list.popOpacity();
    }
};
}  // namespace

Opacity::Opacity(double opacity, WidgetPtr child) : opacity(opacity), child(std::move(child)) {}
std::unique_ptr<Element> Opacity::createElement() const { return std::make_unique<OpacityElement>(); }
WidgetList Opacity::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr opacity(double value, WidgetPtr child) { return std::make_shared<const Opacity>(value, std::move(child)); }

}  // namespace toolkit
