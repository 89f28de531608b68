// A thin horizontal line across the available width, centred in `height` of vertical space.
#pragma once

#include <optional>

#include "toolkit/color.h"
#include "toolkit/widget.h"

namespace toolkit {

struct DividerStyle {
    double height = 16;
    double thickness = 1;
    std::optional<Color> color{};  // default: the theme's outlineVariant
    double indent = 0;
    double endIndent = 0;
};

class Divider : public Widget {
public:
    explicit Divider(DividerStyle style);
    DividerStyle style;
    std::unique_ptr<Element> createElement() const override;
};

WidgetPtr divider(DividerStyle style = {});

}  // namespace toolkit
