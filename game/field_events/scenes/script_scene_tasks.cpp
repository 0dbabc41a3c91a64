#include "game/field_events/scenes/script_scene_tasks.h"

#include "game/data/blocks/block_access.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/field/day_care/day_care.h"
#include "game/field/process/field_system.h"
#include "game/field_events/encounters/daily_pair.h"
#include "game/field_events/screens/mailbox_screen.h"
#include "game/field_events/screens/ranking_screen.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"


namespace {


bool CanPush(FieldTask *task)
{
    return task != nullptr && task->fieldSystem != nullptr;
}

} // namespace

bool FieldTask_CallEndingAtOnce(FieldTask *task)
{
    // A task of no frames: nothing is pushed, and the caller's yield is
    // the frame it would have taken.
    return CanPush(task);
}

bool FieldTask_CallCommActionScreen(FieldTask *task)
{
    return CanPush(task) && Mailbox_StartFromScript(task->fieldSystem);
}

bool FieldTask_CallRankingBoard(FieldTask *task, u32 kind)
{
    return CanPush(task) && RankingScreen_Start(task, kind);
}

bool FieldTask_CallGimmickScene(FieldTask *task, u32, u32, u32)
{
    return FieldTask_CallEndingAtOnce(task);
}

void SpecialEncounter_NewDailyPair(SaveData *save)
{
    DailySpecies_DrawNext(save);
}

u32 SpecialEncounter_GetDaily(SaveData *save)
{
    return DailySpecies_GetCurrent(save, 0);
}

void SpecialEncounter_MarkFlag(SaveData *save)
{
    SpecialEncounters_SetSwarmFlag(SaveData_GetSpecialEncounters(save));
}

u32 SpecialEncounter_IsFlagMarked(SaveData *save)
{
    return SpecialEncounters_GetSwarmFlag(SaveData_GetSpecialEncounters(save)) ? 1 : 0;
}

const RoamerRecord *Roamer_Get(SaveData *save, u32 roamer)
{
    if (roamer >= ROAMER_SLOT_COUNT) {
        return nullptr;
    }
    return SpecialEncounters_GetRoamer(SaveData_GetSpecialEncounters(save), roamer);
}

