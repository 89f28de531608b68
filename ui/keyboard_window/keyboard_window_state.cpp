#include "ui/keyboard_window/keyboard_window_state.h"

#include <string>
#include <utility>

#include "toolkit/box.h"
#include "toolkit/debug_log.h"
#include "toolkit/flex.h"
#include "toolkit/padding.h"
#include "toolkit/sized_box.h"
#include "toolkit/text.h"
#include "toolkit/window_manager.h"
#include "ui/keyboard_window/fixed_window_size.h"
#include "ui/keyboard_window/help_view.h"
#include "ui/keyboard_window/title_bar.h"
#include "ui/palette/palette.h"
#include "ui/quelm_key_button/quelm_key_button.h"

namespace ui {

namespace {

// A broken table entry keeps its place as a visibly broken key rather than a blank one.
toolkit::WidgetPtr faultyKey(const ButtonColors& colors) {
    toolkit::BoxStyle style;
    style.width = QuelmKeyButton::width;
    style.height = QuelmKeyButton::height;
    style.fill = colors.fill;
    style.radius = toolkit::BorderRadius::circular(QuelmKeyButton::cornerRadius);
    style.borderWidth = colors.borderWidth;
    style.borderColor = colors.border;
    style.alignment = toolkit::Alignment::center();
    toolkit::TextStyle label;
    label.family = QuelmKeyButton::labelFamily;
    label.size = QuelmKeyButton::labelSize;
    label.weight = toolkit::FontWeight::bold;
    label.color = colors.label;
    return toolkit::box(style, toolkit::text(KeyboardWindow::faultyKeyLabel, label, toolkit::TextAlign::center,
                                             toolkit::TextWrap::none));
}

}  // namespace

void KeyboardWindowState::initState() {
    _keys = checkEachEntry(*widget().table);
    // Logged once, when the screen first shows: rebuilds reuse the checked keys.
    for (const auto& row : _keys) {
        for (const auto& key : row) {
            if (key.fault) toolkit::debugLog("Character table fault: " + *key.fault);
        }
    }
}

toolkit::WidgetPtr KeyboardWindowState::keyGrid() const {
    toolkit::FlexOptions rowOptions;
    // First key at the left margin, last at the right, equal gaps between neighbours.
    rowOptions.mainAxisAlignment = toolkit::MainAxisAlignment::spaceBetween;

    toolkit::WidgetList rows;
    for (const auto& entries : _keys) {
        toolkit::WidgetList keys;
        for (const auto& entry : entries) {
            if (entry.fault) {
                keys.push_back(faultyKey(currentPalette().faultyKey));
            } else {
                keys.push_back(toolkit::make<QuelmKeyButton>(entry.key.label, entry.key.character, _blockedPaste,
                                                             entry.key.descriptionIn(widget().language),
                                                             widget().language));
            }
        }
        rows.push_back(toolkit::row(rowOptions, std::move(keys)));
    }

    toolkit::FlexOptions columnOptions;
    // Equal free height above the first row, between the rows and below the last.
    columnOptions.mainAxisAlignment = toolkit::MainAxisAlignment::spaceEvenly;
    columnOptions.crossAxisAlignment = toolkit::CrossAxisAlignment::stretch;
    return toolkit::padding(toolkit::EdgeInsets::ltrb(KeyboardWindow::gridLeft, KeyboardWindow::gridTop,
                                                      KeyboardWindow::gridRight, KeyboardWindow::gridBottom),
                            toolkit::column(columnOptions, std::move(rows)));
}

toolkit::WidgetPtr KeyboardWindowState::build(toolkit::BuildContext&) {
    // Help and grid are different widgets in the same place: switching discards the state of what
    // is replaced (the keys' flags, the panel's language).
    toolkit::WidgetPtr body = _helpShown ? toolkit::WidgetPtr(toolkit::make<HelpView>(
                                               [this] { toolkit::detach(_closeHelp()); }, widget().language))
                                         : keyGrid();

    toolkit::FlexOptions screen;
    screen.crossAxisAlignment = toolkit::CrossAxisAlignment::stretch;

    toolkit::BoxStyle backdrop;
    backdrop.fill = currentPalette().screen;
    backdrop.alignment = toolkit::Alignment::topLeft();
    return toolkit::box(
        backdrop,
        toolkit::column(screen, {
                                    toolkit::sizedBox(std::nullopt, TitleBar::height,
                                                      toolkit::make<TitleBar>([this] { toolkit::detach(_openHelp()); },
                                                                              _blockedPaste, widget().language)),
                                    toolkit::expanded(body),
                                }));
}

toolkit::Task<void> KeyboardWindowState::_openHelp() {
    setState([this] { _helpShown = true; });
    // Nothing below touches the state: the sequence may outlive it.
    co_await resizeFixedWindow(KeyboardWindow::helpSize, SizeChange::grow);
    co_await toolkit::WindowManager::instance().setResizable(false);
}

toolkit::Task<void> KeyboardWindowState::_closeHelp() {
    setState([this] { _helpShown = false; });
    co_await resizeFixedWindow(KeyboardWindow::keyboardSize, SizeChange::shrink);
    co_await toolkit::WindowManager::instance().setResizable(false);
}

}  // namespace ui
