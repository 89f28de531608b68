// A widget is an immutable description of a piece of the interface. Widgets are shared,
// const values (WidgetPtr); the element tree (element.h) holds what lives between rebuilds.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

class Element;
class Widget;

using WidgetPtr = std::shared_ptr<const Widget>;
using WidgetList = std::vector<WidgetPtr>;

// Tells apart siblings of the same type, so that an element (and its state) follows its widget
// when siblings are inserted, removed or reordered. An empty key means "no key".
struct Key {
    std::string value;
    Key() = default;
    Key(std::string v) : value(std::move(v)) {}  // NOLINT: Key{"help"} and "help" both read well
    Key(const char* v) : value(v) {}             // NOLINT
    bool empty() const { return value.empty(); }
    friend bool operator==(const Key&, const Key&) = default;
};

class Widget {
public:
    virtual ~Widget() = default;

    Key key;

    // The element that shows this widget; the tree sets its widget before mounting it.
    virtual std::unique_ptr<Element> createElement() const = 0;
    // The widgets this one holds directly (layout and painting widgets); empty for the rest.
    virtual WidgetList childWidgets() const { return {}; }

protected:
    Widget() = default;
    explicit Widget(Key k) : key(std::move(k)) {}
};

// Creates a widget of type W: make<QuelmKeyButton>(label, character).
template <class W, class... Args>
std::shared_ptr<const W> make(Args&&... args) {
    return std::make_shared<const W>(std::forward<Args>(args)...);
}

}  // namespace toolkit
