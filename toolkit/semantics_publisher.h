// Hands the window's accessibility nodes to the engine after a frame, when they differ from the
// ones handed over last, and runs the default action that the engine asks for.
#pragma once

#include <cstdint>

#include "engine_api.h"
#include "toolkit/geometry.h"
#include "toolkit/semantics_tree.h"

namespace toolkit {

class Element;

class SemanticsPublisher {
public:
    explicit SemanticsPublisher(const EngineApi& api) : _api(api) {}

    // `root` laid out in a view of `viewSize` at `pixelRatio`.
    void publish(const Element& root, Size viewSize, double pixelRatio);
    // Runs the default action of node `id` as the tree under `root` has it now; an id no longer
    // shown is ignored.
    static void performAction(const Element& root, Size viewSize, std::uint64_t id);

private:
    const EngineApi& _api;
    SemanticsNodes _published;  // without their actions
    double _publishedRatio = 1;
    bool _anyPublished = false;
};

}  // namespace toolkit
