#include "toolkit/theme.h"

namespace toolkit {

namespace {

class ThemeElement final : public Element {
public:
    const ThemeData& data() const { return static_cast<const Theme&>(widget()).data; }

    void update(const WidgetPtr& newWidget) override {
        const bool changed = static_cast<const Theme&>(*newWidget).data != data();
        Element::update(newWidget);
        // Anything below may read the theme in build or layout.
        if (changed) visitChildren([](Element& e) { markSubtree(e); });
    }

private:
    static void markSubtree(Element& e) {
        e.markNeedsBuild();
        e.visitChildren([](Element& c) { markSubtree(c); });
    }
};

}  // namespace

ColorScheme ColorScheme::material3Light() {
    ColorScheme s;
    s.primary = 0xFF6750A4;
    s.onPrimary = 0xFFFFFFFF;
    s.primaryContainer = 0xFFEADDFF;
    s.onPrimaryContainer = 0xFF21005D;
    s.secondary = 0xFF625B71;
    s.onSecondary = 0xFFFFFFFF;
    s.secondaryContainer = 0xFFE8DEF8;
    s.onSecondaryContainer = 0xFF1D192B;
    s.error = 0xFFB3261E;
    s.onError = 0xFFFFFFFF;
    s.surface = 0xFFFEF7FF;
    s.onSurface = 0xFF1D1B20;
    s.surfaceVariant = 0xFFE7E0EC;
    s.onSurfaceVariant = 0xFF49454F;
    s.outline = 0xFF79747E;
    s.outlineVariant = 0xFFCAC4D0;
    return s;
}

ColorScheme ColorScheme::lerp(const ColorScheme& a, const ColorScheme& b, double t) {
    ColorScheme s;
    s.primary = Color::lerp(a.primary, b.primary, t);
    s.onPrimary = Color::lerp(a.onPrimary, b.onPrimary, t);
    s.primaryContainer = Color::lerp(a.primaryContainer, b.primaryContainer, t);
    s.onPrimaryContainer = Color::lerp(a.onPrimaryContainer, b.onPrimaryContainer, t);
    s.secondary = Color::lerp(a.secondary, b.secondary, t);
    s.onSecondary = Color::lerp(a.onSecondary, b.onSecondary, t);
    s.secondaryContainer = Color::lerp(a.secondaryContainer, b.secondaryContainer, t);
    s.onSecondaryContainer = Color::lerp(a.onSecondaryContainer, b.onSecondaryContainer, t);
    s.error = Color::lerp(a.error, b.error, t);
    s.onError = Color::lerp(a.onError, b.onError, t);
    s.surface = Color::lerp(a.surface, b.surface, t);
    s.onSurface = Color::lerp(a.onSurface, b.onSurface, t);
    s.surfaceVariant = Color::lerp(a.surfaceVariant, b.surfaceVariant, t);
    s.onSurfaceVariant = Color::lerp(a.onSurfaceVariant, b.onSurfaceVariant, t);
    s.outline = Color::lerp(a.outline, b.outline, t);
    s.outlineVariant = Color::lerp(a.outlineVariant, b.outlineVariant, t);
    return s;
}

ThemeData ThemeData::lerp(const ThemeData& a, const ThemeData& b, double t) {
    if (t >= 1) return b;
    ThemeData d = t < 0.5 ? a : b;  // family and weight cannot blend: they switch half-way
    d.colorScheme = ColorScheme::lerp(a.colorScheme, b.colorScheme, t);
    d.textStyle.size = lerpDouble(a.textStyle.size, b.textStyle.size, t);
    d.textStyle.color = Color::lerp(a.textStyle.color, b.textStyle.color, t);
    return d;
}

Theme::Theme(ThemeData data, WidgetPtr child) : data(std::move(data)), child(std::move(child)) {}
std::unique_ptr<Element> Theme::createElement() const { return std::make_unique<ThemeElement>(); }
WidgetList Theme::childWidgets() const { return child ? WidgetList{child} : WidgetList{}; }

const ThemeData& Theme::of(const BuildContext& context) {
    static const ThemeData fallback;
    if (const auto* self = dynamic_cast<const ThemeElement*>(&context)) return self->data();
    if (const auto* e = context.findAncestor<ThemeElement>()) return e->data();
    return fallback;
}

WidgetPtr theme(ThemeData data, WidgetPtr child) {
    return std::make_shared<const Theme>(std::move(data), std::move(child));
}

}  // namespace toolkit
