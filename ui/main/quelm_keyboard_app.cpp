#include "ui/main/quelm_keyboard_app.h"

#include "toolkit/app.h"
#include "toolkit/binding.h"
#include "ui/keyboard_window/keyboard_window.h"

namespace ui {

toolkit::WidgetPtr QuelmKeyboardApp::build(toolkit::BuildContext&) const {
    toolkit::AppOptions options;
    options.title = title;
    options.theme = toolkit::ThemeData::material3();
    options.themeChangeDurationMs = themeChangeMs;
    options.supportedLocales = {{"en", "US"}};
    options.debugShowBanner = false;
    // What assistive technology is told follows the user's language; the texts drawn do not.
    options.home = toolkit::make<KeyboardWindow>(CharacterTable::standard(),
                                                 interfaceLanguageFor(toolkit::Binding::instance().userLanguage()));
    return toolkit::app(std::move(options));
}

}  // namespace ui
