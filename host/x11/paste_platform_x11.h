// The X11 half of the paste request: the focused window is the X input focus, and the paste is
// typed with XTest into it: the letter's own key, or Ctrl+V (X11PasteKeys).
#pragma once

#include <functional>

#include "paste_request.h"
#include "x11_paste_keys.h"
#include "x11/x11_connection.h"

// Both must outlive the platform's use. `typedItself` runs when a letter went with its own key
// rather than Ctrl+V (the clipboard then need not wait for it to be read).
PastePlatform x11PastePlatform(x11::Connection& connection, X11PasteKeys& keys, std::function<void()> typedItself);
