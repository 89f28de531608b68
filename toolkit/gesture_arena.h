// The arena in which the gesture recognisers under a press compete (used by the pointer router
// and the input elements; not needed by interface code).
#pragma once

#include <vector>

#include "toolkit/geometry.h"

namespace toolkit {

class GestureArena;

// One recogniser under the press. Positions are in view coordinates.
class GestureParticipant {
public:
    virtual ~GestureParticipant() = default;
    virtual void arenaDown(Offset position) = 0;
    // May claim the arena (arena.claim(*this)) to win the gesture.
    virtual void arenaMove(Offset position, GestureArena& arena) = 0;
    // The release; returns true when it took the tap. `tapAvailable` is false once an inner
    // participant took it or a pan won.
    virtual bool arenaUp(Offset position, bool tapAvailable) = 0;
    // Another gesture won, or the press was cancelled: stop, cancelling a tap in progress.
    virtual void arenaReject() = 0;
};

class GestureArena {
public:
    // A new press: `members` deepest first.
    void start(std::vector<GestureParticipant*> members, Offset position);
    void move(Offset position);
    void up(Offset position);
    void cancel();
    // The first claim wins and rejects every other member; later claims fail.
    bool claim(GestureParticipant& member);
    void remove(GestureParticipant& member);
    bool active() const { return !_members.empty(); }

private:
    bool isMember(GestureParticipant* member) const;
    std::vector<GestureParticipant*> _members;
    GestureParticipant* _winner = nullptr;
};

}  // namespace toolkit
