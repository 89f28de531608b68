#include "toolkit/scrollbar.h"

#include <algorithm>
#include <utility>

#include "toolkit/box.h"
#include "toolkit/display_list.h"
#include "toolkit/element.h"
#include "toolkit/gesture_arena.h"
#include "toolkit/pointer_routing.h"
#include "toolkit/scroll_controller.h"

namespace toolkit {

namespace {

class ScrollbarElement final : public Element, public WheelTarget, public GestureParticipant {
public:
    void paint(DisplayList& list, Offset origin) const override {
        const ScrollController* c = controller();
        if (!c || !c->overflows()) return;
        const ScrollbarStyle& s = style();
        const double x = origin.x + (size().width - s.thickness) / 2;
        const BorderRadius round = BorderRadius::circular(s.thickness / 2);
        if (s.track.alpha() != 0)
            list.addBox({x, origin.y, s.thickness, size().height}, {.fill = s.track, .radius = round});
        const auto [top, length] = thumb();
        list.addBox({x, origin.y + top, s.thickness, length}, {.fill = s.thumb, .radius = round});
    }

    // Where the content fits the bar is not there: the pointer passes on to what lies below.
    bool hitTest(std::vector<Element*>& path, Offset local) override {
        const ScrollController* c = controller();
        if (!c || !c->overflows()) return false;
        return Element::hitTest(path, local);
    }

    bool handleWheel(double deltaY) override {
        ScrollController* c = controller();
        return c && c->scrollBy(deltaY);
    }

    void arenaDown(Offset position) override {
        ScrollController* c = controller();
        _dragging = false;
        _pressed = c && c->overflows();
        if (!_pressed) return;
        const double y = position.y - globalOffset().y;
        const auto [top, length] = thumb();
        if (y >= top && y < top + length) {
            _dragging = true;
            _dragOrigin = position.y;
            _dragStartOffset = c->offset();
            return;
        }
        // A press on the track pages towards it, as desktop scrollbars do.
        c->scrollBy(y < top ? -c->viewportExtent() : c->viewportExtent());
    }
    void arenaMove(Offset position, GestureArena& arena) override {
        ScrollController* c = controller();
        if (!_dragging || !c) return;
        if (!arena.claim(*this)) {
            _dragging = false;
            return;
        }
        // The thumb travels the track less its own length while the content travels its limits.
        const double travel = size().height - thumb().second;
        if (travel <= 0) return;
        c->scrollTo(_dragStartOffset + (position.y - _dragOrigin) * c->maxOffset() / travel);
    }
    // A press on the bar is the bar's: it reaches no tap below.
    bool arenaUp(Offset, bool) override {
        _dragging = false;
        return std::exchange(_pressed, false);
    }
    void arenaReject() override { _dragging = _pressed = false; }

protected:
    Size performLayout(const Constraints& c) override { return c.biggest(); }

private:
    const ScrollbarStyle& style() const { return static_cast<const Scrollbar&>(widget()).style; }
    ScrollController* controller() const { return static_cast<const Scrollbar&>(widget()).controller.get(); }

    // The thumb's top and length, relative to the bar.
    std::pair<double, double> thumb() const {
        const ScrollController& c = *controller();
        const double track = size().height;
        const double shown = c.contentExtent() > 0 ? c.viewportExtent() / c.contentExtent() : 1;
        const double length = std::min(track, std::max(style().minThumbLength, track * shown));
        const double top = c.maxOffset() > 0 ? (track - length) * c.offset() / c.maxOffset() : 0;
        return {top, length};
    }

    bool _pressed = false;
    bool _dragging = false;
    double _dragOrigin = 0;
    double _dragStartOffset = 0;
};

}  // namespace

Scrollbar::Scrollbar(std::shared_ptr<ScrollController> controller, ScrollbarStyle style, Key key)
    : Widget(std::move(key)), controller(std::move(controller)), style(style) {}

std::unique_ptr<Element> Scrollbar::createElement() const { return std::make_unique<ScrollbarElement>(); }

WidgetPtr scrollbar(std::shared_ptr<ScrollController> controller, ScrollbarStyle style, Key key) {
    return std::make_shared<const Scrollbar>(std::move(controller), style, std::move(key));
}

}  // namespace toolkit
