// The two functions the interface library exports to the engine; nothing else is exported.
#include "engine_api.h"
#include "ui/main/interface_start.h"

extern "C" {

ENGINE_APP_EXPORT int32_t engine_app_abi_version(void) { return ENGINE_API_VERSION; }

ENGINE_APP_EXPORT int32_t engine_app_main(const EngineApi* api, int32_t argc, const char* const* argv,
                                          EngineAppCallbacks* callbacks) {
    return ui::startInterface(api, argc, argv, callbacks);
}
}
