// The hover flags of the title bar's two buttons, and whether the notice of a paste that Windows
// dropped stands in place of the caption.
#pragma once

#include "toolkit/stateful_widget.h"
#include "toolkit/timer.h"
#include "ui/keyboard_window/title_bar.h"

namespace ui {

class TitleBarState final : public toolkit::State<TitleBar> {
public:
    // Shown when the target application runs as administrator: the letter is on the clipboard,
    // the user pastes it by hand.
    inline static const char* const elevatedTargetNotice = "Fenêtre administrateur : faites Ctrl+V";

    bool closeHovered() const { return _closeHovered; }
    bool helpHovered() const { return _helpHovered; }
    bool noticeShown() const { return _noticeShown; }
    // What the caption place reads now: the notice or "Dorvanex".
    const char* captionText() const;

    void initState() override;
    void didUpdateWidget(const toolkit::StatefulWidget& oldWidget) override;
    void dispose() override;
    toolkit::WidgetPtr build(toolkit::BuildContext& context) override;

private:
    void setCloseHovered(bool hovered);
    void setHelpHovered(bool hovered);
    // Shows the notice for TitleBar::noticeDurationMs from now; a new block starts the time again.
    void showNotice();
    void listenTo(const std::weak_ptr<BlockedPasteNotifier>& notifier);
    void stopListening();

    bool _closeHovered = false;
    bool _helpHovered = false;
    bool _noticeShown = false;
    toolkit::Timer _noticeTimer;
    std::weak_ptr<BlockedPasteNotifier> _listenedTo;
    int _listenerId = 0;
};

}  // namespace ui
