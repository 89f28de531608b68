// A small Win32 probe for whole-program tests: it reports what Windows itself says about a
// window, a message box, an edit control, the clipboard, the focus and the token of a window's
// process, as key=value lines in UTF-8, so that shell tests can assert exact values instead of
// guessing from pixels.
//
// Exit codes: 0 success, 1 a Win32 call failed, 2 the window (or its edit control) was not
// found, 64 bad usage.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "win32_program.h"

namespace {

constexpr int exitOk = 0;
constexpr int exitFailed = 1;
constexpr int exitNotFound = 2;
constexpr int exitUsage = 64;

using win32_program::toUtf8;

// Line breaks inside a value would break the one-key-per-line format: escape them.
std::string escapeValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

void printLine(const std::string& key, const std::string& value) {
    const std::string line = key + "=" + value + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

void printBool(const std::string& key, bool value) { printLine(key, value ? "1" : "0"); }

std::string hex(unsigned long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%08llx", value);
    return buffer;
}

std::string handleText(HWND window) { return hex(static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window))); }

int fail(const char* what) {
    std::fprintf(stderr, "probe: %s failed (error %lu)\n", what, GetLastError());
    return exitFailed;
}

std::wstring windowTitle(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

HWND findTopLevel(const std::wstring& title) { return FindWindowW(nullptr, title.c_str()); }

HWND findEdit(HWND window) {
    if (HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr)) return edit;
    // A deeper edit (inside a panel) still counts as the window's first edit.
    struct Search {
        HWND found = nullptr;
    } search;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(child, name, 32);
            if (_wcsicmp(name, L"Edit") == 0) {
                reinterpret_cast<Search*>(param)->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Position in the Z order of top-level windows, 0 being the topmost.
int zIndex(HWND window) {
    int index = 0;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT), ++index) {
        if (w == window) return index;
    }
    return -1;
}

int commandWindow(const std::wstring& title) {
    HWND window = findTopLevel(title);
    if (!window) return exitNotFound;
    RECT rect{};
    RECT client{};
    if (!GetWindowRect(window, &rect)) return fail("GetWindowRect");
    if (!GetClientRect(window, &client)) return fail("GetClientRect");
    const auto style = static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    printLine("hwnd", handleText(window));
    printLine("pid", std::to_string(pid));
    printLine("title", escapeValue(toUtf8(windowTitle(window))));
    printLine("rect", std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                          std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top));
    printLine("client", std::to_string(client.right - client.left) + " " + std::to_string(client.bottom - client.top));
    printLine("style", hex(style));
    printLine("exstyle", hex(exStyle));
    printBool("topmost", exStyle & WS_EX_TOPMOST);
    printBool("noactivate", exStyle & WS_EX_NOACTIVATE);
    printBool("toolwindow", exStyle & WS_EX_TOOLWINDOW);
    printBool("caption", (style & WS_CAPTION) == WS_CAPTION);
    printBool("sizingframe", style & WS_THICKFRAME);
    printBool("visible", IsWindowVisible(window));
    printBool("minimized", IsIconic(window));
    printBool("maximized", IsZoomed(window));
    printBool("foreground", GetForegroundWindow() == window);
    printLine("z", std::to_string(zIndex(window)));
    return exitOk;
}

// The integrity level and elevation of the process that owns the window.
int commandToken(const std::wstring& title) {
    HWND window = findTopLevel(title);
    if (!window) return exitNotFound;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return fail("OpenProcess");
    HANDLE token = nullptr;
    const BOOL opened = OpenProcessToken(process, TOKEN_QUERY, &token);
    CloseHandle(process);
    if (!opened) return fail("OpenProcessToken");
    TOKEN_ELEVATION elevation{};
    alignas(TOKEN_MANDATORY_LABEL) BYTE label[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const BOOL elevationRead = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
    const BOOL labelRead = GetTokenInformation(token, TokenIntegrityLevel, label, sizeof(label), &size);
    CloseHandle(token);
    if (!elevationRead || !labelRead) return fail("GetTokenInformation");
    PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(label)->Label.Sid;
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    printLine("pid", std::to_string(pid));
    printBool("elevated", elevation.TokenIsElevated != 0);
    printLine("integrity", count > 0 ? hex(*GetSidSubAuthority(sid, count - 1u)) : std::string("none"));
    return exitOk;
}

int commandForeground() {
    HWND window = GetForegroundWindow();
    printLine("hwnd", handleText(window));
    printLine("title", window ? escapeValue(toUtf8(windowTitle(window))) : std::string());
    return exitOk;
}

int commandZOrder() {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w)) continue;
        const std::string title = escapeValue(toUtf8(windowTitle(w)));
        if (!title.empty()) printLine("window", handleText(w) + " " + title);
    }
    return exitOk;
}

