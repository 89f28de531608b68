// Maps the file read-only; the handle stays open without write or delete sharing. The Win32
// half of the raster module's file reading, kept with the other Win32 code and compiled into it.
#include "raster/file_bytes.h"

#include <windows.h>

#include <optional>

#include "win32/wide_string.h"
#include "win32/win32_error.h"

namespace raster {

namespace {

std::string withError(const std::string& path, const char* what, DWORD code) {
    return path + ": " + what + " (" + win32::errorText(code) + ")";
}

}  // namespace

struct FileBytes::Source {
    HANDLE file = INVALID_HANDLE_VALUE;
    const void* view = nullptr;
    ~Source() {
        if (view) UnmapViewOfFile(view);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};

FileBytes::~FileBytes() = default;

common::Result<std::unique_ptr<FileBytes>, std::string> FileBytes::open(const std::string& path,
                                                                        std::uintmax_t maxBytes) {
    const std::optional<std::wstring> converted = path.empty() ? std::nullopt : win32::tryWideFromUtf8(path);
    if (!converted) {
        return common::Unexpected(path + ": not a valid UTF-8 path");
    }
    const std::wstring& wide = *converted;
    auto source = std::make_unique<Source>();
    source->file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (source->file == INVALID_HANDLE_VALUE) {
        return common::Unexpected(withError(path, "cannot open", GetLastError()));
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(source->file, &size)) {
        return common::Unexpected(withError(path, "cannot read the size", GetLastError()));
    }
    if (static_cast<std::uintmax_t>(size.QuadPart) > maxBytes) {
        return common::Unexpected(path + ": file too large (" + std::to_string(size.QuadPart) + " bytes)");
    }
    std::unique_ptr<FileBytes> file(new FileBytes());
    if (size.QuadPart > 0) {
        // An empty file cannot be mapped; it simply has no bytes.
        HANDLE mapping = CreateFileMappingW(source->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mapping) {
            return common::Unexpected(withError(path, "cannot map", GetLastError()));
        }
        source->view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        CloseHandle(mapping);  // the view keeps the mapping alive
        if (!source->view) {
            return common::Unexpected(withError(path, "cannot map", GetLastError()));
        }
        file->_data = static_cast<const unsigned char*>(source->view);
        file->_size = static_cast<std::size_t>(size.QuadPart);
    }
    file->_source = std::move(source);
    return file;
}

}  // namespace raster
