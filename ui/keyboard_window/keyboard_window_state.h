// Whether the help panel replaces the key grid, and the window geometry that goes with each.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/stateful_widget.h"
#include "toolkit/task.h"
#include "ui/keyboard_window/character_table.h"
#include "ui/keyboard_window/keyboard_window.h"
#include "ui/quelm_key_button/blocked_paste_notifier.h"

namespace ui {

class KeyboardWindowState final : public toolkit::State<KeyboardWindow> {
public:
    bool helpShown() const { return _helpShown; }

    void initState() override;
    toolkit::WidgetPtr build(toolkit::BuildContext& context) override;

    // Shows the help panel at once, then gives the window the help geometry (520 × 640). A failed
    // call ends the sequence and reaches the general report of uncaught errors.
    toolkit::Task<void> _openHelp();
    // Shows the keys at once, then gives the window the keyboard geometry (490 × 185).
    toolkit::Task<void> _closeHelp();

private:
    toolkit::WidgetPtr keyGrid() const;

    bool _helpShown = false;
    std::vector<std::vector<CheckedKey>> _keys;
    // From the keys to the title bar's notice. Shared only so that an insertion still running
    // when the screen goes finds it gone rather than dangling.
    std::shared_ptr<BlockedPasteNotifier> _blockedPaste = std::make_shared<BlockedPasteNotifier>();
};

}  // namespace ui
