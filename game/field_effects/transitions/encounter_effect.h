#pragma once
// The task that plays one of the 31 battle-start transitions over the
// field's screens and reports its end through the caller's done flag.
//
// Bounds: an index above 30 is reported and plays transition 0. A
// transition that cannot get its memory ends at once with its final screens
// and the done flag set, so the battle still starts; a missing archive 112
// or missing members only drop sprites and images. Main thread only; everything lives in heap 4.
//
// Sources: encounter_effect.cpp, encounter_transitions_wild.cpp,
// encounter_transitions_trainer.cpp, rare_transitions_camera.cpp,
// rare_transitions_sprites.cpp, versus_transition.cpp,
// boss_portrait_transition.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct Camera;
struct FieldHBlank;
struct FieldSystem;
struct SysTask;

inline constexpr u32 ENCOUNTER_EFFECT_COUNT = 31;
inline constexpr u32 ENCOUNTER_EFFECT_ARCHIVE = 112;

struct EncounterEffect {
    u32 state;
    s32 flashDone;
    u32 counter;
    void *work;
    FieldSystem *fieldSystem;
    s32 *doneFlag;
    s32 subEffectDone;
    ArchiveHandle *archive;
};

void EncounterEffect_Start(u32 index, FieldSystem *fieldSystem, s32 *doneFlag);
// Closes the archive, frees the work block and removes the task.
void EncounterEffect_Finish(SysTask *task, EncounterEffect *effect);
s32 EncounterEffect_IsSubEffectDone(const EncounterEffect *effect);

// The task data of a transition function.
inline EncounterEffect *EncounterEffect_FromData(void *data)
{
    return static_cast<EncounterEffect *>(data);
}

// The work block of state 0, zeroed; null when heap 4 has no room.
void *EncounterEffect_AllocWork(EncounterEffect *effect, u32 size);
// The early end of a transition without its memory: both screens black,
// done flag, finish.
void EncounterEffect_EndAtOnce(SysTask *task, EncounterEffect *effect);
void EncounterEffect_SetDone(EncounterEffect *effect);
// States 1 and 2 of the flashing openings: the flash of screen 1 to level
// with the other screen to black, twice, then state 2; and the wait, true
// once the flash has ended, with state 3 next.
void EncounterEffect_StartFlash(EncounterEffect *effect, s32 level);
bool EncounterEffect_FlashEnded(EncounterEffect *effect);

// State 0's work block as the transition's record; null after the early
// end (EndAtOnce) when heap 4 has no room for it.
template <typename Work>
Work *EncounterEffect_BeginWork(SysTask *task, EncounterEffect *effect)
{
    auto *work = static_cast<Work *>(EncounterEffect_AllocWork(effect, sizeof(Work)));
    if (work == nullptr) {
        EncounterEffect_EndAtOnce(task, effect);
    }
    return work;
}

// The portrait transitions' work block, allocated on the first call in
// state 0. Null when heap 4 has no room: both screens are then white and
// the done flag is set, and the caller reports its end.
void *EncounterEffect_GetPortraitWork(EncounterEffect *effect, u32 size);

// The field's parts the transitions use; null without a running map.
Camera *EncounterEffect_GetCamera(const EncounterEffect *effect);
BgConfig *EncounterEffect_GetBgConfig(const EncounterEffect *effect);
FieldHBlank *EncounterEffect_GetHBlank(const EncounterEffect *effect);
void EncounterEffect_StopHBlank(const EncounterEffect *effect);
void EncounterEffect_StartHBlank(const EncounterEffect *effect);

// The index of the last start, for test logs.
u32 EncounterEffect_GetLastIndex();

// The names the field battles use.
inline void EncounterTransition_Start(u32 index, FieldSystem *fieldSystem, s32 *doneFlag)
{
    EncounterEffect_Start(index, fieldSystem, doneFlag);
}
