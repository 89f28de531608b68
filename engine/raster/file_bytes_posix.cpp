// Reads the file whole: without mandatory locks a mapping could change under the reader.
#include "raster/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace raster {

struct FileBytes::Source {
    std::vector<unsigned char> data;
};

FileBytes::~FileBytes() = default;

std::unique_ptr<FileBytes> FileBytes::open(const std::string& path, std::uintmax_t maxBytes, std::string& error) {
    const std::filesystem::path fsPath(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(fsPath, ec);
    if (ec) {
        error = path + ": " + ec.message();
        return nullptr;
    }
    if (size > maxBytes) {
        error = path + ": file too large (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    std::ifstream in(fsPath, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return nullptr;
    }
    auto source = std::make_unique<Source>();
    source->data.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(source->data.data()), static_cast<std::streamsize>(size))) {
        error = path + ": read failed";
        return nullptr;
    }
    std::unique_ptr<FileBytes> file(new FileBytes());
    file->_data = source->data.data();
    file->_size = source->data.size();
    file->_source = std::move(source);
    return file;
}

}  // namespace raster
