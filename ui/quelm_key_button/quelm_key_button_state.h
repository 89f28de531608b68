// The hover and press flags of one key, and the insertion its tap starts.
#pragma once

#include <string>

#include "toolkit/stateful_widget.h"
#include "toolkit/task.h"
#include "ui/quelm_key_button/quelm_key_button.h"

namespace ui {

class QuelmKeyButtonState final : public toolkit::State<QuelmKeyButton> {
public:
    inline static const char* const simulateChannel = "quelm.keyboard/simulate";
    inline static const char* const pasteMethod = "paste";
    inline static const char* const errorPrefix = "Erreur: ";
    // The host's error code for a paste that Windows would drop (the target runs as administrator).
    inline static const char* const elevatedTargetCode = "elevated-target";
    // The host's error code for a letter that no key can type into the focused window (X11).
    inline static const char* const noFreeKeyCode = "no-free-key";
    // No window has the keyboard focus to type into (X11: the focus follows the pointer, which
    // came to the keyboard from no window, or none at all).
    inline static const char* const noTargetCode = "no-target";

    bool hovered() const { return _hovered; }
    bool pressed() const { return _pressed; }

    toolkit::WidgetPtr build(toolkit::BuildContext& context) override;

    // Clipboard first, then the paste request. A failed request is logged as one "Erreur: " line,
    // and one refused as "elevated-target" or "no-free-key" also tells the widget's blockedPaste
    // notifier; a clipboard failure is not caught here (no request is sent).
    toolkit::Task<void> _insertCharacter() const;

    // Whether the interface runs on macOS; decided once.
    static bool _isMac();

private:
    void setHovered(bool hovered);
    void setPressed(bool pressed);

    bool _hovered = false;
    bool _pressed = false;
};

}  // namespace ui
