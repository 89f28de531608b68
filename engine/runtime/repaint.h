// How much of each frame the engine draws.
#pragma once

namespace runtime {

// Only the parts that changed (with a full frame where that cannot be told), or every pixel of
// every frame, as a reference.
enum class Repaint { changedParts, everything };

}  // namespace runtime
