// The commands that lead a room into a battle: the encounter effects (63)
// and the battle-entry transition (71). Both make their thread wait; the
// effect's record rides on the thread's wait, so the facility's state stays
// what other threads' commands expect.
#include "game/facilities/engine/facility_script.h"

#include "game/facilities/scene/facility_encounter_effect.h"
#include "game/facilities/scene/facility_scene_internal.h"
#include "game/facilities/scene/facility_transition.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"

namespace {

using Thread = FacilityScriptThread;
using Operand = FacilityOperand;

constexpr u32 kBattleMusicScene = 5;
constexpr u32 kEncounterMusic = 1119;
constexpr u32 kTransitionMusic = 1202;

// Adapter with the void pointer signature that freeWaitRecord expects. PlayEncounterEffect
// installs it next to the record, so whoever ends the wait early can free the effect without
// knowing its type.
void FreeEffect(void *record)
{
    FacilityEncounterEffect_Free(static_cast<FacilityEncounterEffect *>(record));
}

// Steps the effect once per call and returns 0 while the step function still returns 0. A null
// record skips the stepping and finishes on the first call.
s32 WaitEncounterEffect(Thread *t)
{
    auto *effect = static_cast<FacilityEncounterEffect *>(t->waitRecord);
    if (effect != nullptr && FacilityEncounterEffect_Step(effect) == 0) {
        return 0;
    }
    // Both screens are left fully black when the effect ends, before its record goes.
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, SCREEN_WIPE_BLACK);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
    FacilityEncounterEffect_Free(effect);
    // Both fields are cleared once the record is freed; otherwise a later cleanup of the thread
    // would free it a second time.
    t->waitRecord = nullptr;
    t->freeWaitRecord = nullptr;
    return 1;
}

s32 PlayEncounterEffect(Thread *t)
{
    const auto effect = FacilityScriptThread_ReadOperands(t, Operand::Value);
    if (!effect) {
        return 0;
    }
    // Stored before the checks below, so the variable holds the requested number even when no
    // effect is started.
    if (u16 *store = FacilityScriptThread_GetVarPtr(t, FACILITY_VAR_WAIT)) {
        *store = *effect;
    }
    if (*effect >= FACILITY_ENCOUNTER_EFFECTS) {
        Facility_Log("encounter effect %u: no such effect, it ends at once", *effect);
        return 0;
    }
    FacilityScene *scene = FacilityScriptEngine_GetScene(t->engine);
    if (scene == nullptr) {
        Facility_Log("encounter effect %u without a scene: nothing shown", *effect);
        return 0;
    }
    FacilityEncounterEffect *record = FacilityEncounterEffect_New(scene, *effect);
    if (record == nullptr) {
        Facility_Log("encounter effect %u: no room for its record", *effect);
        return 0;
    }
    // The music changes only once the record exists, so a failed start leaves the current music
    // alone.
    Sound_SetSceneAndPlayBgm(kBattleMusicScene, kEncounterMusic, 1);
    t->waitRecord = record;
    t->freeWaitRecord = FreeEffect;
    return FacilityScriptThread_SetWait(t, WaitEncounterEffect);
}

void ForgetTransitionFlag(void *flag)
{
    FacilityBattleTransition_ForgetDoneFlag(static_cast<const u16 *>(flag));
}

// Looks the flag up again on each call. Only the value 1 ends the wait, and a variable that cannot
// be found also counts as done, so the thread cannot hang on it.
s32 WaitTransitionDone(Thread *t)
{
    const u16 *flag = FacilityScriptThread_GetVarPtr(t, FACILITY_VAR_WAIT);
    if (flag != nullptr && *flag != 1) {
        return 0;
    }
    t->waitRecord = nullptr;
    t->freeWaitRecord = nullptr;
    return 1;
}

s32 PlayBattleTransition(Thread *t)
{
    const auto number = FacilityScriptThread_ReadOperands(t, Operand::U16);
    if (!number) {
        return 0;
    }
    u16 *done = FacilityScriptThread_GetVarPtr(t, FACILITY_VAR_WAIT);
    FacilityScene *scene = FacilityScriptEngine_GetScene(t->engine);
    // With no scene there is nothing to set the flag later, so it gets its finished value, 1,
    // here.
    if (scene == nullptr) {
        Facility_Log("battle transition %u without a scene: nothing shown", *number);
        *done = 1;
        return 0;
    }
    s16 x = 0;
    s16 y = 0;
    FacilityScene_GetCamera(scene, &x, &y);
    FacilityBattleTransition_Start(*number, scene->config, scene->spriteSystem, scene->spriteManager,
        scene->palette, done, x, y);
    Sound_SetSceneAndPlayBgm(kBattleMusicScene, kTransitionMusic, 1);
    // A flag that already reads 1 needs no wait, and so nothing is registered for cleanup.
    if (*done == 1) {
        return 0;
    }
    // The flag is this thread's: a transition outliving it must not write it.
    t->waitRecord = done;
    t->freeWaitRecord = ForgetTransitionFlag;
    return FacilityScriptThread_SetWait(t, WaitTransitionDone);
}

} // namespace

const FacilityCommandEntry FacilityScript_EffectCommands[] = {
    { 63, PlayEncounterEffect },
    { 71, PlayBattleTransition },
    { 0, nullptr },
};
