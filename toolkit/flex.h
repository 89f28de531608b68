// Rows and columns: children side by side along the main axis, flexible children (Expanded,
// which without a child is empty space) sharing the free space by their flex factors, and the
// rest of the free space placed by the main-axis alignment.
#pragma once

#include "toolkit/widget.h"

namespace toolkit {

enum class Axis { horizontal, vertical };

enum class MainAxisAlignment {
    start,
    end,
    center,
    spaceBetween,  // first child at the start, last at the end, equal gaps between neighbours
    spaceAround,   // equal space around each child (half of it at the ends)
    spaceEvenly    // equal free space before the first, between neighbours and after the last
};

enum class CrossAxisAlignment { start, end, center, stretch };

// max: fill the main axis when it is bounded; min: shrink to the children.
enum class MainAxisSize { min, max };

struct FlexOptions {
    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
    MainAxisSize mainAxisSize = MainAxisSize::max;
    Key key{};
};

class Flex : public Widget {
public:
    Flex(Axis direction, FlexOptions options, WidgetList children);
    Axis direction;
    FlexOptions options;
    WidgetList children;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override { return children; }
};

// A child of a row or column that takes `flex` shares of the free main-axis space (tightly).
// Without a child it is empty space (a Spacer).
class Expanded : public Widget {
public:
    Expanded(int flex, WidgetPtr child);
    int flex;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr row(WidgetList children);
WidgetPtr row(FlexOptions options, WidgetList children);
WidgetPtr column(WidgetList children);
WidgetPtr column(FlexOptions options, WidgetList children);
WidgetPtr expanded(WidgetPtr child, int flex = 1);

}  // namespace toolkit
