// The element of Box and AnimatedBox (internal): lays out by the box's geometry and paints the
// style that paintedStyle() returns.
#pragma once

#include "toolkit/box.h"
#include "toolkit/element.h"

namespace toolkit {

class BoxElement : public Element {
public:
    void paint(DisplayList& list, Offset origin) const override;

protected:
    Size performLayout(const Constraints& c) override;
    virtual const BoxStyle& layoutStyle() const;
    virtual BoxStyle paintedStyle() const { return layoutStyle(); }
};

}  // namespace toolkit
