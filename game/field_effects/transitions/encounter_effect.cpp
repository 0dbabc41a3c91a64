/*
 * Runs a battle-start transition as a task: the start call picks a function by index, and the
 * EncounterEffect record created with the task carries state, work block, archive and done flag
 * from one step to the next. Transition functions reach the field's camera, layers and scanline
 * interrupt through the getters here, which give null when the field lacks them. Closing has a
 * fixed order: the done flag is raised through the record first, and EncounterEffect_Finish comes
 * last because it gives the record up.
 */
#include "game/field_effects/transitions/encounter_effect.h"

#include <cstring>

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_hblank.h"
#include "game/field_effects/transitions/boss_portrait_transition.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/field_effects/transitions/encounter_transitions.h"
#include "game/field_effects/transitions/rare_transitions.h"
#include "game/field_effects/transitions/versus_transition.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

using TransitionFunc = void (*)(SysTask *, void *);

// The position in this table is the index callers pass: 0 to 11 are the general ones, 12 to 19 the
// boss entries, 20 to 24 the versus entries and 25 to 30 the rest. Moving an entry changes what an
// existing number plays.
constexpr TransitionFunc kTransitions[ENCOUNTER_EFFECT_COUNT] = {
    EncounterEffect_StripSplitDark,
    EncounterEffect_StripSplitBright,
    EncounterEffect_WaveWipeDark,
    EncounterEffect_WaveWipeBright,
    EncounterEffect_ZoomWipeDark,
    EncounterEffect_ZoomWipeBright,
    EncounterEffect_SpinSplitDark,
    EncounterEffect_SpinCrossBright,
    EncounterEffect_SpinFadeDark,
    EncounterEffect_SlashColumnsBright,
    EncounterEffect_FallingSpinDark,
    EncounterEffect_TileFallBright,
    EncounterEffect_Boss0, EncounterEffect_Boss1, EncounterEffect_Boss2,
    EncounterEffect_Boss3, EncounterEffect_Boss4, EncounterEffect_Boss5,
    EncounterEffect_Boss6, EncounterEffect_Boss7, EncounterEffect_Versus0,
    EncounterEffect_Versus1, EncounterEffect_Versus2, EncounterEffect_Versus3,
    EncounterEffect_Versus4, EncounterEffect_CameraCuts, EncounterEffect_FovZoom,
    EncounterEffect_SixSprites, EncounterEffect_MosaicWedges, EncounterEffect_FadeInShrink,
    EncounterEffect_FourWaySplit,
};

// Stored after the range check, so a request for index 31 reads back as 0.
u32 sLastIndex;

} // namespace

void EncounterEffect_Start(u32 index, FieldSystem *fieldSystem, s32 *doneFlag)
{
    if (index >= ENCOUNTER_EFFECT_COUNT) {
        Debug_AssertFailed();
        index = 0;
    }
    sLastIndex = index;
    // Cleared before the task exists, so a caller that polls the flag can't mistake a value left
    // from an earlier transition for the end of this one.
    if (doneFlag != nullptr) {
        *doneFlag = 0;
    }
    SysTask *task = SysTask_CreateWithData(kTransitions[index], sizeof(EncounterEffect), ENCOUNTER_TASK_PRIORITY,
                                           ENCOUNTER_HEAP);
    if (task == nullptr) {
        // No task, no transition: the battle must still start.
        ScreenWipe_SetBothBrightnessToColor(0);
        if (doneFlag != nullptr) {
            *doneFlag = 1;
        }
        return;
    }
    auto *effect = static_cast<EncounterEffect *>(SysTask_GetData(task));
    effect->fieldSystem = fieldSystem;
    effect->doneFlag = doneFlag;
    effect->subEffectDone = 0;
    effect->archive = Archive_Open(ENCOUNTER_EFFECT_ARCHIVE, ENCOUNTER_HEAP);
}

