// A painted box: fill, per-corner radius, border and one shadow, with an optional fixed size,
// inner padding and child alignment.
//
// Sizing: a fixed width/height is applied first; without an alignment the box shrinks to its
// padded child (or fills the available space when it has no child); with an alignment it fills
// the available space and places the child in it.
//
// Designated initialisers follow the field order below:
//     box({.width = 28, .height = 22, .fill = 0xFF34495E, .radius = BorderRadius::circular(3),
//          .alignment = Alignment::center()}, text("?", {...}))
#pragma once

#include <optional>

#include "toolkit/color.h"
#include "toolkit/geometry.h"
#include "toolkit/widget.h"

namespace toolkit {

struct BoxShadow {
    Color color{};
    Offset offset{};
    double blur = 0;
    friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

struct BoxStyle {
    std::optional<double> width{};
    std::optional<double> height{};
    Color fill{};  // 0 = no fill
    BorderRadius radius{};
    double borderWidth = 0;  // drawn inside the box
    Color borderColor{};
    std::optional<BoxShadow> shadow{};
    EdgeInsets padding{};
    std::optional<Alignment> alignment{};
    friend bool operator==(const BoxStyle&, const BoxStyle&) = default;
};

class Box : public Widget {
public:
    Box(BoxStyle style, WidgetPtr child);
    BoxStyle style;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr box(BoxStyle style, WidgetPtr child = nullptr);

}  // namespace toolkit
