// The X11 half of the paste request: the focused window is the X input focus, and the paste is
// typed with XTest into it: the letter's own key, or Ctrl+V (X11PasteKeys), as soon as the letter
// is on the clipboard; the focus the guard judges by is read with the keystroke's other queries,
// asked for when the clipboard is asked for the letter, so that they come with its claim.
#pragma once

#include "paste_request.h"
#include "x11/x11_connection.h"
#include "x11_paste_keys.h"

// Both must outlive the platform's use. A letter that went with its own key rather than Ctrl+V
// is typed PasteTyped::letterItself: no paste reads it from the clipboard.
PastePlatform x11PastePlatform(x11::Connection& connection, X11PasteKeys& keys);
