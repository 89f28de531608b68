// The interface's start: the body of the library's entry, kept in the static library so tests
// can link it into a headless engine.
#pragma once

#include <cstdint>

#include "engine_api.h"
#include "toolkit/task.h"
#include "toolkit/window_manager.h"

namespace ui {

// The start-up options applied while waiting until the window is ready to show.
toolkit::WindowOptions startWindowOptions();

// Window manager initialised, start-up options applied, the show step started (not awaited),
// the root running, then appliquerTailleClavier. A failed call ends the sequence.
toolkit::Task<void> runInterface();

// engine_app_main's body: binds the toolkit to `api` and starts runInterface. Ignores the
// arguments. Returns 0, or 1 when the binding cannot be set up.
std::int32_t startInterface(const EngineApi* api, std::int32_t argc, const char* const* argv,
                            EngineAppCallbacks* callbacks);

}  // namespace ui
