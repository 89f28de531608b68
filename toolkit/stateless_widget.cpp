/*
 * Gives a stateless widget an element whose rebuild calls build() on the current widget and passes
 * the result on as its single child.
 */
#include "toolkit/stateless_widget.h"

namespace toolkit {

namespace {
class StatelessElement final : public Element {
protected:
    void rebuild() override {
        const auto& w = static_cast<const StatelessWidget&>(widget());
        updateChildren({w.build(*this)});
    }
};
}  // namespace

std::unique_ptr<Element> StatelessWidget::createElement() const { return std::make_unique<StatelessElement>(); }

}  // namespace toolkit
