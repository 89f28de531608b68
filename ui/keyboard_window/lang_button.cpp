#include "ui/keyboard_window/lang_button.h"

#include "toolkit/button.h"

namespace ui {

toolkit::WidgetPtr LangButton::build(toolkit::BuildContext&) const {
    const toolkit::Color white(0xFFFFFFFF);

    toolkit::ButtonOptions button;
    button.label = label;
    button.labelStyle.size = labelSize;
    button.labelStyle.weight = toolkit::FontWeight::bold;
    button.labelStyle.color = white;
    button.look.width = width;
    button.look.height = height;
    button.look.fill = selected ? selectedFill : unselectedFill;
    button.look.radius = toolkit::BorderRadius::circular(cornerRadius);
    button.look.borderWidth = borderWidth;
    button.look.borderColor = white.withOpacity(selected ? selectedBorderOpacity : unselectedBorderOpacity);
    button.look.alignment = toolkit::Alignment::center();
    button.cursor = toolkit::MouseCursor::click;
    button.onTap = onTap;
    // One of the two languages: a selectable button, selected while its language shows.
    button.semantics.name = label;
    button.semantics.selected = selected;
    button.semantics.defaultAction = pressVerb;
    return toolkit::button(std::move(button));
}

}  // namespace ui
