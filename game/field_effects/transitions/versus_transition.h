#pragma once
// Transitions 20-24: after a white flash the field freezes as a dark still
// (the particle screen), particles burst, the screen flashes white again
// with four more emitters, the two trainers shake and fly apart under a
// white wipe, the player's portrait chosen by the player's gender. One
// state machine with a constant record per trainer class.
//
// Bounds: particle files refused by the particle library leave no live
// emitter, so the waits on them end at once; a missing archive, portrait,
// emblem or shine member or field BG configuration only drops those
// sprites or images. Heap 4; main thread.
//
// Sources: versus_transition.cpp.
#include "zul/types.h"

struct EncounterEffect;
struct SysTask;

struct VersusPortraitParams {
    u16 opponentFirstMember;
    u8 emblemPalette;
    u8 shakeFrames;
    u16 trainerClass;
    u16 nameEntry;
};

inline constexpr u32 VERSUS_PORTRAIT_RECORDS = 5;
const VersusPortraitParams *EncounterEffect_GetVersusParams(u32 record);

// One frame; 1 in the frame it has written the done flag.
u32 EncounterEffect_VersusPortrait(EncounterEffect *effect, u32 heapId, const VersusPortraitParams *params);

// The running transition's portrait positions (20.12), for tests; false
// when none runs.
bool EncounterEffect_GetVersusPositions(s32 *playerX, s32 *playerY, s32 *opponentX, s32 *opponentY);

void EncounterEffect_Versus0(SysTask *task, void *data);
void EncounterEffect_Versus1(SysTask *task, void *data);
void EncounterEffect_Versus2(SysTask *task, void *data);
void EncounterEffect_Versus3(SysTask *task, void *data);
void EncounterEffect_Versus4(SysTask *task, void *data);
