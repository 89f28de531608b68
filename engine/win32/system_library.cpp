#include "win32/system_library.h"

namespace win32 {

FARPROC systemLibraryFunction(const wchar_t* library, const char* function) {
    // LOAD_LIBRARY_SEARCH_SYSTEM32 rather than the process default: this stays safe for a
    // caller that runs before the entry has narrowed the default search, such as a test.
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) {
        return nullptr;
    }
    FARPROC address = GetProcAddress(module, function);
    if (address == nullptr) {
        FreeLibrary(module);
    }
    return address;
}

}  // namespace win32
