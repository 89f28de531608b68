#include "toolkit/scroll_view.h"

#include <algorithm>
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

    bool handleWheel(double deltaY) override { return scrollTo(_offset + deltaY); }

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
            _dragStartOffset = _offset;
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
        _maxExtent = std::max(0.0, s.height - size.height);
        _offset = std::clamp(_offset, 0.0, _maxExtent);
        content->setOffset({0, -_offset});
        return size;
    }

private:
    bool scrollTo(double offset) {
        const double clamped = std::clamp(offset, 0.0, _maxExtent);
        if (clamped == _offset) return false;
        _offset = clamped;
        if (Element* content = firstChild()) content->setOffset({0, -_offset});
        Binding::instance().markNeedsLayout();
        return true;
    }

    double _offset = 0;
    double _maxExtent = 0;
    Offset _down;
    Offset _dragOrigin;
    double _dragStartOffset = 0;
    bool _tracking = false;
    bool _dragging = false;
};

ScrollView::ScrollView(WidgetPtr child, Key key) : Widget(std::move(key)), child(std::move(child)) {}
std::unique_ptr<Element> ScrollView::createElement() const { return std::make_unique<ScrollViewElement>(); }
WidgetList ScrollView::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr scrollView(WidgetPtr child, Key key) {
    return std::make_shared<const ScrollView>(std::move(child), std::move(key));
}

}  // namespace toolkit