int commandEdit(const std::wstring& title) {
    HWND window = findTopLevel(title);
    HWND edit = window ? findEdit(window) : nullptr;
    if (!edit) return exitNotFound;
    // WM_GETTEXT (the W form) works across processes: the system copies the text.
    const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    printLine("text", escapeValue(toUtf8(text)));
    return exitOk;
}

int commandFocus(const std::wstring& title) {
    HWND window = findTopLevel(title);
    HWND edit = window ? findEdit(window) : nullptr;
    if (!edit) return exitNotFound;
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return fail("GetGUIThreadInfo");
    printBool("focused", info.hwndFocus == edit);
    printBool("active", info.hwndActive == window);
    printBool("foreground", GetForegroundWindow() == window);
    printLine("focus", handleText(info.hwndFocus));
    return exitOk;
}

// Another process may hold the clipboard open for a moment: retry briefly before giving up.
bool openClipboard() {
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (!OpenClipboard(nullptr)) {
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
    return true;
}

int commandClipboard() {
    if (!openClipboard()) return fail("OpenClipboard");
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    std::wstring text;
    bool present = false;
    if (data) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            const SIZE_T capacity = GlobalSize(data) / sizeof(wchar_t);
            SIZE_T length = 0;
            while (length < capacity && chars[length] != L'\0') ++length;
            text.assign(chars, length);
            present = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    printBool("present", present);
    printLine("text", escapeValue(toUtf8(text)));
    return exitOk;
}

// A format's name as a test names it: the registered name, or the CF_ constant's.
std::string clipboardFormatName(UINT format) {
    static const struct {
        UINT format;
        const char* name;
    } standard[] = {
        {CF_TEXT, "CF_TEXT"},   {CF_BITMAP, "CF_BITMAP"},           {CF_OEMTEXT, "CF_OEMTEXT"},
        {CF_DIB, "CF_DIB"},     {CF_UNICODETEXT, "CF_UNICODETEXT"}, {CF_ENHMETAFILE, "CF_ENHMETAFILE"},
        {CF_HDROP, "CF_HDROP"}, {CF_LOCALE, "CF_LOCALE"},           {CF_DIBV5, "CF_DIBV5"},
    };
    for (const auto& entry : standard) {
        if (entry.format == format) return entry.name;
    }
    wchar_t name[256] = {};
    const int length = GetClipboardFormatNameW(format, name, 256);
    if (length > 0) return toUtf8(std::wstring(name, static_cast<std::size_t>(length)));
    return std::string("#").append(std::to_string(format));
}

// Formats whose data is a GDI handle, not global memory: their size cannot be read.
bool isGdiHandleFormat(UINT format) {
    return format == CF_BITMAP || format == CF_PALETTE || format == CF_ENHMETAFILE || format == CF_DSPBITMAP ||
           format == CF_DSPENHMETAFILE;
}

// One line per format on the clipboard, in the clipboard's order:
//   format=NAME BYTES [DWORD]   (DWORD, in decimal, when the data is exactly four bytes)
int commandClipboardFormats() {
    if (!openClipboard()) return fail("OpenClipboard");
    // EnumClipboardFormats ends the list with 0 and ERROR_SUCCESS; any other error cut it short.
    const auto next = [](UINT format) {
        SetLastError(ERROR_SUCCESS);
        return EnumClipboardFormats(format);
    };
    for (UINT format = next(0); format != 0; format = next(format)) {
        std::string line = escapeValue(clipboardFormatName(format));
        HANDLE data = isGdiHandleFormat(format) ? nullptr : GetClipboardData(format);
        const SIZE_T bytes = data ? GlobalSize(data) : 0;
        line.append(" ").append(std::to_string(bytes));
        if (bytes == sizeof(DWORD)) {
            if (const auto* value = static_cast<const DWORD*>(GlobalLock(data))) {
                line.append(" ").append(std::to_string(*value));
                GlobalUnlock(data);
            }
        }
        printLine("format", line);
    }
    const DWORD error = GetLastError();
    CloseClipboard();
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return fail("EnumClipboardFormats");
    }
    return exitOk;
}

