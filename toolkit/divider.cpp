/*
 * Draws a divider as a single line operation and claims its space in layout. Layout asks for the
 * full width on offer and the style's height; paint then works from the resulting size to place
 * the line halfway down, between the two indents.
 */
#include "toolkit/divider.h"

#include "toolkit/display_list.h"
#include "toolkit/element.h"
#include "toolkit/theme.h"

namespace toolkit {

namespace {
class DividerElement final : public Element {
public:
    void paint(DisplayList& list, Offset origin) const override {
        const DividerStyle& s = static_cast<const Divider&>(widget()).style;
        const double y = origin.y + size().height / 2;
        const double from = origin.x + s.indent;
        const double to = origin.x + size().width - s.endIndent;
        // With width 200, indent 10 and endIndent 20 the line runs from 10 to 180; indents that
        // meet or cross draw nothing.
        if (to <= from || s.thickness <= 0) return;
        list.addLine({from, y}, {to, y}, s.thickness, s.color.value_or(Theme::of(*this).colorScheme.outlineVariant));
    }

protected:
    Size performLayout(const Constraints& c) override {
        const DividerStyle& s = static_cast<const Divider&>(widget()).style;
        // An unbounded width gives no maximum to fill, so the divider asks for 0.
        return {c.hasBoundedWidth() ? c.maxWidth : 0, s.height};
    }
};
}  // namespace

Divider::Divider(DividerStyle style) : style(style) {}
std::unique_ptr<Element> Divider::createElement() const { return std::make_unique<DividerElement>(); }

WidgetPtr divider(DividerStyle style) { return std::make_shared<const Divider>(style); }

}  // namespace toolkit
