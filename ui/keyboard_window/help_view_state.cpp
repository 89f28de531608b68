/*
 * Builds the help panel as a widget tree: a language row, a scrolling column of texts and credits,
 * and a close button. build() takes the texts from the panel's own _english flag, the press verb
 * from the widget's language and the colours from the current palette, and hands them to the
 * helper functions. A tap on a language button goes through setEnglish(), which changes the flag
 * and so brings about a new build. The scroll view and the scrollbar are both given _scroll, which
 * ties the bar to the content.
 */
#include "ui/keyboard_window/help_view_state.h"

#include <string>
#include <utility>

#include "toolkit/box.h"
#include "toolkit/button.h"
#include "toolkit/divider.h"
#include "toolkit/flex.h"
#include "toolkit/padding.h"
#include "toolkit/scroll_view.h"
#include "toolkit/scrollbar.h"
#include "toolkit/sized_box.h"
#include "toolkit/text.h"
#include "ui/keyboard_window/help_credits.h"
#include "ui/keyboard_window/lang_button.h"
#include "ui/palette/palette.h"

namespace ui {

namespace {

using H = HelpView;

// Fields not set here keep the TextStyle defaults; the title, for one, adds its own font family
// afterwards.
toolkit::TextStyle textStyle(double size, int weight, toolkit::Color color) {
    toolkit::TextStyle style;
    style.size = size;
    style.weight = weight;
    style.color = color;
    return style;
}

toolkit::WidgetPtr line(std::string_view content, toolkit::TextStyle style) {
    // The view is copied into an owned string, so callers may pass a temporary, as the author's
    // address line does.
    return toolkit::text(std::string(content), std::move(style), toolkit::TextAlign::center, toolkit::TextWrap::words);
}

toolkit::WidgetPtr sectionDivider(const Palette& palette) {
    toolkit::DividerStyle style;
    style.color = palette.divider;
    return toolkit::divider(style);
}

// The scrolling items, in their fixed order; only the subtitle, description and headings follow
// the language.
toolkit::WidgetPtr helpItems(const HelpTexts& texts, const Palette& palette) {
    const toolkit::Color text = palette.helpText;
    toolkit::TextStyle title = textStyle(H::titleSize, toolkit::FontWeight::bold, text);
    title.family = H::titleFamily;
    const auto small = textStyle(H::smallSize, toolkit::FontWeight::normal, text);
    const auto heading = textStyle(H::bodySize, toolkit::FontWeight::bold, text);

    // Fill and border come from the palette, while radius and padding are fixed by HelpView. The
    // description also has its own label colour, because it is drawn on this fill and not on the
    // panel's background.
    toolkit::BoxStyle tint;
    tint.fill = palette.description.fill;
    tint.borderWidth = palette.description.borderWidth;
    tint.borderColor = palette.description.border;
    tint.radius = toolkit::BorderRadius::circular(H::descriptionRadius);
    tint.padding = toolkit::EdgeInsets::all(H::descriptionPadding);

    const auto& affiliation = help_credits::affiliationLines;
    // Joined by newlines into a single text, so the item gap does not push the three lines apart.
    std::string affiliationText = std::string(affiliation[0]) + "\n" + std::string(affiliation[1]) + "\n" +
                                  std::string(affiliation[2]);

    toolkit::WidgetList items = {
        line(helpTitle, title),
        line(texts.subtitle, small),
        toolkit::box(tint, line(texts.description,
                                textStyle(H::bodySize, toolkit::FontWeight::normal, palette.description.label))),
        sectionDivider(palette),
        line(texts.supportHeading, heading),
        line(help_credits::supportEmail, small),
        sectionDivider(palette),
        line(texts.authorHeading, heading),
        line(help_credits::authorName, heading),
        line(affiliationText, small),
        line(std::string(authorEmailPrefix) + std::string(help_credits::authorEmail), small),
        line(help_credits::authoredIn, textStyle(H::smallSize, toolkit::FontWeight::normal, palette.helpDimText)),
        sectionDivider(palette),
        line(texts.coAuthorHeading, heading),
        line(help_credits::coAuthorName, small),
        line(help_credits::coAuthorEmail, small),
    };

    // Gaps go between items only, with none before the first or after the last: the 16 items get
    // 15 gaps of 6, which add 90 to the height.
    toolkit::WidgetList spaced;
    for (auto& item : items) {
        if (!spaced.empty()) spaced.push_back(toolkit::gap(H::itemGap));
        spaced.push_back(std::move(item));
    }
    toolkit::FlexOptions options;
    options.crossAxisAlignment = toolkit::CrossAxisAlignment::center;
    // The column is as tall as its items, since it is the content that scrolls and not the area it
    // scrolls in.
    options.mainAxisSize = toolkit::MainAxisSize::min;
    return toolkit::column(options, std::move(spaced));
}

// The label, name and description follow the panel's language, while `pressVerb` follows the
// interface's. A panel switched to English in a French interface is named "Close the help" but
// keeps the French verb.
toolkit::WidgetPtr closeButton(const HelpTexts& texts, const ButtonColors& colors, std::string_view pressVerb,
                               std::function<void()> onClose) {
    const std::string_view label = texts.closeLabel;
    toolkit::ButtonOptions button;
    button.label = std::string(label);
    button.labelStyle = textStyle(H::closeLabelSize, toolkit::FontWeight::bold, colors.label);
    button.look.width = H::closeWidth;
    button.look.height = H::closeHeight;
    button.look.fill = colors.fill;
    button.look.borderWidth = colors.borderWidth;
    button.look.borderColor = colors.border;
    button.look.radius = toolkit::BorderRadius::circular(H::closeRadius);
    button.look.alignment = toolkit::Alignment::center();
    button.cursor = toolkit::MouseCursor::click;
    button.onTap = std::move(onClose);
    button.semantics.name = std::string(texts.closeName);
    button.semantics.description = std::string(texts.closeDescription);
    button.semantics.defaultAction = std::string(pressVerb);
    return toolkit::button(std::move(button));
}

}  // namespace

void HelpViewState::setEnglish(bool english) {
    setStateIfChanged(_english, english);  // a tap on the language already shown rebuilds nothing
}

toolkit::WidgetPtr HelpViewState::build(toolkit::BuildContext&) {
    // Two languages meet here: language() is the panel's own choice, whereas widget().language is
    // the one the panel was given when it was made.
    const HelpTexts& texts = helpTexts(language());
    const std::string_view pressVerb = spokenTexts(widget().language).pressVerb;
    // Read once per build and passed on, so the parts of one build share the same colours.
    const Palette palette = currentPalette();

    toolkit::FlexOptions centred;
    centred.mainAxisAlignment = toolkit::MainAxisAlignment::center;
    // The row takes the full width; at minimum width there would be no spare room to centre the
    // buttons in.
    centred.mainAxisSize = toolkit::MainAxisSize::max;
    // The flags are opposites, so exactly one button is given true. Both callbacks capture `this`
    // and must not run once the state is gone.
    auto languages =
        toolkit::row(centred, {
                                  toolkit::make<LangButton>(
                                      std::string(frenchLabel), !_english, [this] { setEnglish(false); }, pressVerb),
                                  toolkit::gap(H::languageGap),
                                  toolkit::make<LangButton>(
                                      std::string(englishLabel), _english, [this] { setEnglish(true); }, pressVerb),
                              });

    // The lambda keeps its own copy of the callback instead of reaching back to the widget when
    // tapped. An empty callback is skipped, since calling an empty std::function throws
    // std::bad_function_call.
    auto onClose = widget().onClose;
    auto close = closeButton(texts, palette.helpClose, pressVerb, [onClose] {
        if (onClose) onClose();
    });

    toolkit::ScrollbarStyle bar;
    bar.thickness = H::scrollbarThickness;
    bar.minThumbLength = H::scrollbarMinThumb;
    bar.thumb = palette.scrollbarThumb;
    bar.track = palette.scrollbarTrack;
    toolkit::FlexOptions stretched;
    // Stretching gives the scrollbar the full height of the row, as its sized box fixes only a
    // width. That width is the 18 of the margin, so a bar 6 thick centred in it has 6 free on each
    // side.
    stretched.crossAxisAlignment = toolkit::CrossAxisAlignment::stretch;
    // The scroll region keeps the width between the margins; its scrollbar takes the right margin.
    auto scrolling = toolkit::row(
        stretched, {
                       toolkit::expanded(toolkit::scrollView(helpItems(texts, palette), _scroll)),
                       toolkit::sizedBox(H::horizontalMargin, std::nullopt, toolkit::scrollbar(_scroll, bar)),
                   });
    // The panel's right margin is drawn by the rows themselves, so the scrollbar can stand in it.
    auto withinMargins = [](toolkit::WidgetPtr child) {
        return toolkit::padding(toolkit::EdgeInsets::ltrb(0, 0, H::horizontalMargin, 0), std::move(child));
    };

    toolkit::FlexOptions panel;
    panel.crossAxisAlignment = toolkit::CrossAxisAlignment::center;
    // The expanded region gets the height left over by the language row, the two gaps of 10 and
    // the close button, so a short window shortens the scrolling part first.
    auto content = toolkit::column(panel, {
                                              withinMargins(languages),
                                              toolkit::gap(H::sectionGap),
                                              // Only this region scrolls: the language row and the
                                              // close button stay in place.
                                              toolkit::expanded(scrolling),
                                              toolkit::gap(H::sectionGap),
                                              withinMargins(close),
                                          });

    toolkit::BoxStyle style;
    style.fill = palette.helpBackground;
    // The right padding is zero because withinMargins() and the scrollbar's strip supply it;
    // change them together. In a panel 400 wide, 382 remain after the left margin, and both the
    // padded rows and the scroll region end up 364 wide, so their centres line up.
    style.padding = toolkit::EdgeInsets::ltrb(H::horizontalMargin, H::verticalMargin, 0, H::verticalMargin);
    style.alignment = toolkit::Alignment::topCenter();
    return toolkit::box(style, content);
}

}  // namespace ui
