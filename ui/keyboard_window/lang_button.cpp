/*
 * Builds a language button by filling in the toolkit's shared button options: `selected` picks one
 * of two palette colour sets, and the same label is both drawn and told to assistive technology.
 */
#include "ui/keyboard_window/lang_button.h"

#include "toolkit/button.h"
#include "ui/palette/palette.h"

namespace ui {

toolkit::WidgetPtr LangButton::build(toolkit::BuildContext&) const {
    const Palette palette = currentPalette();
    // The reference points into the local `palette`, so that copy must stay in scope until the
    // last colour is read.
    const ButtonColors& colors = selected ? palette.languageSelected : palette.languageUnselected;

    toolkit::ButtonOptions button;
    button.label = label;
    button.labelStyle.size = labelSize;
    button.labelStyle.weight = toolkit::FontWeight::bold;
    button.labelStyle.color = colors.label;
    button.look.width = width;
    button.look.height = height;
    button.look.fill = colors.fill;
    button.look.radius = toolkit::BorderRadius::circular(cornerRadius);
    button.look.borderWidth = colors.borderWidth;
    button.look.borderColor = colors.border;
    button.look.alignment = toolkit::Alignment::center();
    button.cursor = toolkit::MouseCursor::click;
    // Copied, not moved: build is const and can run again on the same widget.
    button.onTap = onTap;
    // One of the two languages: a selectable button, selected while its language shows.
    button.semantics.name = label;
    button.semantics.selected = selected;
    button.semantics.defaultAction = pressVerb;
    return toolkit::button(std::move(button));
}

}  // namespace ui
