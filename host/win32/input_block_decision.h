// Whether Windows will drop synthetic keys aimed at the foreground window. Input from a program
// reaches only programs of the same or a lower integrity level, and SendInput reports success
// all the same, so the host must decide before injecting.
#pragma once

#include <cstdint>
#include <optional>

// A process token's integrity level (the last sub-authority of its mandatory label: 0x2000
// medium, 0x3000 high) and whether the token is elevated.
struct TokenStanding {
    std::uint32_t integrityLevel = 0;
    bool elevated = false;

    bool operator==(const TokenStanding&) const = default;
};

// What could be learnt about the process behind the foreground window.
struct ForegroundProcess {
    enum class Reading {
        noForegroundWindow,  // nothing has the focus (or the window went away)
        notOpenable,         // OpenProcess refused even limited query rights
        tokenUnreadable,     // the process opened, but its token did not
        tokenRead,           // `standing` holds its token's level
    };
    Reading reading = Reading::noForegroundWindow;
    TokenStanding standing;
};

// Blocked: a higher integrity level than ours; the same level but an elevated target while we
// are not (Wine reports a limited token at the full level); a token we may not read while the
// process itself opens (what an administrator's program looks like from below). No foreground
// window, a process that does not open, a same or lower level, or no level of our own to compare
// with: left to SendInput as before.
bool inputWouldBeBlocked(const std::optional<TokenStanding>& own, const ForegroundProcess& target);
