// A widget described entirely by its fields: build() returns its look.
#pragma once

#include "toolkit/element.h"
#include "toolkit/widget.h"

namespace toolkit {

class StatelessWidget : public Widget {
public:
    virtual WidgetPtr build(BuildContext& context) const = 0;
    std::unique_ptr<Element> createElement() const override;

protected:
    using Widget::Widget;
};

}  // namespace toolkit
