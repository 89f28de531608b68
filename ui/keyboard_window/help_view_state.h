// The help panel's language; it lives only as long as the panel.
#pragma once

#include "toolkit/stateful_widget.h"
#include "ui/keyboard_window/help_texts.h"
#include "ui/keyboard_window/help_view.h"

namespace ui {

class HelpViewState final : public toolkit::State<HelpView> {
public:
    bool english() const { return _english; }
    HelpLanguage language() const { return _english ? HelpLanguage::english : HelpLanguage::french; }

    toolkit::WidgetPtr build(toolkit::BuildContext& context) override;

private:
    void setEnglish(bool english);

    bool _english = false;
};

}  // namespace ui
