#include "toolkit/semantics.h"

#include <atomic>

#include "toolkit/element.h"
#include "toolkit/semantics_tree.h"

namespace toolkit {

std::uint64_t nextSemanticsId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

namespace {

class SemanticsElement final : public Element {
public:
    bool describeSemantics(SemanticsNode& node) const override {
        const SemanticsOptions& o = static_cast<const Semantics&>(widget()).options;
        node.id = _id;
        node.role = o.role;
        node.name = o.name;
        node.description = o.description;
        node.defaultAction = o.onDefaultAction ? o.defaultAction : std::string();
        node.selectable = o.selected.has_value();
        node.selected = o.selected.value_or(false);
        node.order = o.order;
        node.action = o.onDefaultAction;
        return true;
    }

private:
    const std::uint64_t _id = nextSemanticsId();
};

}  // namespace

Semantics::Semantics(SemanticsOptions options, WidgetPtr child)
    : options(std::move(options)), child(std::move(child)) {}
std::unique_ptr<Element> Semantics::createElement() const { return std::make_unique<SemanticsElement>(); }
WidgetList Semantics::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr semantics(SemanticsOptions options, WidgetPtr child) {
    return std::make_shared<const Semantics>(std::move(options), std::move(child));
}

}  // namespace toolkit
