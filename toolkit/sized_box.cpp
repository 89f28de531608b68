/*
 * Turns the optional width and height into constraints for the child and takes the child's size as
 * its own.
 */
#include "toolkit/sized_box.h"

#include "toolkit/element.h"

namespace toolkit {

namespace {
class SizedBoxElement final : public Element {
protected:
    Size performLayout(const Constraints& c) override {
        const auto& w = static_cast<const SizedBox&>(widget());
        // A set side becomes both minimum and maximum, an unset one keeps the parent's range.
        // Width 80 with no height under 0 to 200 by 0 to 100 gives 80 to 80 by 0 to 100.
        const Constraints inner = c.enforce({w.width.value_or(c.minWidth), w.width.value_or(c.maxWidth),
                                             w.height.value_or(c.minHeight), w.height.value_or(c.maxHeight)});
        if (Element* content = firstChild()) {
            content->setOffset({});
            return content->layout(inner);
        }
        // An unset side starts at 0 but still grows to the parent's minimum.
        return inner.constrain({w.width.value_or(0), w.height.value_or(0)});
    }
};
}  // namespace

SizedBox::SizedBox(std::optional<double> width, std::optional<double> height, WidgetPtr child)
    : width(width), height(height), child(std::move(child)) {}
std::unique_ptr<Element> SizedBox::createElement() const { return std::make_unique<SizedBoxElement>(); }
// A null child gives an empty list, not a list holding null.
WidgetList SizedBox::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr sizedBox(std::optional<double> width, std::optional<double> height, WidgetPtr child) {
    return std::make_shared<const SizedBox>(width, height, std::move(child));
}
WidgetPtr gap(double extent) { return sizedBox(extent, extent); }

}  // namespace toolkit
