// A widget whose look depends on mutable fields kept in a companion State object.
//
// The state is created (createState, then initState) when the element is first shown, survives
// rebuilds of its parent while type, position and key stay the same (didUpdateWidget tells it of
// the new description), and is disposed (dispose) when the element leaves the tree. setState(fn)
// runs fn and schedules one rebuild on the next frame.
//
// A coroutine started from a state must not touch the state after an await unless the state is
// still alive: copy what it needs first, or check a weak_from_this() handle.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/element.h"
#include "toolkit/widget.h"

namespace toolkit {

class StatefulWidget;
class StatefulElement;

class StateBase : public std::enable_shared_from_this<StateBase> {
public:
    virtual ~StateBase() = default;

    virtual void initState() {}
    virtual void didUpdateWidget(const StatefulWidget& /*oldWidget*/) {}
    virtual void dispose() {}
    virtual WidgetPtr build(BuildContext& context) = 0;

    // Runs `change`, then schedules one rebuild of this element. After dispose the change still
    // runs but nothing is rebuilt (the element is gone).
    void setState(const std::function<void()>& change);
    // Sets `field` to `value` through setState only when the value changes: hover and press
    // events repeat, and an unchanged state must not cost a rebuild or a frame.
    template <class T>
    void setStateIfChanged(T& field, const T& value) {
        if (field == value) return;
        setState([&] { field = value; });
    }
    bool mounted() const { return _element != nullptr; }
    // Valid while mounted.
    BuildContext& context() const { return *_element; }

protected:
    const StatefulWidget& widgetBase() const { return *_widget; }

private:
    friend class StatefulElement;
    Element* _element = nullptr;
    std::shared_ptr<const StatefulWidget> _widget;
};

// State for widget type W: widget() returns the current description as W.
template <class W>
class State : public StateBase {
protected:
    const W& widget() const { return static_cast<const W&>(widgetBase()); }
};

class StatefulWidget : public Widget {
public:
    virtual std::unique_ptr<StateBase> createState() const = 0;
    std::unique_ptr<Element> createElement() const override;

protected:
    using Widget::Widget;
};

}  // namespace toolkit
