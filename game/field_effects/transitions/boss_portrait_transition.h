#pragma once
// Transitions 12-19: after a white flash a band streams across BG3 behind
// a toothed reveal, four shines pop in, the boss's portrait slides in as a
// silhouette, the screen flashes white, the field darkens behind the
// trainer's name and a white wipe ends it. One state machine with a
// constant record per trainer class.
//
// Bounds: no field BG configuration drops the window, the band image and
// the band scroll; missing portrait, shine or band members leave those
// sprites or that image out and the timing as it is; without heap room it
// ends at once, white. Heap 4; main thread.
//
// Sources: boss_portrait_transition.cpp.
#include "zul/types.h"

struct EncounterEffect;
struct SysTask;

struct BossPortraitParams {
    s32 finalX;  // 20.12
    u32 nameEntry;
    u16 trainerClass;
    u16 reserved;
    u8 portraitPalette;
    u8 portraitChars;
    u8 portraitCells;
    u8 portraitAnims;
    u8 bandPalette;
    u8 bandChars;
    u8 bandScreen;
    u8 reserved2;
};

inline constexpr u32 BOSS_PORTRAIT_RECORDS = 8;
const BossPortraitParams *EncounterEffect_GetBossParams(u32 record);

// One frame; 1 in the frame it has written the done flag.
u32 EncounterEffect_BossPortrait(EncounterEffect *effect, u32 heapId, const BossPortraitParams *params);
// The running transition's portrait x (20.12) and band scroll, for tests;
// 0 when none runs.
s32 EncounterEffect_GetBossPortraitX();
s32 EncounterEffect_GetBossBandScroll();

void EncounterEffect_Boss0(SysTask *task, void *data);
void EncounterEffect_Boss1(SysTask *task, void *data);
void EncounterEffect_Boss2(SysTask *task, void *data);
void EncounterEffect_Boss3(SysTask *task, void *data);
void EncounterEffect_Boss4(SysTask *task, void *data);
void EncounterEffect_Boss5(SysTask *task, void *data);
void EncounterEffect_Boss6(SysTask *task, void *data);
void EncounterEffect_Boss7(SysTask *task, void *data);
