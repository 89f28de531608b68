// Functions of Windows' own libraries that the program reaches at run time instead of through
// its import table: only a library from System32 is ever loaded, never a file of the same name
// in the program's folder, data\ or the current directory.
#pragma once

#include <windows.h>

namespace win32 {

// The address of `function` in the System32 library `library`, or nullptr when that Windows
// lacks either. The library stays loaded for the life of the process, so callers may cache
// the address.
FARPROC systemLibraryFunction(const wchar_t* library, const char* function);

// The same, typed: `systemFunction<HRESULT(WINAPI*)(HWND)>(L"x.dll", "F")`.
template <typename Function>
Function systemFunction(const wchar_t* library, const char* function) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(systemLibraryFunction(library, function)));
}

}  // namespace win32
