// The paste request's Wayland half: the letter typed with its own key through the session's
// virtual keyboard (LetterKeyboard), into whichever client has the keyboard focus.
//
// No client can learn the focused client on Wayland, and the keyboard needs none: its layer
// surface has keyboard interactivity "none", so a click on it never takes the focus and the
// compositor leaves the focus where it was at the press. The focus guard is given one and the
// same focus for the press and its paste, so it admits the paste of its own press and still
// refuses a paste with no press behind it or one that came too late.
#pragma once

#include "letter_keyboard.h"
#include "paste_request.h"

// The focus the guard is told on Wayland, at the press and at the paste alike.
inline constexpr FocusedWindow waylandUnchangedFocus = 1;

PastePlatform waylandPastePlatform(LetterKeyboard& keyboard);
