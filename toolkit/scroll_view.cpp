#include "toolkit/scroll_view.h"

#include <cmath>

#include "toolkit/binding.h"
#include "toolkit/display_list.h"
#include "toolkit/gesture_detector.h"
#include "toolkit/pointer_routing.h"

namespace toolkit {

class ScrollViewElement final : public Element, public WheelTarget, public GestureParticipant {
public:
    void paint(DisplayList& list, Offset origin) const override {
        list.pushClip(Rect::fromOffsetSize(origin, size()));
        paintChildren(list, origin);
        list.popClip();
    }

    bool clipsChildren() const override { return true; }

    bool handleWheel(double deltaY) override { return scrollTo(controller().offset() + deltaY); }

    void arenaDown(Offset position) override {
        _down = position;
        _tracking = true;
        _dragging = false;
    }
    void arenaMove(Offset position, GestureArena& arena) override {
        if (!_tracking) return;
        if (!_dragging) {
            if (std::abs(position.y - _down.y) <= panSlop) return;
            if (!arena.claim(*this)) {
                _tracking = false;
                return;
            }
            _dragging = true;
            _dragOrigin = position;  // from here on the content follows the pointer
            _dragStartOffset = controller().offset();
        }
        scrollTo(_dragStartOffset - (position.y - _dragOrigin.y));
    }
    bool arenaUp(Offset, bool) override {
        _tracking = _dragging = false;
        return false;
    }
    void arenaReject() override { _tracking = _dragging = false; }

protected:
    Size performLayout(const Constraints& c) override {
        Element* content = firstChild();
        const Size viewport = c.biggest();
        if (!content) return c.constrain({0, 0});
        const Size s = content->layout({c.minWidth, c.maxWidth, 0, infinity});
        const Size size = c.constrain(
            {c.hasBoundedWidth() ? viewport.width : s.width, c.hasBoundedHeight() ? viewport.height : s.height});
        ScrollController& scroll = controller();
        scroll.setExtents(size.height, s.height);
        content->setOffset({0, -scroll.offset()});
        return size;
    }

private:
    ScrollController& controller() {
        const auto& given = static_cast<const ScrollView&>(widget()).controller;
        return given ? *given : _ownController;
    }

    bool scrollTo(double offset) {
        ScrollController& scroll = controller();
        if (!scroll.scrollTo(offset)) return false;
        // At once, not at the next layout: a press before the frame meets what will be shown.
        if (Element* content = firstChild()) content->setOffset({0, -scroll.offset()});
        return true;
    }

    ScrollController _ownController;
    Offset _down;
    Offset _dragOrigin;
    double _dragStartOffset = 0;
    bool _tracking = false;
    bool _dragging = false;
};

ScrollView::ScrollView(WidgetPtr child, std::shared_ptr<ScrollController> controller, Key key)
    : Widget(std::move(key)), child(std::move(child)), controller(std::move(controller)) {}
std::unique_ptr<Element> ScrollView::createElement() const { return std::make_unique<ScrollViewElement>(); }
WidgetList ScrollView::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr scrollView(WidgetPtr child, Key key) { return scrollView(std::move(child), nullptr, std::move(key)); }

WidgetPtr scrollView(WidgetPtr child, std::shared_ptr<ScrollController> controller, Key key) {
    return std::make_shared<const ScrollView>(std::move(child), std::move(controller), std::move(key));
}

}  // namespace toolkit
