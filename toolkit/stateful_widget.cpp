/*
 * Ties a state object to the life of its element: created on mount, given each new widget on
 * update, asked to build on rebuild and disposed on unmount. setState() leads back to the element
 * by marking it for a rebuild.
 */
#include "toolkit/stateful_widget.h"

#include "toolkit/debug_log.h"

namespace toolkit {

class StatefulElement final : public Element {
public:
    void mount(Element* parent) override {
        _state = std::shared_ptr<StateBase>(currentWidget().createState());
        // Both links are set before initState() so that context() and widget() already work there.
        _state->_element = this;
        _state->_widget = std::static_pointer_cast<const StatefulWidget>(widgetPtr());
        _state->initState();
        Element::mount(parent);
    }
    void update(const WidgetPtr& newWidget) override {
        // Holds the old widget until didUpdateWidget() has run, by which time widget() returns the
        // new one.
        std::shared_ptr<const StatefulWidget> old = _state->_widget;
        _state->_widget = std::static_pointer_cast<const StatefulWidget>(newWidget);
        _state->didUpdateWidget(*old);
        Element::update(newWidget);
    }
    void unmount() override {
        Element::unmount();
        // Kept alive by any weak_from_this().lock() in flight; detached from the tree either way.
        std::shared_ptr<StateBase> state = std::move(_state);
        // `_element` is cleared only afterwards, so mounted() is still true inside dispose().
        state->dispose();
        state->_element = nullptr;
    }

protected:
    void rebuild() override { updateChildren({_state->build(*this)}); }

private:
    const StatefulWidget& currentWidget() const { return static_cast<const StatefulWidget&>(widget()); }
    std::shared_ptr<StateBase> _state;
};

void StateBase::setState(const std::function<void()>& change) {
    if (change) change();
    if (_element) {
        _element->markNeedsBuild();
    } else {
        debugLog("setState() called on a state that is no longer shown; nothing to rebuild");
    }
}

std::unique_ptr<Element> StatefulWidget::createElement() const { return std::make_unique<StatefulElement>(); }

}  // namespace toolkit
