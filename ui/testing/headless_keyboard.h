// The real interface entry running in the headless engine, with the window plug-ins answering as
// a normal window on one 1920 × 1080 display: for pixel tests and screenshots.
#pragma once

#include <memory>
#include <string>

#include "common/result.h"
#include "headless/headless_engine.h"

namespace ui::testing {

// Started, sized to `width` × `height` logical pixels at `pixelRatio`, and settled (animations
// done). The start failure's detail when the engine cannot start.
common::Result<std::unique_ptr<headless::HeadlessEngine>, std::string> startHeadlessKeyboard(
    double width, double height, double pixelRatio, runtime::Repaint repaint = runtime::Repaint::changedParts);

// Programs the window_control and screen_info replies of a normal, visible window.
void answerAsNormalWindow(headless::HeadlessEngine& engine);

}  // namespace ui::testing
