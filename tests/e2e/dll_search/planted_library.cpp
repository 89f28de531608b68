// A stand-in for a Windows library that someone put beside pelvorin.exe (or in its data
// folder) under the real library's name. Loaded into a process, it adds that process to
// "<its own folder>\<name>.dll.loaded". It exports what the program, or Windows on its
// behalf, would call in the real library, so that an import bound to it succeeds and the
// process runs on as under a real attack; every export does nothing and reports failure.
// Built once per name: PLANTED_DWMAPI, PLANTED_COMCTL32, PLANTED_UXTHEME or PLANTED_OLEACC.
#include <windows.h>

#define PLANTED_EXPORT extern "C" __declspec(dllexport)

#if !defined(PLANTED_DWMAPI) && !defined(PLANTED_COMCTL32) && !defined(PLANTED_UXTHEME) && !defined(PLANTED_OLEACC)
#error "build with PLANTED_DWMAPI, PLANTED_COMCTL32, PLANTED_UXTHEME or PLANTED_OLEACC"
#endif

namespace {

#if defined(PLANTED_DWMAPI)
constexpr wchar_t markerName[] = L"dwmapi.dll.loaded";
#elif defined(PLANTED_COMCTL32)
constexpr wchar_t markerName[] = L"comctl32.dll.loaded";
#elif defined(PLANTED_UXTHEME)
constexpr wchar_t markerName[] = L"uxtheme.dll.loaded";
#elif defined(PLANTED_OLEACC)
constexpr wchar_t markerName[] = L"oleacc.dll.loaded";
#endif

void writeMarker(HINSTANCE self) {
    // Named after the library, not after the module name it was loaded under: that is the
    // importer's spelling ("COMCTL32.dll"), and Wine's file names are case-sensitive.
    wchar_t marker[MAX_PATH + 32];
    const DWORD length = GetModuleFileNameW(self, marker, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    wchar_t* slash = marker + length;
    while (slash > marker && slash[-1] != L'\\' && slash[-1] != L'/') --slash;
    lstrcpyW(slash, markerName);
    wchar_t process[MAX_PATH];
    const DWORD processLength = GetModuleFileNameW(nullptr, process, MAX_PATH);
    HANDLE file = CreateFileW(marker, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // One line per process that loaded this copy: its path, as UTF-8.
    char line[MAX_PATH * 3 + 2];
    int bytes =
        WideCharToMultiByte(CP_UTF8, 0, process, static_cast<int>(processLength), line, MAX_PATH * 3, nullptr, nullptr);
    if (bytes < 0) bytes = 0;
    line[bytes++] = '\n';
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(bytes), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) writeMarker(self);
    return TRUE;
}

#if defined(PLANTED_DWMAPI)
PLANTED_EXPORT HRESULT WINAPI DwmSetWindowAttribute(HWND, DWORD, LPCVOID, DWORD) { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI DwmGetWindowAttribute(HWND, DWORD, PVOID, DWORD) { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI DwmExtendFrameIntoClientArea(HWND, const void*) { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI DwmIsCompositionEnabled(BOOL* enabled) {
    if (enabled) *enabled = FALSE;
    return E_NOTIMPL;
}
PLANTED_EXPORT HRESULT WINAPI DwmFlush() { return E_NOTIMPL; }
#elif defined(PLANTED_COMCTL32)
PLANTED_EXPORT BOOL WINAPI SetWindowSubclass(HWND, void*, UINT_PTR, DWORD_PTR) { return FALSE; }
PLANTED_EXPORT BOOL WINAPI RemoveWindowSubclass(HWND, void*, UINT_PTR) { return FALSE; }
PLANTED_EXPORT BOOL WINAPI GetWindowSubclass(HWND, void*, UINT_PTR, DWORD_PTR*) { return FALSE; }
PLANTED_EXPORT LRESULT WINAPI DefSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}
PLANTED_EXPORT BOOL WINAPI InitCommonControlsEx(const void*) { return FALSE; }
PLANTED_EXPORT void WINAPI InitCommonControls() {}
#elif defined(PLANTED_UXTHEME)
PLANTED_EXPORT HANDLE WINAPI OpenThemeData(HWND, LPCWSTR) { return nullptr; }
PLANTED_EXPORT HRESULT WINAPI CloseThemeData(HANDLE) { return E_NOTIMPL; }
PLANTED_EXPORT BOOL WINAPI IsThemeActive() { return FALSE; }
PLANTED_EXPORT BOOL WINAPI IsAppThemed() { return FALSE; }
PLANTED_EXPORT HRESULT WINAPI SetWindowTheme(HWND, LPCWSTR, LPCWSTR) { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI DrawThemeBackground(HANDLE, HDC, int, int, const RECT*, const RECT*) { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI BufferedPaintInit() { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI BufferedPaintUnInit() { return E_NOTIMPL; }
#elif defined(PLANTED_OLEACC)
PLANTED_EXPORT LRESULT WINAPI LresultFromObject(const GUID&, WPARAM, void*) { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI ObjectFromLresult(LRESULT, const GUID&, WPARAM, void**) { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI AccessibleObjectFromWindow(HWND, DWORD, const GUID&, void**) { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI CreateStdAccessibleObject(HWND, LONG, const GUID&, void**) { return E_NOTIMPL; }
PLANTED_EXPORT HRESULT WINAPI AccessibleChildren(void*, LONG, LONG, void*, LONG*) { return E_NOTIMPL; }
#endif
