// The bytes of a file, read-only and unchanged for as long as they are held. On Windows the
// file is mapped, not read: only the pages in use take memory, and those are the system's file
// cache, shared with every other program that has the same font open; the file stays open
// without write sharing, so nobody can change the bytes under a reader that checked them once.
// Elsewhere (tests, the headless embedder) the file is read whole, which is as safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/result.h"

namespace raster {

class FileBytes {
public:
    // Opens the file at `path` (UTF-8); fails with the path and the reason. A file longer than
    // `maxBytes` is refused.
    static common::Result<std::unique_ptr<FileBytes>, std::string> open(const std::string& path,
                                                                        std::uintmax_t maxBytes);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::span<const unsigned char> bytes() const { return {_data, _size}; }

private:
    struct Source;  // the platform's hold on the file
    FileBytes() = default;

    const unsigned char* _data = nullptr;
    std::size_t _size = 0;
    std::unique_ptr<Source> _source;
};

}  // namespace raster
