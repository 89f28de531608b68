// The theme: a Material-3-like colour scheme and a default text style, handed down the tree.
#pragma once

#include "toolkit/color.h"
#include "toolkit/element.h"
#include "toolkit/text_style.h"
#include "toolkit/widget.h"

namespace toolkit {

struct ColorScheme {
    Color primary;
    Color onPrimary;
    Color primaryContainer;
    Color onPrimaryContainer;
    Color secondary;
    Color onSecondary;
    Color secondaryContainer;
    Color onSecondaryContainer;
    Color error;
    Color onError;
    Color surface;
    Color onSurface;
    Color surfaceVariant;
    Color onSurfaceVariant;
    Color outline;
    Color outlineVariant;
    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;

    // The Material 3 baseline light scheme (seed 0xFF6750A4).
    static ColorScheme material3Light();
    static ColorScheme lerp(const ColorScheme& a, const ColorScheme& b, double t);
};

struct ThemeData {
    ColorScheme colorScheme = ColorScheme::material3Light();
    // Body text: engine default family, 14 px, regular, onSurface.
    ResolvedTextStyle textStyle{"", 14, FontWeight::normal, ColorScheme::material3Light().onSurface};
    friend bool operator==(const ThemeData&, const ThemeData&) = default;

    static ThemeData material3() { return {}; }
    static ThemeData lerp(const ThemeData& a, const ThemeData& b, double t);
};

class Theme : public Widget {
public:
    Theme(ThemeData data, WidgetPtr child);
    ThemeData data;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;

    // The nearest theme above `context`, or the default theme. When a Theme's data changes, the
    // widgets below it are rebuilt.
    static const ThemeData& of(const BuildContext& context);
};

WidgetPtr theme(ThemeData data, WidgetPtr child);

}  // namespace toolkit