// Does not raise the done flag; a transition calls EncounterEffect_SetDone before this. Both null
// checks matter, since a transition can end without a work block.
void EncounterEffect_Finish(SysTask *task, EncounterEffect *effect)
{
    if (effect->archive != nullptr) {
        Archive_Close(effect->archive);
        effect->archive = nullptr;
    }
    if (effect->work != nullptr) {
        Heap_FreeToHeap(ENCOUNTER_HEAP, effect->work);
        effect->work = nullptr;
    }
    // The record is the task's own data, so it must not be touched after this call.
    SysTask_RemoveWithData(task);
}

s32 EncounterEffect_IsSubEffectDone(const EncounterEffect *effect)
{
    return effect->subEffectDone;
}

// The pointer replaces whatever effect->work held, so a second call would lose the first block:
// EncounterEffect_Finish frees just the one stored here.
void *EncounterEffect_AllocWork(EncounterEffect *effect, u32 size)
{
    void *work = Heap_AllocFromHead(ENCOUNTER_HEAP, size);
    if (work != nullptr) {
        std::memset(work, 0, size);
    }
    effect->work = work;
    return work;
}

void EncounterEffect_SetDone(EncounterEffect *effect)
{
    if (effect->doneFlag != nullptr) {
        *effect->doneFlag = 1;
    }
}

// The flash reports into the record's flashDone, which EncounterEffect_FlashEnded polls in state
// 2, so the record has to outlive the flash.
void EncounterEffect_StartFlash(EncounterEffect *effect, s32 level)
{
    EncounterFlash_Start(1, level, -16, &effect->flashDone, 2);
    effect->state = 2;
}

bool EncounterEffect_FlashEnded(EncounterEffect *effect)
{
    if (effect->flashDone != 1) {
        return false;
    }
    effect->state = 3;
    return true;
}

void EncounterEffect_EndAtOnce(SysTask *task, EncounterEffect *effect)
{
    // Screens first, then the flag, then the release: EncounterEffect_SetDone still reads the
    // record that EncounterEffect_Finish gives up.
    ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
    EncounterEffect_SetDone(effect);
    EncounterEffect_Finish(task, effect);
}

void *EncounterEffect_GetPortraitWork(EncounterEffect *effect, u32 size)
{
    // The test order makes this allocate just once: later states, or a block already present, skip
    // straight to the return. Unlike EncounterEffect_EndAtOnce, a failure here leaves the task
    // running.
    if (effect->state == 0 && effect->work == nullptr && EncounterEffect_AllocWork(effect, size) == nullptr) {
        // No room: white screens and done, so the battle still starts.
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_WHITE);
        EncounterEffect_SetDone(effect);
    }
    return effect->work;
}

Camera *EncounterEffect_GetCamera(const EncounterEffect *effect)
{
    return effect->fieldSystem != nullptr ? effect->fieldSystem->camera : nullptr;
}

BgConfig *EncounterEffect_GetBgConfig(const EncounterEffect *effect)
{
    return effect->fieldSystem != nullptr ? effect->fieldSystem->bgConfig : nullptr;
}

FieldHBlank *EncounterEffect_GetHBlank(const EncounterEffect *effect)
{
    FieldSystem *fieldSystem = effect->fieldSystem;
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr) {
        return nullptr;
    }
    return static_cast<FieldHBlank *>(fieldSystem->mapContext->hblank);
}

void EncounterEffect_StopHBlank(const EncounterEffect *effect)
{
    if (FieldHBlank *hblank = EncounterEffect_GetHBlank(effect)) {
        FieldHBlank_Stop(hblank);
    }
}

void EncounterEffect_StartHBlank(const EncounterEffect *effect)
{
    if (FieldHBlank *hblank = EncounterEffect_GetHBlank(effect)) {
        FieldHBlank_Start(hblank);
    }
}

u32 EncounterEffect_GetLastIndex()
{
    return sLastIndex;
}
