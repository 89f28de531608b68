// The one way a failed Win32 call becomes text for an error reply or a message: the code and
// the system's own words for it, as UTF-8 on one line.
#pragma once

#include <windows.h>

#include <string>

#include "common/result.h"

namespace win32 {

// "error 5: Access is denied." — or "error 5" alone when the system has no text for the code.
std::string errorText(DWORD code);

// "SetWindowPos failed (error 5: Access is denied.)" for the calling thread's last error; call
// it straight after the failed call, before anything else can change that error.
std::string lastErrorText(const char* call);

// The same as the failure of a common::Result: `return win32::lastErrorFailure("SetWindowPos");`
inline common::Unexpected<std::string> lastErrorFailure(const char* call) {
    return common::Unexpected(lastErrorText(call));
}

}  // namespace win32
