// Reads the file whole: without mandatory locks a mapping could change under the reader.
#include "raster/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace raster {

// Owns the buffer that _data points into, so the span from bytes() is valid only as long as the
// FileBytes.
struct FileBytes::Source {
    std::vector<unsigned char> data;
};

// Defined here because deleting Source through its unique_ptr needs the complete type.
FileBytes::~FileBytes() = default;

common::Result<std::unique_ptr<FileBytes>, std::string> FileBytes::open(const std::string& path,
                                                                        std::uintmax_t maxBytes) {
    // The char8_t string makes the path decode as UTF-8, whatever the platform's narrow encoding.
    const std::filesystem::path fsPath(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(fsPath, ec);
    if (ec) {
        return common::Unexpected(path + ": " + ec.message());
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > maxBytes) {
        return common::Unexpected(path + ": file too large (" + std::to_string(size) + " bytes)");
    }
    std::ifstream in(fsPath, std::ios::binary);
    if (!in) {
        return common::Unexpected(path + ": cannot open");
    }
    auto source = std::make_unique<Source>();
    source->data.resize(static_cast<std::size_t>(size));
    // A read that comes up short also fails here, for instance when the file shrank after its size
    // was taken.
    if (size > 0 && !in.read(reinterpret_cast<char*>(source->data.data()), static_cast<std::streamsize>(size))) {
        return common::Unexpected(path + ": read failed");
    }
    std::unique_ptr<FileBytes> file(new FileBytes());
    file->_data = source->data.data();
    file->_size = source->data.size();
    // Moves only the pointer: the vector stays where it is and _data remains valid.
    file->_source = std::move(source);
    return file;
}

}  // namespace raster
