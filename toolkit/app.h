// The application root: provides the theme (animating theme changes), the locales and the home
// widget, which fills the view.
//     Binding::instance().runApp(app({.title = "Dorvanex", .home = make<KeyboardWindow>()}));
#pragma once

#include <string>
#include <vector>

#include "toolkit/element.h"
#include "toolkit/stateful_widget.h"
#include "toolkit/theme.h"

namespace toolkit {

struct Locale {
    std::string languageCode{};  // "en"
    std::string countryCode{};   // "US"
    friend bool operator==(const Locale&, const Locale&) = default;
};

struct AppOptions {
    std::string title{};
    ThemeData theme = ThemeData::material3();
    int themeChangeDurationMs = 200;  // a new theme blends in over this time
    std::vector<Locale> supportedLocales{{"en", "US"}};
    bool debugShowBanner = false;  // a "DEBUG" ribbon in the top-right corner
    WidgetPtr home{};
};

class App : public StatefulWidget {
public:
    explicit App(AppOptions options);
    AppOptions options;
    std::unique_ptr<StateBase> createState() const override;
};

WidgetPtr app(AppOptions options);

}  // namespace toolkit
