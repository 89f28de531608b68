/*
 * Connects a widget's enter, exit and cursor options to the pointer router. The widget creates an
 * element that is also a HoverTarget, which the router finds by hit-testing and then calls on each
 * crossing.
 */
#include "toolkit/mouse_region.h"

#include "toolkit/element.h"
#include "toolkit/pointer_routing.h"

namespace toolkit {

namespace {
class MouseRegionElement final : public Element, public HoverTarget {
public:
    void pointerEntered() override {
        if (const auto& fn = options().onEnter) fn();
    }
    void pointerExited() override {
        if (const auto& fn = options().onExit) fn();
    }
    MouseCursor cursor() const override { return options().cursor; }

private:
    // Reads from the current widget at each call, so callbacks are not cached in the element. The
    // cast relies on only MouseRegion creating this element.
    const MouseRegionOptions& options() const { return static_cast<const MouseRegion&>(widget()).options; }
};
}  // namespace

MouseRegion::MouseRegion(MouseRegionOptions options, WidgetPtr child)
    : options(std::move(options)), child(std::move(child)) {}
std::unique_ptr<Element> MouseRegion::createElement() const { return std::make_unique<MouseRegionElement>(); }
WidgetList MouseRegion::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr mouseRegion(MouseRegionOptions options, WidgetPtr child) {
    return std::make_shared<const MouseRegion>(std::move(options), std::move(child));
}

}  // namespace toolkit
