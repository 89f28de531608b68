#include "single_instance.h"

#include <sddl.h>

#include <vector>

namespace {

constexpr wchar_t mutexPrefix[] = L"Local\\Dorvanex.Keyboard.";
constexpr wchar_t summonMessageName[] = L"Dorvanex.Keyboard.ComeToPointer";
// How often a waiting copy looks for the running keyboard's window.
constexpr DWORD pollMs = 50;

// The SID of the process's user as text ("S-1-5-21-…"); empty when it cannot be read.
std::wstring currentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring text;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t* sid = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
            text = sid;
            LocalFree(sid);
        }
    }
    CloseHandle(token);
    return text;
}

// The running keyboard's window once it shows. A hidden one is a copy still starting, or one
// whose interface never drew: summoning it would leave nothing on screen.
HWND visibleWindowOfClass(const wchar_t* windowClass) {
    for (HWND window = FindWindowExW(nullptr, nullptr, windowClass, nullptr); window != nullptr;
         window = FindWindowExW(nullptr, window, windowClass, nullptr)) {
        if (IsWindowVisible(window)) return window;
    }
    return nullptr;
}

}  // namespace

std::wstring SingleInstance::mutexName() { return mutexPrefix + currentUserSid(); }

UINT SingleInstance::summonMessage() {
    static const UINT message = RegisterWindowMessageW(summonMessageName);
    return message;
}

SingleInstance::SingleInstance(const std::wstring& name, const wchar_t* windowClass) : _windowClass(windowClass) {
    _mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (_mutex != nullptr) tryTake();
}

SingleInstance::~SingleInstance() {
    release();
    if (_mutex != nullptr) CloseHandle(_mutex);
}

bool SingleInstance::tryTake() {
    // WAIT_ABANDONED: the copy that held it died without releasing it; it is ours now.
    const DWORD result = WaitForSingleObject(_mutex, 0);
    _owned = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    return _owned;
}

void SingleInstance::release() {
    if (_owned) {
        ReleaseMutex(_mutex);
        _owned = false;
    }
}

bool SingleInstance::summonRunningKeyboard(DWORD timeoutMs) {
    const UINT message = summonMessage();
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        // The running copy may still be starting: its window shows within a moment, or the
        // copy ends (a failed start releases the mutex) and this one takes over.
        if (HWND running = visibleWindowOfClass(_windowClass)) {
            return message != 0 && PostMessageW(running, message, 0, 0) != FALSE;
        }
        if (GetTickCount64() >= deadline) return false;
        const DWORD result = WaitForSingleObject(_mutex, pollMs);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
            _owned = true;
            return false;
        }
    }
}
