#include "ui/keyboard_window/help_view_state.h"

#include <string>
#include <utility>

#include "toolkit/box.h"
#include "toolkit/button.h"
#include "toolkit/divider.h"
#include "toolkit/flex.h"
#include "toolkit/scroll_view.h"
#include "toolkit/sized_box.h"
#include "toolkit/text.h"
#include "ui/keyboard_window/help_credits.h"
#include "ui/keyboard_window/lang_button.h"

namespace ui {

namespace {

using H = HelpView;

toolkit::TextStyle textStyle(double size, int weight = toolkit::FontWeight::normal,
                             std::uint32_t color = H::textColor) {
    toolkit::TextStyle style;
    style.size = size;
    style.weight = weight;
    style.color = toolkit::Color(color);
    return style;
}

toolkit::WidgetPtr line(std::string_view content, toolkit::TextStyle style) {
    return toolkit::text(std::string(content), std::move(style), toolkit::TextAlign::center, toolkit::TextWrap::words);
}

toolkit::WidgetPtr sectionDivider() {
    toolkit::DividerStyle style;
    style.color = toolkit::Color(H::dividerColor);
    return toolkit::divider(style);
}

// The scrolling items, in their fixed order; only the subtitle, description and headings follow
// the language.
toolkit::WidgetPtr helpItems(const HelpTexts& texts) {
    toolkit::TextStyle title = textStyle(H::titleSize, toolkit::FontWeight::bold);
    title.family = H::titleFamily;
    const auto small = textStyle(H::smallSize);
    const auto heading = textStyle(H::bodySize, toolkit::FontWeight::bold);

    toolkit::BoxStyle tint;
    tint.fill = H::descriptionTint;
    tint.radius = toolkit::BorderRadius::circular(H::descriptionRadius);
    tint.padding = toolkit::EdgeInsets::all(H::descriptionPadding);

    const auto& affiliation = help_credits::affiliationLines;
    std::string affiliationText = std::string(affiliation[0]) + "\n" + std::string(affiliation[1]) + "\n" +
                                  std::string(affiliation[2]);

    toolkit::WidgetList items = {
        line(helpTitle, title),
        line(texts.subtitle, small),
        toolkit::box(tint, line(texts.description, textStyle(H::bodySize))),
        sectionDivider(),
        line(texts.supportHeading, heading),
        line(help_credits::supportEmail, small),
        sectionDivider(),
        line(texts.authorHeading, heading),
        line(help_credits::authorName, heading),
        line(affiliationText, small),
        line(std::string(authorEmailPrefix) + std::string(help_credits::authorEmail), small),
        line(help_credits::authoredIn, textStyle(H::smallSize, toolkit::FontWeight::normal, H::dimTextColor)),
        sectionDivider(),
        line(texts.coAuthorHeading, heading),
        line(help_credits::coAuthorName, small),
        line(help_credits::coAuthorEmail, small),
    };

    toolkit::WidgetList spaced;
    for (auto& item : items) {
        if (!spaced.empty()) spaced.push_back(toolkit::gap(H::itemGap));
        spaced.push_back(std::move(item));
    }
    toolkit::FlexOptions options;
    options.crossAxisAlignment = toolkit::CrossAxisAlignment::center;
    options.mainAxisSize = toolkit::MainAxisSize::min;
    return toolkit::column(options, std::move(spaced));
}

toolkit::WidgetPtr closeButton(std::string_view label, std::function<void()> onClose) {
    toolkit::ButtonOptions button;
    button.label = std::string(label);
    button.labelStyle = textStyle(H::closeLabelSize, toolkit::FontWeight::bold);
    button.look.width = H::closeWidth;
    button.look.height = H::closeHeight;
    button.look.fill = H::closeFill;
    button.look.radius = toolkit::BorderRadius::circular(H::closeRadius);
    button.look.alignment = toolkit::Alignment::center();
    button.cursor = toolkit::MouseCursor::click;
    button.onTap = std::move(onClose);
    button.semantics.name = std::string(label);
    button.semantics.defaultAction = H::pressVerb;
    return toolkit::button(std::move(button));
}

}  // namespace

void HelpViewState::setEnglish(bool english) {
    setStateIfChanged(_english, english);  // a tap on the language already shown rebuilds nothing
}

toolkit::WidgetPtr HelpViewState::build(toolkit::BuildContext&) {
    const HelpTexts& texts = helpTexts(language());

    toolkit::FlexOptions centred;
    centred.mainAxisAlignment = toolkit::MainAxisAlignment::center;
    centred.mainAxisSize = toolkit::MainAxisSize::max;
    auto languages = toolkit::row(
        centred, {
                     toolkit::make<LangButton>(std::string(frenchLabel), !_english, [this] { setEnglish(false); }),
                     toolkit::gap(H::languageGap),
                     toolkit::make<LangButton>(std::string(englishLabel), _english, [this] { setEnglish(true); }),
                 });

    auto onClose = widget().onClose;
    toolkit::FlexOptions panel;
    panel.crossAxisAlignment = toolkit::CrossAxisAlignment::center;
    auto content =
        toolkit::column(panel, {
                                   languages,
                                   toolkit::gap(H::sectionGap),
                                   // Only this region scrolls: the language row and the close button stay in place.
                                   toolkit::expanded(toolkit::scrollView(helpItems(texts))),
                                   toolkit::gap(H::sectionGap),
                                   closeButton(texts.closeLabel,
                                               [onClose] {
                                                   if (onClose) onClose();
                                               }),
                               });

    toolkit::BoxStyle style;
    style.fill = H::background;
    style.padding =
        toolkit::EdgeInsets::ltrb(H::horizontalMargin, H::verticalMargin, H::horizontalMargin, H::verticalMargin);
    style.alignment = toolkit::Alignment::topCenter();
    return toolkit::box(style, content);
}

}  // namespace ui
