// The start-up error box of the X11 host: the title and the words of startup_error_text in a
// small window of its own with an "OK" button, as the Windows host shows its message box.
// It may appear because data/ is missing, so it needs nothing from there: the text is drawn
// with the X server's core fonts (9x15 or 6x13 "fixed" in ISO 10646 where xfonts-base is
// installed, else the server's built-in "fixed", whose ISO 8859-1 letters hold every accented
// letter of the French text), which every X server has, without the engine or app.so.
#pragma once

#include <string>
#include <string_view>

#include "runtime/start_failure.h"
#include "startup_error_text.h"
#include "x11/x11_connection.h"

// Shows the box with `failure`'s words (startup_error_text.h) centred on the monitor under the
// pointer, and waits until it is closed: by the button, Escape, Enter or Space, or the window
// manager's close. The box fits that monitor's visible area: lines no wider than it, then the
// path's middle elided, then the last lines left out, so that OK is always on the screen. False
// when it could not be shown (no core font, the window refused, the connection lost while it was
// up).
bool showStartupErrorWindow(x11::Connection& connection, const std::string& title, const runtime::StartFailure& failure,
                            std::string_view executableName, InstallKind install);
