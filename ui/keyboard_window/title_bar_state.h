// The hover flags of the title bar's two buttons, and which notice of a paste that was not typed
// stands in place of the caption.
#pragma once

#include <optional>

#include "toolkit/stateful_widget.h"
#include "toolkit/timer.h"
#include "ui/keyboard_window/title_bar.h"

namespace ui {

class TitleBarState final : public toolkit::State<TitleBar> {
public:
    // Shown when the target application runs as administrator: the letter is on the clipboard,
    // the user pastes it by hand.
    inline static const char* const elevatedTargetNotice = "Fenêtre administrateur : faites Ctrl+V";
    // Shown when no key could type the letter into the focused window (X11: no keycode spare to
    // bind one, none of the layout gives it): the letter is on the clipboard.
    inline static const char* const noFreeKeyNotice = "Aucune touche libre : collez à la main";
    // Shown when no window has the focus to type into (X11 without a window manager: the pointer
    // came to the keyboard from no window): nothing is typed.
    inline static const char* const noTargetNotice = "Cliquez d'abord dans votre texte";
    // The notices as a user of any other language than French hears them.
    inline static const char* const elevatedTargetNoticeEnglish = "Administrator window: press Ctrl+V";
    inline static const char* const noFreeKeyNoticeEnglish = "No free key: paste by hand";
    inline static const char* const noTargetNoticeEnglish = "Click in your text first";

    bool closeHovered() const { return _closeHovered; }
    bool helpHovered() const { return _helpHovered; }
    bool noticeShown() const { return _notice.has_value(); }
    // What the caption place reads now: the notice or "Dorvanex".
    const char* captionText() const;
    // What assistive technology is told of it: the same, but the notice in the user's language.
    const char* spokenCaption() const;

    void initState() override;
    void didUpdateWidget(const toolkit::StatefulWidget& oldWidget) override;
    void dispose() override;
    toolkit::WidgetPtr build(toolkit::BuildContext& context) override;

private:
    void setCloseHovered(bool hovered);
    void setHelpHovered(bool hovered);
    // Shows the notice of `why` for TitleBar::noticeDurationMs from now; a new block starts the
    // time again with its own notice.
    void showNotice(BlockedPaste why);
    void listenTo(const std::weak_ptr<BlockedPasteNotifier>& notifier);
    void stopListening();

    bool _closeHovered = false;
    bool _helpHovered = false;
    std::optional<BlockedPaste> _notice;
    toolkit::Timer _noticeTimer;
    std::weak_ptr<BlockedPasteNotifier> _listenedTo;
    int _listenerId = 0;
};

}  // namespace ui
