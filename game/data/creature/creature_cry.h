#pragma once
// A creature's cry through the sound layer: its species (value 5) with its
// form (value 112), or, for the battle and contest screens, a species and
// form of a cry kind with its pan and volume, where species 441 can play
// the recorded voice (Sound_PlayCryForAnimation decides).
//
// Sources: creature_cry.cpp.
#include "zul/types.h"

struct CreatureRecord;

// The start result of the cry; 0 for no creature.
s32 Creature_PlayCry(const CreatureRecord *creature);
// The motion kind is the picture animation's; the cry does not wait for
// it (as Sound_PlayCryWithAnimation).
s32 Creature_PlayBattleCry(const void *voiceRecord, u32 kind, u32 species, u32 form, s32 pan, s32 volume,
    s32 flag, u32 heapId, u32 motionKind);
s32 Creature_PlayCryOrRecording(const void *voiceRecord, u32 kind, u32 species, u32 form, s32 pan, s32 volume,
    u32 heapId);