int commandSetClipboard(const std::wstring& text) {
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return fail("GlobalAlloc");
    void* target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return fail("GlobalLock");
    }
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!openClipboard()) {
        GlobalFree(memory);
        return fail("OpenClipboard");
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        const int code = fail("SetClipboardData");
        CloseClipboard();
        GlobalFree(memory);
        return code;
    }
    CloseClipboard();  // the clipboard owns the memory now
    return exitOk;
}

int commandObjects(const std::wstring& pidText) {
    wchar_t* end = nullptr;
    const unsigned long pid = std::wcstoul(pidText.c_str(), &end, 10);
    if (pidText.empty() || *end != L'\0') return exitUsage;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return exitNotFound;
    printLine("gdi", std::to_string(GetGuiResources(process, GR_GDIOBJECTS)));
    printLine("user", std::to_string(GetGuiResources(process, GR_USEROBJECTS)));
    CloseHandle(process);
    return exitOk;
}

int commandWaitWindow(const std::wstring& title, const std::wstring& timeoutText) {
    wchar_t* end = nullptr;
    const unsigned long timeout = std::wcstoul(timeoutText.c_str(), &end, 10);
    if (timeoutText.empty() || *end != L'\0') return exitUsage;
    const ULONGLONG deadline = GetTickCount64() + timeout;
    for (;;) {
        if (HWND window = findTopLevel(title)) {
            printLine("hwnd", handleText(window));
            return exitOk;
        }
        if (GetTickCount64() >= deadline) return exitNotFound;
        Sleep(50);
    }
}

int commandClose(const std::wstring& title) {
    HWND window = findTopLevel(title);
    if (!window) return exitNotFound;
    if (!PostMessageW(window, WM_CLOSE, 0, 0)) return fail("PostMessageW");
    return exitOk;
}

// Moves the window's top-left to X, Y (physical pixels) without activating it: a place no drag
// reaches, such as off every screen, where a monitor that was unplugged leaves a window.
int commandMove(const std::wstring& title, const std::wstring& x, const std::wstring& y) {
    HWND window = findTopLevel(title);
    if (!window) return exitNotFound;
    wchar_t* xEnd = nullptr;
    wchar_t* yEnd = nullptr;
    const long left = std::wcstol(x.c_str(), &xEnd, 10);
    const long top = std::wcstol(y.c_str(), &yEnd, 10);
    if (x.empty() || y.empty() || *xEnd != L'\0' || *yEnd != L'\0') return exitUsage;
    if (!SetWindowPos(window, nullptr, static_cast<int>(left), static_cast<int>(top), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER)) {
        return fail("SetWindowPos");
    }
    return exitOk;
}

// The program that owns `window`: its full image path, or empty.
std::string processImage(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    const bool ok = QueryFullProcessImageNameW(process, 0, path.data(), &size);
    CloseHandle(process);
    if (!ok) return {};
    path.resize(size);
    return toUtf8(path);
}

// A message box: a top-level dialog (class #32770) with its text in a static control and its
// choices in buttons.
HWND findDialog(const std::wstring& title) { return FindWindowW(L"#32770", title.c_str()); }

std::vector<HWND> childrenOfClass(HWND window, const wchar_t* className) {
    struct Search {
        const wchar_t* className;
        std::vector<HWND> found;
    } search{className, {}};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            auto* search = reinterpret_cast<Search*>(param);
            wchar_t name[32] = {};
            GetClassNameW(child, name, 32);
            if (_wcsicmp(name, search->className) == 0) search->found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int commandDialog(const std::wstring& title) {
    HWND dialog = findDialog(title);
    if (!dialog) return exitNotFound;
    DWORD pid = 0;
    GetWindowThreadProcessId(dialog, &pid);
    printLine("hwnd", handleText(dialog));
    printLine("pid", std::to_string(pid));
    printLine("image", escapeValue(processImage(dialog)));
    printLine("owner", handleText(GetWindow(dialog, GW_OWNER)));
    printBool("visible", IsWindowVisible(dialog));
    std::string text;
    std::string icon;  // where its icon is drawn, for a look at its pixels
    for (HWND label : childrenOfClass(dialog, L"Static")) {
        const auto style = static_cast<unsigned long>(GetWindowLongPtrW(label, GWL_STYLE));
        if ((style & SS_TYPEMASK) == SS_ICON) {
            RECT rect{};
            if (IsWindowVisible(label) && GetWindowRect(label, &rect)) {
                icon = std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                       std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top);
            }
            continue;
        }
        const std::wstring words = windowTitle(label);
        if (words.empty()) continue;
        if (!text.empty()) text += '\n';
        text += toUtf8(words);
    }
    printLine("icon", icon);
    printLine("text", escapeValue(text));
    std::string buttons;
    for (HWND button : childrenOfClass(dialog, L"Button")) {
        if (!IsWindowVisible(button)) continue;
        if (!buttons.empty()) buttons += '|';
        buttons += toUtf8(windowTitle(button));
    }
    printLine("buttons", escapeValue(buttons));
    return exitOk;
}

