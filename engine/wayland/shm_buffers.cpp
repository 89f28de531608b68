#include "wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wayland {

const wl_buffer_listener ShmBuffers::bufferListener = {&ShmBuffers::onRelease};

ShmBuffers::~ShmBuffers() {
    for (auto& slot : _slots) destroy(*slot);
}

void ShmBuffers::destroy(Slot& slot) {
    if (slot.buffer.buffer != nullptr) wl_buffer_destroy(slot.buffer.buffer);
    if (slot.memory != nullptr) munmap(slot.memory, slot.bytes);
    slot.buffer = {};
    slot.memory = nullptr;
}

common::Result<ShmBuffer*, std::string> ShmBuffers::take(int width, int height) {
    // Released buffers of another size go; a free one of this size is taken.
    for (auto it = _slots.begin(); it != _slots.end();) {
        Slot& slot = **it;
        if (!slot.buffer.busy && (slot.buffer.width != width || slot.buffer.height != height)) {
            destroy(slot);
            it = _slots.erase(it);
            continue;
        }
        if (!slot.buffer.busy) return &slot.buffer;
        ++it;
    }
    if (_slots.size() >= slotCount) return static_cast<ShmBuffer*>(nullptr);

    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    const int fd = memfd_create("dorvanex-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return common::Unexpected("cannot make shared memory for a frame: " + std::string(std::strerror(errno)));
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        const int error = errno;
        close(fd);
        return common::Unexpected("cannot size shared memory for a frame: " + std::string(std::strerror(error)));
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        const int error = errno;
        close(fd);
        return common::Unexpected("cannot map shared memory for a frame: " + std::string(std::strerror(error)));
    }
    wl_shm_pool* pool = wl_shm_create_pool(_shm, fd, static_cast<std::int32_t>(bytes));
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory
    close(fd);

    auto slot = std::make_unique<Slot>();
    slot->owner = this;
    slot->memory = memory;
    slot->bytes = bytes;
    slot->buffer = {buffer, static_cast<std::uint32_t*>(memory), width, height, false};
    wl_buffer_add_listener(buffer, &bufferListener, slot.get());
    _slots.push_back(std::move(slot));
    return &_slots.back()->buffer;
}

void ShmBuffers::onRelease(void* data, wl_buffer*) {
    auto& slot = *static_cast<Slot*>(data);
    slot.buffer.busy = false;
    if (slot.owner->_released) slot.owner->_released();
}

}  // namespace wayland
