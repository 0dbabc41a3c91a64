#pragma once
// Stands in for the move-animation subsystem's animation system until that
// subsystem is built: the battle creates one at its start, updates its
// particles each drawn frame and deletes it at its end; the record only
// counts those updates. The move-animation issue replaces it with the
// animation script machine and its particle systems.
//
// Sources: move_anim.cpp.
#include "zul/types.h"

struct MoveAnimSystem {
    u32 heapId;
    u32 particleFrames;
};

// Null when the heap has no room.
MoveAnimSystem *MoveAnim_Create(u32 heapId);
void MoveAnim_UpdateParticles(MoveAnimSystem *system);
void MoveAnim_Delete(MoveAnimSystem *system);
