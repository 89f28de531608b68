// The engine's half of the C ABI: the EngineApi that the interface library receives at its entry,
// whose functions (called on the loop) serve the engine that the table belongs to. Each one
// checks what the interface hands it, so that a faulty interface is logged, not followed.
#pragma once

#include "engine_api.h"
#include "runtime/engine.h"

// The context behind every EngineApi function: the engine that serves the interface.
struct EngineContext {
    runtime::Engine::Impl* impl = nullptr;
};

namespace runtime {

class InterfaceFunctionTable {
public:
    // Serves `engine`, which owns the table and outlives every call through it.
    explicit InterfaceFunctionTable(Engine::Impl& engine);
    InterfaceFunctionTable(const InterfaceFunctionTable&) = delete;
    InterfaceFunctionTable& operator=(const InterfaceFunctionTable&) = delete;

    // What the interface's entry receives; valid while the table lives.
    const EngineApi* api() const { return &_api; }

private:
    EngineContext _context;
    EngineApi _api{};
};

}  // namespace runtime
