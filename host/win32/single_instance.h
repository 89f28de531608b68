// One keyboard per user session. The first copy owns a named mutex in the session's own
// namespace (Local\) from its start, so two starts at once never both load the interface; a
// later copy waits for the running keyboard's window to show and asks it, with a registered
// message, to come to the monitor under the pointer, then ends. It never defers to a window
// that stays hidden: it takes over when the holder ends. A copy that was killed leaves the
// mutex abandoned, which the next start takes over.
#pragma once

#include <windows.h>

#include <string>

#include "win32_window.h"

class SingleInstance {
public:
    // Opens (or creates) the mutex `name` and takes it when it is free or was abandoned; the
    // running keyboard is the window of class `windowClass`. Tests give names of their own.
    explicit SingleInstance(const std::wstring& name = mutexName(), const wchar_t* windowClass = windowClassName);
    ~SingleInstance();  // releases the mutex if this copy holds it
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True while this copy is the session's keyboard. Also true when the mutex could not be
    // made at all: a start is never blocked by what it cannot check.
    bool isFirst() const { return _owned || _mutex == nullptr; }

    // A later copy: waits up to `timeoutMs` for the running keyboard's window to be visible,
    // then posts it the summons. False when no window showed in time, or when the running copy
    // ended meanwhile (isFirst() is then true: this copy goes on as the keyboard).
    bool summonRunningKeyboard(DWORD timeoutMs);

    // Lets a later start go on as the keyboard (this copy is ending without one).
    void release();

    // The registered message that asks the keyboard's window to come to the pointer. It carries
    // nothing and does nothing else, whoever posts it. 0 when it cannot be registered.
    static UINT summonMessage();
    // The mutex's name: Local\ with this user's SID, so that another user cannot hold it.
    static std::wstring mutexName();

private:
    bool tryTake();

    const wchar_t* _windowClass;
    HANDLE _mutex = nullptr;
    bool _owned = false;
};
