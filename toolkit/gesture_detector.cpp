#include "toolkit/gesture_detector.h"

#include "toolkit/element.h"
#include "toolkit/gesture_arena.h"

namespace toolkit {

namespace {

// The tap and pan recognisers of one detector; callbacks are read from the current description.
class GestureDetectorElement final : public Element, public GestureParticipant {
public:
    void arenaDown(Offset position) override {
        const GestureOptions& o = options();
        _down = position;
        _tapTracking = o.onTapDown || o.onTap || o.onTapCancel;
        _panTracking = static_cast<bool>(o.onPanStart);
        if (_tapTracking && o.onTapDown) o.onTapDown();
    }

    void arenaMove(Offset position, GestureArena& arena) override {
        const double moved = (position - _down).distance();
        if (_tapTracking && moved > tapSlop) cancelTap();
        if (_panTracking && moved > panSlop) {
            _panTracking = false;  // fires once per press
            if (arena.claim(*this)) {
                cancelTap();
                if (const auto& fn = options().onPanStart) fn();
            }
        }
    }

    bool arenaUp(Offset position, bool tapAvailable) override {
        _panTracking = false;
        if (!_tapTracking) return false;
        _tapTracking = false;
        if (tapAvailable && globalRect().contains(position)) {
            if (const auto& fn = options().onTap) fn();
            return true;
        }
        if (const auto& fn = options().onTapCancel) fn();
        return false;
    }

    void arenaReject() override {
        _panTracking = false;
        cancelTap();
    }

private:
    const GestureOptions& options() const { return static_cast<const GestureDetector&>(widget()).options; }

    void cancelTap() {
        if (!_tapTracking) return;
        _tapTracking = false;
        if (const auto& fn = options().onTapCancel) fn();
    }

    Offset _down;
    bool _tapTracking = false;
    bool _panTracking = false;
};

}  // namespace

GestureDetector::GestureDetector(GestureOptions options, WidgetPtr child)
    : options(std::move(options)), child(std::move(child)) {}
std::unique_ptr<Element> GestureDetector::createElement() const { return std::make_unique<GestureDetectorElement>(); }
WidgetList GestureDetector::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr gestureDetector(GestureOptions options, WidgetPtr child) {
    return std::make_shared<const GestureDetector>(std::move(options), std::move(child));
}

}  // namespace toolkit
