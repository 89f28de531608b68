#include "toolkit/gesture_arena.h"

#include <algorithm>
#include <utility>

namespace toolkit {

void GestureArena::start(std::vector<GestureParticipant*> members, Offset position) {
    cancel();  // a press we never saw end
    _members = std::move(members);
    _winner = nullptr;
    // Callbacks may not remove members synchronously (rebuilds wait for the frame), but copying
    // keeps the walk safe if one does.
    const auto members2 = _members;
    for (GestureParticipant* m : members2)
        if (isMember(m)) m->arenaDown(position);
}

void GestureArena::move(Offset position) {
    const auto members = _members;
    for (GestureParticipant* m : members) {
        if (!isMember(m)) continue;
        if (_winner && _winner != m) continue;
        m->arenaMove(position, *this);
    }
}

void GestureArena::up(Offset position) {
    const auto members = std::exchange(_members, {});
    GestureParticipant* winner = std::exchange(_winner, nullptr);
    bool tapTaken = winner != nullptr;
    for (GestureParticipant* m : members) {
        if (winner && m != winner) continue;  // already rejected when the winner claimed
        if (m->arenaUp(position, !tapTaken)) tapTaken = true;
    }
}

void GestureArena::cancel() {
    const auto members = std::exchange(_members, {});
    _winner = nullptr;
    for (GestureParticipant* m : members) m->arenaReject();
}

bool GestureArena::claim(GestureParticipant& member) {
    if (_winner) return _winner == &member;
    if (!isMember(&member)) return false;
    _winner = &member;
    const auto members = _members;
    for (GestureParticipant* m : members)
        if (m != &member) m->arenaReject();
    return true;
}

void GestureArena::remove(GestureParticipant& member) {
    _members.erase(std::remove(_members.begin(), _members.end(), &member), _members.end());
    if (_winner == &member) _winner = nullptr;
}

bool GestureArena::isMember(GestureParticipant* member) const {
    return std::find(_members.begin(), _members.end(), member) != _members.end();
}

}  // namespace toolkit