// Presses the box's OK (its default answer), as a click on the button would.
int commandDismissDialog(const std::wstring& title) {
    HWND dialog = findDialog(title);
    if (!dialog) return exitNotFound;
    if (!PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0)) return fail("PostMessageW");
    return exitOk;
}

// Every top-level window of a class, shown or hidden.
int commandClassWindows(const std::wstring& className) {
    int count = 0;
    for (HWND w = FindWindowExW(nullptr, nullptr, className.c_str(), nullptr); w;
         w = FindWindowExW(nullptr, w, className.c_str(), nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        printLine("window", handleText(w) + " pid=" + std::to_string(pid) + " visible=" +
                                (IsWindowVisible(w) ? "1" : "0") + " " + escapeValue(toUtf8(windowTitle(w))));
        ++count;
    }
    printLine("count", std::to_string(count));
    return exitOk;
}

int commandDpi() {
    HDC screen = GetDC(nullptr);
    const int logPixels = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    printLine("logpixels", std::to_string(logPixels));
    using GetDpiForSystemFn = UINT(WINAPI*)();
    // GetDpiForSystem: Windows 10 version 1607 and later.
    auto getDpiForSystem = reinterpret_cast<GetDpiForSystemFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForSystem")));
    printLine("system", std::to_string(getDpiForSystem ? getDpiForSystem() : logPixels));
    printLine("screen",
              std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " + std::to_string(GetSystemMetrics(SM_CYSCREEN)));
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        printLine("workarea", std::to_string(work.left) + " " + std::to_string(work.top) + " " +
                                  std::to_string(work.right) + " " + std::to_string(work.bottom));
    }
    return exitOk;
}

// ---- accessibility, as a screen reader or voice control reads it (MSAA, across processes) ----

// The client area of the keyboard's view (the one child of its top-level window) as an
// IAccessible; nullptr when the window or its object cannot be had.
IAccessible* accessibleView(const std::wstring& title, int& code) {
    HWND window = findTopLevel(title);
    HWND view = window ? GetWindow(window, GW_CHILD) : nullptr;
    if (!view) {
        code = exitNotFound;
        return nullptr;
    }
    IAccessible* object = nullptr;
    const HRESULT got = AccessibleObjectFromWindow(view, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&object));
    if (FAILED(got) || !object) {
        std::fprintf(stderr, "probe: AccessibleObjectFromWindow failed (0x%08lx)\n", static_cast<unsigned long>(got));
        code = exitFailed;
        return nullptr;
    }
    return object;
}

VARIANT childVariant(long child) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = child;
    return v;
}

std::string takeText(BSTR text) {
    std::string out = text ? toUtf8(std::wstring(text, SysStringLen(text))) : std::string();
    SysFreeString(text);
    return out;
}

std::string roleName(long role) {
    wchar_t name[64] = {};
    const UINT length = GetRoleTextW(static_cast<DWORD>(role), name, 64);
    return toUtf8(std::wstring(name, length));
}

// role|name|description|state|left top width height|default action
std::string describeChild(IAccessible* object, long child) {
    const VARIANT id = childVariant(child);
    BSTR name = nullptr;
    BSTR description = nullptr;
    BSTR action = nullptr;
    object->get_accName(id, &name);
    object->get_accDescription(id, &description);
    object->get_accDefaultAction(id, &action);
    VARIANT role;
    VariantInit(&role);
    VARIANT state;
    VariantInit(&state);
    object->get_accRole(id, &role);
    object->get_accState(id, &state);
    long left = 0, top = 0, width = 0, height = 0;
    object->accLocation(&left, &top, &width, &height, id);
    std::string line = (role.vt == VT_I4 ? roleName(role.lVal) : std::string("?")) + "|" + escapeValue(takeText(name)) +
                       "|" + escapeValue(takeText(description)) + "|" +
                       (state.vt == VT_I4 ? hex(static_cast<unsigned long>(state.lVal)) : std::string("?")) + "|" +
                       std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " " +
                       std::to_string(height) + "|" + escapeValue(takeText(action));
    return line;
}

