// The view's pixels in shared memory: a few wl_buffers of one size, each busy from its commit
// until the compositor releases it, so a frame is never written into pixels on screen.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace wayland {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;  // width * height, 0x..RRGGBB (WL_SHM_FORMAT_XRGB8888: the alpha
                                      // byte is not read, as on X11, so both show the same pixels)
    int width = 0;
    int height = 0;
    bool busy = false;
};

class ShmBuffers {
public:
    explicit ShmBuffers(wl_shm* shm) : _shm(shm) {}
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // A buffer of this size that the compositor does not hold; nullptr while all are held
    // (the released callback says when one comes back). Buffers of another size are dropped once released.
    common::Result<ShmBuffer*, std::string> take(int width, int height);
    // Called when a buffer comes back.
    void setReleased(std::function<void()> released) { _released = std::move(released); }

private:
    struct Slot;
    static void onRelease(void* data, wl_buffer* buffer);
    static const wl_buffer_listener bufferListener;
    void destroy(Slot& slot);

    // Two: one on screen, one being drawn.
    static constexpr std::size_t slotCount = 2;
    struct Slot {
        ShmBuffers* owner = nullptr;
        ShmBuffer buffer;
        void* memory = nullptr;
        std::size_t bytes = 0;
    };
    wl_shm* _shm;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::function<void()> _released;
};

}  // namespace wayland
