// The help panel's language and how far its content is scrolled; they live only as long as the
// panel.
#pragma once

#include <memory>

#include "toolkit/scroll_controller.h"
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
    // Shared by the scroll region and its scrollbar.
    std::shared_ptr<toolkit::ScrollController> _scroll = std::make_shared<toolkit::ScrollController>();
};

}  // namespace ui
