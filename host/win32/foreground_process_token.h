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

// The process that owns the foreground window.
ForegroundProcess readForegroundProcess();

// inputWouldBeBlocked for the current foreground window and our own token.
bool foregroundBlocksSyntheticInput();
