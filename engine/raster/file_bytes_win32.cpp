// Maps the file read-only; the handle stays open without write or delete sharing.
#include "raster/file_bytes.h"

#include <windows.h>

namespace raster {

namespace {

// Converts in two calls, the first only measuring. Lengths are passed explicitly, so n counts no
// terminator: "é.ttf" is 6 bytes and gives 5 wide characters. Empty input and invalid UTF-8 both
// come back empty, which open() takes as a bad path.
std::wstring widePath(const std::string& utf8) {
    if (utf8.empty()) return {};
    // MB_ERR_INVALID_CHARS makes a malformed sequence fail instead of being replaced, which could
    // name a different file.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string withError(const std::string& path, const char* what, DWORD code) {
    return path + ": " + what + " (error " + std::to_string(code) + ")";
}

}  // namespace

// Holds whatever has been acquired so far; the defaults mean nothing yet. Its destructor therefore
// cleans up after every early return in open() as well as at the end of a FileBytes.
struct FileBytes::Source {
    HANDLE file = INVALID_HANDLE_VALUE;
    const void* view = nullptr;
    ~Source() {
        if (view) UnmapViewOfFile(view);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};

FileBytes::~FileBytes() = default;

std::unique_ptr<FileBytes> FileBytes::open(const std::string& path, std::uintmax_t maxBytes, std::string& error) {
    const std::wstring wide = widePath(path);
    if (wide.empty()) {
        error = path + ": not a valid UTF-8 path";
        return nullptr;
    }
    auto source = std::make_unique<Source>();
    // Sharing only reads also makes this call fail when another program already has the file open
    // for writing.
    source->file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (source->file == INVALID_HANDLE_VALUE) {
        error = withError(path, "cannot open", GetLastError());
        return nullptr;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(source->file, &size)) {
        error = withError(path, "cannot read the size", GetLastError());
        return nullptr;
    }
    if (static_cast<std::uintmax_t>(size.QuadPart) > maxBytes) {
        error = path + ": file too large (" + std::to_string(size.QuadPart) + " bytes)";
        return nullptr;
    }
    std::unique_ptr<FileBytes> file(new FileBytes());
    if (size.QuadPart > 0) {
        // An empty file cannot be mapped; it simply has no bytes.
        HANDLE mapping = CreateFileMappingW(source->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mapping) {
            error = withError(path, "cannot map", GetLastError());
            return nullptr;
        }
        // Offset 0 and length 0 map the whole file.
        source->view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        CloseHandle(mapping);  // the view keeps the mapping alive
        if (!source->view) {
            error = withError(path, "cannot map", GetLastError());
            return nullptr;
        }
        file->_data = static_cast<const unsigned char*>(source->view);
        // The size taken earlier still holds, since the open handle has kept writers out from
        // before it was read.
        file->_size = static_cast<std::size_t>(size.QuadPart);
    }
    // From here the FileBytes keeps the handle and view; until now a return would have released
    // them.
    file->_source = std::move(source);
    return file;
}

}  // namespace raster
