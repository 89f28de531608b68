/*
 * Creates the state object that holds a key's hover and press flags.
 */
#include "ui/quelm_key_button/quelm_key_button.h"

#include "ui/quelm_key_button/quelm_key_button_state.h"

namespace ui {

std::unique_ptr<toolkit::StateBase> QuelmKeyButton::createState() const {
    return std::make_unique<QuelmKeyButtonState>();
}

}  // namespace ui
