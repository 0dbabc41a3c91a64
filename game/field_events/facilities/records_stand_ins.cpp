/*
 * Answers a few record requests, mostly with fixed or minimal results. The star count is worked
 * out from the save on each call, the passphrase check matches nothing, and a group topic is
 * routed by its number to one of two TV writers. No state is kept here between calls.
 */
#include "game/field_events/facilities/records_stand_ins.h"

#include "game/field/process/field_system.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/tasks/field_action_stand_ins.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/index_progress.h"

u32 TrainerCard_CountStars(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    SaveData *save = fieldSystem->saveData;
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    u32 stars = SystemFlags_IsGameCleared(vars) ? 1 : 0;
    stars += IndexProgress_IsNationalComplete(SaveData_GetIndexProgress(save)) != 0 ? 1 : 0;
    for (u32 category = 0; category < CONTEST_CATEGORY_COUNT; ++category) {
        if (VarsFlags_CheckFlag(vars, FLAG_CONTEST_MASTER_FIRST + category)) {
            ++stars;
            // One contest flag is enough: flags 2408-2412 share a single star, so the count made
            // here runs from 0 to 3.
            break;
        }
    }
    return stars;
}

s32 WallpaperPassphrase_Check(const TrainerInfo *, const u16 *, u32)
{
    return -1;
}

void TvTopic_RecordGroup(FieldSystem *fieldSystem, u32 topic, const u16 *)
{
    // The writers read the current group's name from the save themselves.
    if (topic == 4) {
        TvTopic_RecordGroupJoined(fieldSystem);
    } else if (topic == 20) {
        TvTopic_RecordGroupFounded(fieldSystem);
    }
}

void Comm_RecordMetPlayers(GlobeData *) {}
