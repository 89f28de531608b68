// A push button: a box with a centred one-line label, under a hover region, a tap recogniser
// and a button node for assistive technology. It keeps no state: the caller keeps its hover and
// press flags (told through onHover and the tap callbacks) and gives the look they make.
//
//     button({.label = "?", .labelStyle = {...}, .look = {.width = 28, .height = 22, ...},
//             .onTap = openHelp, .semantics = {.name = "Aide", .defaultAction = "Appuyer"}})
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "toolkit/animated_box.h"
#include "toolkit/box.h"
#include "toolkit/mouse_region.h"
#include "toolkit/semantics.h"
#include "toolkit/text_style.h"
#include "toolkit/widget.h"

namespace toolkit {

struct ButtonOptions {
    std::string label{};
    TextStyle labelStyle{};
    BoxStyle look{};
    // Set: a new look's fill and shadow ease in over this time; otherwise it shows at once.
    std::optional<AnimationSpec> transition{};
    MouseCursor cursor = MouseCursor::defer;
    // True when the pointer comes over the button, false when it leaves it.
    std::function<void(bool)> onHover{};
    std::function<void()> onTapDown{};
    std::function<void()> onTap{};
    std::function<void()> onTapCancel{};
    // The role is always a button's; without onDefaultAction assistive technology taps it.
    SemanticsOptions semantics{};
};

WidgetPtr button(ButtonOptions options);

}  // namespace toolkit
