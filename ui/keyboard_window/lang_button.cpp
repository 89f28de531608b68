#include "ui/keyboard_window/lang_button.h"

#include "toolkit/box.h"
#include "toolkit/gesture_detector.h"
#include "toolkit/mouse_region.h"
#include "toolkit/semantics.h"
#include "toolkit/text.h"

namespace ui {

toolkit::WidgetPtr LangButton::build(toolkit::BuildContext&) const {
    const toolkit::Color white(0xFFFFFFFF);

    toolkit::BoxStyle style;
    style.width = width;
    style.height = height;
    style.fill = selected ? selectedFill : unselectedFill;
    style.radius = toolkit::BorderRadius::circular(cornerRadius);
    style.borderWidth = borderWidth;
    style.borderColor = white.withOpacity(selected ? selectedBorderOpacity : unselectedBorderOpacity);
    style.alignment = toolkit::Alignment::center();

    toolkit::TextStyle labelStyle;
    labelStyle.size = labelSize;
    labelStyle.weight = toolkit::FontWeight::bold;
    labelStyle.color = white;

    toolkit::MouseRegionOptions hover;
    hover.cursor = toolkit::MouseCursor::click;

    toolkit::GestureOptions gestures;
    gestures.onTap = onTap;

    // One of the two languages: a selectable button, selected while its language shows.
    toolkit::SemanticsOptions described;
    described.role = toolkit::SemanticsRole::button;
    described.name = label;
    described.selected = selected;
    described.defaultAction = pressVerb;
    described.onDefaultAction = onTap;

    return toolkit::semantics(
        std::move(described),
        toolkit::mouseRegion(
            std::move(hover),
            toolkit::gestureDetector(std::move(gestures),
                                     toolkit::box(style, toolkit::text(label, labelStyle, toolkit::TextAlign::center,
                                                                       toolkit::TextWrap::none)))));
}

}  // namespace ui
