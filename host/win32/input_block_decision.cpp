/*
 * The kind of reading is judged first; levels are compared only when the target's token was read.
 */
#include "input_block_decision.h"

bool inputWouldBeBlocked(const std::optional<TokenStanding>& own, const ForegroundProcess& target) {
    switch (target.reading) {
        case ForegroundProcess::Reading::noForegroundWindow:
        case ForegroundProcess::Reading::notOpenable:
            return false;
        case ForegroundProcess::Reading::tokenUnreadable:
            return true;
        case ForegroundProcess::Reading::tokenRead:
            break;
    }
    // Stands after the switch, so an unreadable target token blocks even when our own level is
    // unknown.
    if (!own) return false;
    if (target.standing.integrityLevel > own->integrityLevel) return true;
    return target.standing.integrityLevel == own->integrityLevel && target.standing.elevated && !own->elevated;
}
