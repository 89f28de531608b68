/*
 * Blends a box's fill and shadow between two styles as frame times arrive. An update chooses the
 * two ends and starts the ticker, ticks turn elapsed time into a progress from 0 to 1, and
 * paintedStyle computes the blend from that progress when asked, so no blended style is stored
 * between frames. Layout reads the widget's own style and so does not depend on the progress.
 */
#include "toolkit/animated_box.h"

#include "toolkit/binding.h"
#include "toolkit/box_element.h"
#include "toolkit/ticker.h"

namespace toolkit {

namespace {

// Keeps offset and blur, so a shadow that appears or goes fades in place instead of also moving or
// changing its softness.
BoxShadow transparentCopy(const BoxShadow& s) { return {s.color.withOpacity(0), s.offset, s.blur}; }

class AnimatedBoxElement final : public BoxElement {
public:
    AnimatedBoxElement() : _ticker([this](std::int64_t elapsed) { onTick(elapsed); }) {}

    void mount(Element* parent) override {
        _from = _to = current().style;
        _progress = 1;
        BoxElement::mount(parent);
    }

    void update(const WidgetPtr& newWidget) override {
        BoxElement::update(newWidget);
        const BoxStyle& target = current().style;
        // The comparison is with the style being headed for, not the one on screen, so a rebuild
        // with the same fill and shadow lets a running animation go on undisturbed.
        if (target.fill == _to.fill && target.shadow == _to.shadow) {
            _to = target;  // other fields change at once (paintedStyle takes them from the widget)
            return;
        }
        // Start from what is on screen now, so that a change mid-way does not jump.
        _from = paintedStyle();
        // paintedStyle() above still reads the old ends and the old progress, so these may only be
        // replaced after it.
        _to = target;
        if (current().animation.durationMs <= 0) {
            _progress = 1;
            _ticker.stop();
            return;
        }
        _progress = 0;
        _ticker.start();
    }

    void unmount() override {
        // The ticker's callback captures this element and reads its widget, so it has to stop
        // before the element leaves the tree.
        _ticker.stop();
        BoxElement::unmount();
    }

protected:
    const BoxStyle& layoutStyle() const override { return current().style; }
    BoxStyle paintedStyle() const override {
        BoxStyle s = lerpBoxStyle(_from, _to, transformCurve(current().animation.curve, _progress));
        // Geometry always follows the current description.
        const BoxStyle& target = current().style;
        s.width = target.width;
        s.height = target.height;
        s.radius = target.radius;
        s.borderWidth = target.borderWidth;
        s.borderColor = target.borderColor;
        s.padding = target.padding;
        s.alignment = target.alignment;
        return s;
    }

private:
    const AnimatedBox& current() const { return static_cast<const AnimatedBox&>(widget()); }

    void onTick(std::int64_t elapsedMicros) {
        const std::int64_t duration = static_cast<std::int64_t>(current().animation.durationMs) * 1000;
        // Both values are in microseconds: at 80 ms the duration is 80000, and a tick at 40000
        // gives 0.5. A duration that an update turned to 0 mid-run ends here, ahead of the
        // division.
        if (elapsedMicros >= duration) {
            _progress = 1;  // exactly the target, then no more frames
            _ticker.stop();
        } else {
            _progress = static_cast<double>(elapsedMicros) / static_cast<double>(duration);
        }
        // Ticks run while the binding is building, so this asks for no extra frame; the current
        // one goes on to lay out and paint the new progress.
        Binding::instance().markNeedsLayout();
    }

    Ticker _ticker;
    BoxStyle _from;
    BoxStyle _to;
    double _progress = 1;
};

}  // namespace

BoxStyle lerpBoxStyle(const BoxStyle& from, const BoxStyle& to, double t) {
    BoxStyle s = to;
    // At the end the target is returned as it is, so a target without a shadow really has none,
    // not a transparent one.
    if (t >= 1) return s;
    s.fill = Color::lerp(from.fill, to.fill, t);
    if (from.shadow || to.shadow) {
        const BoxShadow a = from.shadow ? *from.shadow : transparentCopy(*to.shadow);
        const BoxShadow b = to.shadow ? *to.shadow : transparentCopy(*from.shadow);
        s.shadow = BoxShadow{Color::lerp(a.color, b.color, t),
                             {lerpDouble(a.offset.x, b.offset.x, t), lerpDouble(a.offset.y, b.offset.y, t)},
                             lerpDouble(a.blur, b.blur, t)};
    }
    return s;
}

AnimatedBox::AnimatedBox(BoxStyle style, AnimationSpec animation, WidgetPtr child)
    : style(std::move(style)), animation(animation), child(std::move(child)) {}
std::unique_ptr<Element> AnimatedBox::createElement() const { return std::make_unique<AnimatedBoxElement>(); }
WidgetList AnimatedBox::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

WidgetPtr animatedBox(BoxStyle style, AnimationSpec animation, WidgetPtr child) {
    return std::make_shared<const AnimatedBox>(std::move(style), animation, std::move(child));
}

}  // namespace toolkit
