// Reads the integrity level and elevation of process tokens: our own, and that of the process
// behind the foreground window. Only advapi32 and kernel32 calls; nothing here throws.
#pragma once

#include <windows.h>

#include <optional>

#include "input_block_decision.h"

// The standing of `token` (opened with TOKEN_QUERY); nothing when either query fails.
std::optional<TokenStanding> readTokenStanding(HANDLE token);

// Our own process's standing.
std::optional<TokenStanding> readOwnTokenStanding();

// The process `processId`, opened with PROCESS_QUERY_LIMITED_INFORMATION only.
ForegroundProcess readProcessStanding(DWORD processId);

// The process that owns `window` (nothing read for no window), and that of the foreground window.
ForegroundProcess readWindowProcess(HWND window);
ForegroundProcess readForegroundProcess();

// inputWouldBeBlocked for `window` (or the current foreground window) and our own token.
bool windowBlocksSyntheticInput(HWND window);
bool foregroundBlocksSyntheticInput();
