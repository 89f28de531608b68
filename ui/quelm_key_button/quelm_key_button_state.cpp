#include "ui/quelm_key_button/quelm_key_button_state.h"

#include <exception>
#include <utility>

#include "codec/encodable_value.h"
#include "toolkit/animated_box.h"
#include "toolkit/box.h"
#include "toolkit/clipboard.h"
#include "toolkit/debug_log.h"
#include "toolkit/gesture_detector.h"
#include "toolkit/method_channel.h"
#include "toolkit/mouse_region.h"
#include "toolkit/platform_errors.h"
#include "toolkit/semantics.h"
#include "toolkit/text.h"

namespace ui {

namespace {

// Takes the character by value: the key (and its state) may be gone before the replies arrive,
// e.g. when the help panel replaces the grid.
toolkit::Task<void> insertCharacter(std::string character, bool isMac, std::weak_ptr<BlockedPasteNotifier> blockedPaste) {
    co_await toolkit::Clipboard::setText(character);
    // The host reads the keys in this order.
    codec::EncodableMap request;
    request.emplace_back(codec::EncodableValue(std::string("isMac")), codec::EncodableValue(isMac));
    request.emplace_back(codec::EncodableValue(std::string("char")), codec::EncodableValue(std::move(character)));
    try {
        co_await toolkit::MethodChannel(QuelmKeyButtonState::simulateChannel)
            .invokeMethod(QuelmKeyButtonState::pasteMethod, codec::EncodableValue(std::move(request)));
    } catch (const toolkit::PlatformError& error) {
        toolkit::debugLog(std::string(QuelmKeyButtonState::errorPrefix) + error.what());
        // Nothing was typed: the user must learn to paste by hand.
        if (error.code() == QuelmKeyButtonState::elevatedTargetCode) {
            if (const auto notifier = blockedPaste.lock()) notifier->notifyBlocked();
        }
    } catch (const std::exception& error) {
        // The character stays on the clipboard; the user can still paste by hand.
        toolkit::debugLog(std::string(QuelmKeyButtonState::errorPrefix) + error.what());
    } catch (...) {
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

toolkit::Task<void> QuelmKeyButtonState::_insertCharacter() const {
    return insertCharacter(widget().character, _isMac(), widget().blockedPaste);
}

void QuelmKeyButtonState::setHovered(bool hovered) { setStateIfChanged(_hovered, hovered); }

void QuelmKeyButtonState::setPressed(bool pressed) { setStateIfChanged(_pressed, pressed); }

toolkit::WidgetPtr QuelmKeyButtonState::build(toolkit::BuildContext&) {
    using K = QuelmKeyButton;
    toolkit::BoxStyle look;
    look.width = K::width;
    look.height = K::height;
    look.fill = _pressed ? K::pressedFill : _hovered ? K::hoveredFill : K::idleFill;
    look.radius = toolkit::BorderRadius::circular(K::cornerRadius);
    if (!_pressed) {
        look.shadow = toolkit::BoxShadow{toolkit::Color(0xFF000000).withOpacity(K::shadowOpacity),
                                         {0, K::shadowOffsetY}, K::shadowBlur};
    }
    look.alignment = toolkit::Alignment::center();

    toolkit::TextStyle labelStyle;
    labelStyle.family = K::labelFamily;
    labelStyle.size = K::labelSize;
    labelStyle.weight = K::labelWeight;
    labelStyle.color = toolkit::Color(K::labelColor);

    toolkit::MouseRegionOptions hover;
    hover.onEnter = [this] { setHovered(true); };
    hover.onExit = [this] {
        setHovered(false);
        setPressed(false);
    };
    hover.cursor = toolkit::MouseCursor::basic;

    toolkit::GestureOptions gestures;
    gestures.onTapDown = [this] { setPressed(true); };
    gestures.onTap = [this] {
        setPressed(false);
        // Not awaited: a second tap starts its own insertion at once.
        toolkit::detach(_insertCharacter());
    };
    gestures.onTapCancel = [this] { setPressed(false); };

    // Assistive technology presses the key as a tap does: the same insertion.
    toolkit::SemanticsOptions described;
    described.role = toolkit::SemanticsRole::button;
    described.name = widget().label;
    described.description = widget().description;
    described.defaultAction = K::defaultActionVerb;
    described.onDefaultAction = [this] { toolkit::detach(_insertCharacter()); };

    return toolkit::semantics(
        std::move(described),
        toolkit::mouseRegion(
            std::move(hover),
            toolkit::gestureDetector(
                std::move(gestures),
                toolkit::animatedBox(look, {K::transitionMs, toolkit::Curve::linear},
                                     toolkit::text(widget().label, labelStyle, toolkit::TextAlign::center,
                                                   toolkit::TextWrap::none)))));
}

}  // namespace ui
