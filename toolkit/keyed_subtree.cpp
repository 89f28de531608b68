#include "toolkit/keyed_subtree.h"

#include "toolkit/element.h"

namespace toolkit {

namespace {
class KeyedSubtreeElement final : public Element {};
}  // namespace

KeyedSubtree::KeyedSubtree(Key key, WidgetPtr child) : Widget(std::move(key)), child(std::move(child)) {}
std::unique_ptr<Element> KeyedSubtree::createElement() const { return std::make_unique<KeyedSubtreeElement>(); }
WidgetList KeyedSubtree::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr keyed(Key key, WidgetPtr child) {
    return std::make_shared<const KeyedSubtree>(std::move(key), std::move(child));
}

}  // namespace toolkit
