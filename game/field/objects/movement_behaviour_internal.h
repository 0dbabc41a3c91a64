#pragma once
// Shared between the behaviour files of the field module: the rows of the
// reacting behaviours (following, copying, hidden, wall walking, berry
// patch) and the helpers every behaviour uses.
//
// Sources: movement_behaviour.cpp, movement_behaviour_follow.cpp,
// berry_patch_object.cpp.
#include "game/field/objects/movement_behaviour.h"
#include "zul/types.h"

struct MapObject;
struct PlayerAvatar;

extern const MovementBehaviour kBerryPatchBehaviour;
extern const MovementBehaviour kFollowPlayerBehaviour;
extern const MovementBehaviour kFollowPartnerBehaviour;
extern const MovementBehaviour kHiddenBehaviour;
extern const MovementBehaviour kCopyPlayerBehaviour;
extern const MovementBehaviour kWallWalkerBehaviour;

// A state machine's handlers answer 1 to hand the frame to the next state.
// A bounded number of hand-overs per frame, so that no saved state can spin.
// The state is read again after every handler, which writes it.
using BehaviourStep = int (*)(MapObject *object);
inline constexpr u32 MOVEMENT_BEHAVIOUR_HAND_OVERS = 16;

template <typename State>
void MovementBehaviour_RunStates(MapObject *object, State *state, const BehaviourStep *steps, u32 count)
{
    for (u32 handOver = 0; handOver < MOVEMENT_BEHAVIOUR_HAND_OVERS; handOver++) {
        if (static_cast<s64>(*state) < 0 || static_cast<s64>(*state) >= static_cast<s64>(count)) {
            *state = 0;
        }
        if (steps[*state](object) == 0) {
            return;
        }
    }
}

// Runs the behaviour's own action: 1 when it finished, and 1 at once when
// there is none (replaced from outside, or not kept by a restore), so that
// no state waits for ever.
int MovementBehaviour_RunAction(MapObject *object);

// The field's player avatar, or null (no field system or no avatar).
PlayerAvatar *MovementBehaviour_GetPlayer(const MapObject *object);