// The window's object, then one line per child in order:
//   self=role|name|description|state|location|action
//   children=N
//   child=I|role|name|description|state|left top width height|action
int commandAccessible(const std::wstring& title) {
    int code = exitOk;
    IAccessible* object = accessibleView(title, code);
    if (!object) return code;
    long count = 0;
    if (FAILED(object->get_accChildCount(&count))) {
        object->Release();
        return fail("get_accChildCount");
    }
    printLine("self", describeChild(object, CHILDID_SELF));
    printLine("children", std::to_string(count));
    for (long child = 1; child <= count; ++child) {
        printLine("child", std::to_string(child) + "|" + describeChild(object, child));
    }
    object->Release();
    return exitOk;
}

// Does the default action of the first child named NAME, as voice control's "click NAME" does.
int commandAccessibleDo(const std::wstring& title, const std::wstring& name) {
    int code = exitOk;
    IAccessible* object = accessibleView(title, code);
    if (!object) return code;
    long count = 0;
    object->get_accChildCount(&count);
    for (long child = 1; child <= count; ++child) {
        BSTR childName = nullptr;
        object->get_accName(childVariant(child), &childName);
        const bool match = childName && name == std::wstring(childName, SysStringLen(childName));
        SysFreeString(childName);
        if (!match) continue;
        const HRESULT done = object->accDoDefaultAction(childVariant(child));
        object->Release();
        if (FAILED(done)) {
            std::fprintf(stderr, "probe: accDoDefaultAction failed (0x%08lx)\n", static_cast<unsigned long>(done));
            return exitFailed;
        }
        printLine("done", std::to_string(child));
        return exitOk;
    }
    object->Release();
    return exitNotFound;
}

int usage() {
    std::fputs("usage: probe window TITLE | foreground | zorder | edit TITLE | focus TITLE | clipboard |\n"
               "             clipboard-formats | set-clipboard TEXT | objects PID | wait-window TITLE TIMEOUT_MS |\n"
               "             close TITLE | move TITLE X Y | dpi | dialog TITLE | dismiss-dialog TITLE |\n"
               "             class-windows CLASS | token TITLE | accessible TITLE | accessible-do TITLE NAME\n",
               stderr);
    return exitUsage;
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);  // "\n", not "\r\n": the output is read by shell scripts
    win32_program::becomeDpiAware();       // the probe must not be DPI-virtualised
    // The accessibility commands talk COM to the keyboard's process.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return fail("CoInitializeEx");
    const auto arguments = win32_program::commandLineArguments();
    if (!arguments) return fail("CommandLineToArgvW");
    const std::vector<std::wstring>& args = *arguments;
    if (args.empty()) return usage();

    const std::wstring& command = args[0];
    const std::size_t operands = args.size() - 1;
    int code = exitUsage;
    if (command == L"window" && operands == 1) code = commandWindow(args[1]);
    else if (command == L"foreground" && operands == 0) code = commandForeground();
    else if (command == L"zorder" && operands == 0) code = commandZOrder();
    else if (command == L"edit" && operands == 1) code = commandEdit(args[1]);
    else if (command == L"focus" && operands == 1) code = commandFocus(args[1]);
    else if (command == L"clipboard" && operands == 0) code = commandClipboard();
    else if (command == L"clipboard-formats" && operands == 0) code = commandClipboardFormats();
    else if (command == L"set-clipboard" && operands == 1) code = commandSetClipboard(args[1]);
    else if (command == L"objects" && operands == 1) code = commandObjects(args[1]);
    else if (command == L"wait-window" && operands == 2) code = commandWaitWindow(args[1], args[2]);
    else if (command == L"close" && operands == 1) code = commandClose(args[1]);
    else if (command == L"move" && operands == 3) code = commandMove(args[1], args[2], args[3]);
    else if (command == L"dpi" && operands == 0) code = commandDpi();
    else if (command == L"dialog" && operands == 1) code = commandDialog(args[1]);
    else if (command == L"dismiss-dialog" && operands == 1) code = commandDismissDialog(args[1]);
    else if (command == L"class-windows" && operands == 1) code = commandClassWindows(args[1]);
    else if (command == L"token" && operands == 1) code = commandToken(args[1]);
    else if (command == L"accessible" && operands == 1) code = commandAccessible(args[1]);
    else if (command == L"accessible-do" && operands == 2) code = commandAccessibleDo(args[1], args[2]);
    else return usage();
    std::fflush(stdout);
    return code;
}
