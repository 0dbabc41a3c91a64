/*
 * Passes a catching-zone visit's start and end on to the TV's watch record and topic store.
 */
#include "game/field/tv/catching_zone_tv_stand_in.h"

#include "game/field/process/field_system.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/system/save/save_data.h"

void CatchingZoneTv_StartVisit(void *tvData)
{
    TvWatch_StartCatchingZone(tvData);
}

bool CatchingZoneTv_RecordTopic(FieldSystem *fieldSystem)
{
    // Read before recording, so the answer doesn't depend on what recording does to the count.
    const u32 before = fieldSystem != nullptr && fieldSystem->saveData != nullptr
        ? TvWatch_GetCatchingZoneCount(SaveData_GetBlock(fieldSystem->saveData, SAVE_BLOCK_TV_DATA))
        : 0;
    TvTopic_RecordCatchingZone(fieldSystem);
    return before != 0;
}
