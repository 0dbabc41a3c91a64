#pragma once
// The six encounter effects that lead a room into a battle. Effects 0-4
// begin with a brightness flash (main screen to white and back twice, the
// sub screen to black): 0 then wipes both screens to black, 1 and 2 fill
// the text layer block by block (rows, columns), 3 and 4 slide the map
// layers line by line during a blend fade to black; 5 runs a horizontal
// scanline wave and never ends by itself.
//
// The record belongs to the caller (the waiting script thread): a step
// returns 1 once the effect has ended and the record may be freed. The
// room's teardown releases every part an effect holds on heap 94 (the
// wave, the register stream, the window): after it, effects 0-4 end at
// their next step and effect 5 keeps waiting with nothing running.
//
// Bounds: an effect above 5 is refused (null); parts that cannot be had
// are skipped, logged, and the effect still ends.
#include "zul/types.h"

struct FacilityScene;
struct FacilityEncounterEffect;

inline constexpr u32 FACILITY_ENCOUNTER_EFFECTS = 6;
inline constexpr u32 FACILITY_SLIDE_RECORDS = 96;

// From heap 11; null for an effect above 5 or when the heap has no room.
FacilityEncounterEffect *FacilityEncounterEffect_New(FacilityScene *scene, u32 effect);
s32 FacilityEncounterEffect_Step(FacilityEncounterEffect *effect);
void FacilityEncounterEffect_Free(FacilityEncounterEffect *effect);
// Stops the waves, streams and windows of every effect on this scene.
void FacilityEncounterEffect_ReleaseScene(FacilityScene *scene);
// Effect records and slide tasks alive (tests).
u32 FacilityEncounterEffect_CountLive();
u32 FacilityEncounterEffect_CountSlides();
u32 FacilityEncounterEffect_GetStep(const FacilityEncounterEffect *effect);
u32 FacilityEncounterEffect_GetWipeBlocks(const FacilityEncounterEffect *effect);
u32 FacilityEncounterEffect_IsWaveRunning(const FacilityEncounterEffect *effect);

// One line record of effects 3 (mode 1) and 4 (mode 2).
struct FacilitySlideLine {
    s16 xStep;
    s16 yStep;
    s32 xShift;
    s32 yShift;
};
void FacilitySlide_InitLines(FacilitySlideLine *lines, u32 mode);
// One frame: every record moves by its steps, and both of its lines get
// the BG2 and BG3 affine registers (identity, scroll = base + shift) in
// the 192 x 32-byte buffer.
void FacilitySlide_WriteFrame(FacilitySlideLine *lines, u8 *buffer, const s32 base2[2], const s32 base3[2],
    bool move);
