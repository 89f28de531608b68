/*
 * Draws a key from its two flags and the current palette, and turns a tap into an insertion.
 * Pointer callbacks change the flags through setStateIfChanged, and build picks the colours from
 * them. A tap, or the default action of assistive technology, starts a detached coroutine that
 * writes the clipboard, waits for the reply and only then asks the host to paste. A refusal with
 * one of three codes is passed to the notifier if it still lives.
 */
#include "ui/quelm_key_button/quelm_key_button_state.h"

#include <exception>
#include <utility>

#include "codec/encodable_value.h"
#include "toolkit/button.h"
#include "toolkit/clipboard.h"
#include "toolkit/debug_log.h"
#include "toolkit/method_channel.h"
#include "toolkit/platform_errors.h"
#include "ui/palette/palette.h"

namespace ui {

namespace {

// Takes the character by value: the key (and its state) may be gone before the replies arrive,
// e.g. when the help panel replaces the grid.
toolkit::Task<void> insertCharacter(std::string character, bool isMac,
                                    std::weak_ptr<BlockedPasteNotifier> blockedPaste) {
    // Outside the try: when the write fails, the coroutine ends here, so the host is not asked to
    // paste whatever the clipboard held before.
    co_await toolkit::Clipboard::setText(character);
    // The host reads the keys in this order.
    codec::EncodableMap request;
    request.emplace_back(codec::EncodableValue(std::string("isMac")), codec::EncodableValue(isMac));
    // The character is given away only here, after the clipboard write that also needs it.
    request.emplace_back(codec::EncodableValue(std::string("char")), codec::EncodableValue(std::move(character)));
    try {
        co_await toolkit::MethodChannel(QuelmKeyButtonState::simulateChannel)
            .invokeMethod(QuelmKeyButtonState::pasteMethod, codec::EncodableValue(std::move(request)));
    } catch (const toolkit::PlatformError& error) {
        toolkit::debugLog(std::string(QuelmKeyButtonState::errorPrefix) + error.what());
        // Nothing was typed: the user must learn to paste by hand.
        if (error.code() == QuelmKeyButtonState::elevatedTargetCode) {
            // lock() yields null once the owner is gone, and the refusal is then only logged;
            // otherwise the shared pointer keeps the notifier alive during the call.
            if (const auto notifier = blockedPaste.lock()) notifier->notifyBlocked(BlockedPaste::elevatedTarget);
        } else if (error.code() == QuelmKeyButtonState::noFreeKeyCode) {
            if (const auto notifier = blockedPaste.lock()) notifier->notifyBlocked(BlockedPaste::noFreeKey);
        } else if (error.code() == QuelmKeyButtonState::noTargetCode) {
            if (const auto notifier = blockedPaste.lock()) notifier->notifyBlocked(BlockedPaste::noTarget);
        }
    } catch (const std::exception& error) {
        // The character stays on the clipboard; the user can still paste by hand.
        toolkit::debugLog(std::string(QuelmKeyButtonState::errorPrefix) + error.what());
    } catch (...) {
        // For what is not a std::exception: it is logged too instead of leaving the detached task
        // as an uncaught error.
        toolkit::debugLog(std::string(QuelmKeyButtonState::errorPrefix) +
                          toolkit::describeError(std::current_exception()));
    }
}

}  // namespace

bool QuelmKeyButtonState::_isMac() {
#if defined(__APPLE__)
    static const bool isMac = true;
#else
    static const bool isMac = false;
#endif
    return isMac;
}

// Not a coroutine itself: it copies the widget's fields into the parameters of the free function,
// so the running insertion does not read this state or its widget.
toolkit::Task<void> QuelmKeyButtonState::_insertCharacter() const {
    return insertCharacter(widget().character, _isMac(), widget().blockedPaste);
}

void QuelmKeyButtonState::setHovered(bool hovered) { setStateIfChanged(_hovered, hovered); }

void QuelmKeyButtonState::setPressed(bool pressed) { setStateIfChanged(_pressed, pressed); }

toolkit::WidgetPtr QuelmKeyButtonState::build(toolkit::BuildContext&) {
    using K = QuelmKeyButton;
    const Palette palette = currentPalette();
    // Pressed is tested first, because a key held under the pointer is hovered as well.
    const ButtonColors& colors = _pressed ? palette.keyPressed : _hovered ? palette.keyHovered : palette.keyIdle;
    toolkit::ButtonOptions key;
    key.label = widget().label;
    key.labelStyle.family = K::labelFamily;
    key.labelStyle.size = K::labelSize;
    key.labelStyle.weight = K::labelWeight;
    key.labelStyle.color = colors.label;

    key.look.width = K::width;
    key.look.height = K::height;
    key.look.fill = colors.fill;
    key.look.radius = toolkit::BorderRadius::circular(K::cornerRadius);
    key.look.borderWidth = colors.borderWidth;
    key.look.borderColor = colors.border;
    // The shadow is left unset while the key is pressed, and in a palette that has none.
    if (!_pressed && palette.keyShadow) {
        key.look.shadow = toolkit::BoxShadow{
            toolkit::Color(0xFF000000).withOpacity(K::shadowOpacity), {0, K::shadowOffsetY}, K::shadowBlur};
    }
    key.look.alignment = toolkit::Alignment::center();
    key.transition = toolkit::AnimationSpec{K::transitionMs, toolkit::Curve::linear};
    key.cursor = toolkit::MouseCursor::basic;

    key.onHover = [this](bool hovered) {
        setHovered(hovered);
        // Leaving also ends the press; otherwise a key left with the button held would keep its
        // pressed look.
        if (!hovered) setPressed(false);
    };
    key.onTapDown = [this] { setPressed(true); };
    key.onTap = [this] {
        setPressed(false);
        // Not awaited: a second tap starts its own insertion at once.
        toolkit::detach(_insertCharacter());
    };
    key.onTapCancel = [this] { setPressed(false); };

    key.semantics.name = widget().label;
    key.semantics.description = widget().description;
    key.semantics.defaultAction = std::string(spokenTexts(widget().language).typeVerb);
    // Assistive technology presses the key as a tap does: the same insertion.
    key.semantics.onDefaultAction = [this] { toolkit::detach(_insertCharacter()); };
    return toolkit::button(std::move(key));
}

}  // namespace ui
