#pragma once
// Record ids of the facility records block by facility, mode and level or
// index, and the friend slot every access passes with the id. Only the
// low 8 bits of mode, level and index count; a mode outside 0-3 has base
// 0. Ids 100 and above live per friend.
//
// Sources: facility_record_ids.cpp.
#include "zul/types.h"

u32 FacilityRecordId_CurrentStreakB(u32 mode, u32 level);
u32 FacilityRecordId_BestStreakB(u32 mode, u32 level);
u32 FacilityRecordId_CurrentCountB(u32 mode, u32 level);
u32 FacilityRecordId_CountAtBestB(u32 mode, u32 level);
u32 FacilityRecordId_CurrentStreakC(u32 mode);
u32 FacilityRecordId_StreakRecordC(u32 mode);
u32 FacilityRecordId_LastSpeciesC(u32 mode);
u32 FacilityRecordId_CurrentStreakD(u32 mode);
u32 FacilityRecordId_BestStreakD(u32 mode);
u32 FacilityRecordId_RunCountD(u32 mode);
u32 FacilityRecordId_PointsSpentD(u32 mode);
inline u32 FacilityRecordId_TotalD(u32 mode)
{
    return FacilityRecordId_PointsSpentD(mode);
}
// The points balance when the best streak was set.
u32 FacilityRecordId_CountAtBestD(u32 mode);
u32 FacilityRecordId_IndexedD(u32 mode, u32 index);
inline u32 FacilityRecordId_CounterD(u32 mode, u32 index)
{
    return FacilityRecordId_IndexedD(mode, index);
}
u32 FacilityRecordId_CurrentStreakE(u32 mode);
u32 FacilityRecordId_BestStreakE(u32 mode);
// Tower kinds 0-4 and 6; kind 5 and others are a failed check giving 0.
u32 FacilityRecordId_CurrentStreakByKind(u32 kind);
u32 FacilityRecordId_BestStreakByKind(u32 kind);
// 255 below 100; else the current online friend (0xFFFFFFFF with none).
u32 FacilityRecords_GetFriendSlot(u32 id);
