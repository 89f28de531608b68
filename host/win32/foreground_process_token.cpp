/*
 * Answers whether a window's process would have our synthetic keys dropped. A window leads to a
 * process id, the id to a process handle, the handle to a token, and the token to its integrity
 * level and elevation. The step at which this chain breaks decides which Reading is returned, and
 * inputWouldBeBlocked weighs that against our own token.
 */
#include "foreground_process_token.h"

#include <memory>
#include <type_traits>

namespace {

// unique_ptr skips the deleter for a null handle, so a failed OpenProcess leaves nothing to close.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// A mandatory label is one SID: room for the largest SID means no allocation and no second call.
struct alignas(TOKEN_MANDATORY_LABEL) MandatoryLabelBuffer {
    BYTE bytes[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
};

std::optional<DWORD> readIntegrityLevel(HANDLE token) {
    MandatoryLabelBuffer buffer{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer.bytes, sizeof(buffer.bytes), &size)) {
        return std::nullopt;
    }
    // The label's Sid pointer leads into this same buffer, so the level must be read before the
    // buffer goes out of scope.
    const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.bytes);
    PSID sid = label->Label.Sid;
    // The sub-authority functions have no defined result for an invalid SID, so validity is
    // checked first.
    if (sid == nullptr || !IsValidSid(sid)) return std::nullopt;
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    if (count == 0) return std::nullopt;
    // The level is the last sub-authority: S-1-16-8192 has one, so index 0 gives 8192, which is
    // 0x2000, medium.
    return *GetSidSubAuthority(sid, count - 1u);
}

std::optional<bool> readElevation(HANDLE token) {
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size)) return std::nullopt;
    return elevation.TokenIsElevated != 0;
}

std::optional<TokenStanding> readStandingOfProcess(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
    // Takes ownership only after the open succeeded, and closes the token once both queries are
    // done.
    const OwnedHandle owned(token);
    return readTokenStanding(token);
}

}  // namespace

std::optional<TokenStanding> readTokenStanding(HANDLE token) {
    const std::optional<DWORD> level = readIntegrityLevel(token);
    const std::optional<bool> elevated = readElevation(token);
    // Half a reading counts as none, so a default level or elevation is never taken for a real
    // one.
    if (!level || !elevated) return std::nullopt;
    return TokenStanding{static_cast<std::uint32_t>(*level), *elevated};
}

// GetCurrentProcess returns a pseudo handle, which needs no closing.
std::optional<TokenStanding> readOwnTokenStanding() { return readStandingOfProcess(GetCurrentProcess()); }

ForegroundProcess readProcessStanding(DWORD processId) {
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    // Kept apart from an unreadable token because the decision differs: this one lets the keys
    // through, the other blocks them.
    if (!process) return {ForegroundProcess::Reading::notOpenable, {}};
    const std::optional<TokenStanding> standing = readStandingOfProcess(process.get());
    if (!standing) return {ForegroundProcess::Reading::tokenUnreadable, {}};
    return {ForegroundProcess::Reading::tokenRead, *standing};
}

ForegroundProcess readWindowProcess(HWND window) {
    if (window == nullptr) return {};
    DWORD processId = 0;
    // A window destroyed in the meantime gives thread id 0 and is reported like no window at all.
    if (GetWindowThreadProcessId(window, &processId) == 0 || processId == 0) return {};
    return readProcessStanding(processId);
}

ForegroundProcess readForegroundProcess() { return readWindowProcess(GetForegroundWindow()); }

bool windowBlocksSyntheticInput(HWND window) {
    return inputWouldBeBlocked(readOwnTokenStanding(), readWindowProcess(window));
}

bool foregroundBlocksSyntheticInput() { return windowBlocksSyntheticInput(GetForegroundWindow()); }
