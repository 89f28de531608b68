// Gives any widget a key: keyed("help", helpView()) makes the subtree follow its key among its
// siblings (and lets tests find it).
#pragma once

#include "toolkit/widget.h"

namespace toolkit {

class KeyedSubtree : public Widget {
public:
    KeyedSubtree(Key key, WidgetPtr child);
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr keyed(Key key, WidgetPtr child);

}  // namespace toolkit
