/*
 * Turns a facility, mode and level or index into a record number by adding an offset to a per-mode
 * base. The base tables interleave: for B in mode 0 the best streak is 10, the current streak 11,
 * the count at best 12 and the current count 13. Nothing is read or stored here;
 * FacilityRecords_GetFriendSlot then tells from the finished id whose record it is.
 */
#include "game/field/records/facility_record_ids.h"

#include "game/data/facilities/facility_records.h"
#include "game/online/online_match.h"
#include "game/system/frame/debug_assert.h"

namespace {

// An unknown mode raises no check, and callers still add their offset: mode 4 with level 1 ends as
// id 4 in the B functions.
u32 Base(const u16 (&bases)[4], u32 mode)
{
    mode &= 0xFF;
    return mode < 4 ? bases[mode] : 0;
}

// Kind is tested whole, not cut to 8 bits as mode is. The 0 given on failure is also the valid
// best-streak id of kind 0.
u32 ByKind(const u16 (&ids)[7], u32 kind)
{
    if (kind >= 7 || kind == 5) {
        Debug_AssertFailed();
        return 0;
    }
    return ids[kind];
}

constexpr u16 kCurrentStreakB[4] = { 11, 19, 27, 115 };
constexpr u16 kBestStreakB[4] = { 10, 18, 26, 114 };
constexpr u16 kCurrentCountB[4] = { 13, 21, 29, 117 };
constexpr u16 kCountAtBestB[4] = { 12, 20, 28, 116 };
constexpr u16 kCurrentStreakC[4] = { 35, 47, 59, 123 };
constexpr u16 kStreakRecordC[4] = { 34, 46, 58, 122 };
constexpr u16 kLastSpeciesC[4] = { 36, 48, 60, 124 };
constexpr u16 kCurrentStreakD[4] = { 71, 79, 87, 135 };
constexpr u16 kBestStreakD[4] = { 70, 78, 86, 134 };
constexpr u16 kRunCountD[4] = { 72, 80, 88, 136 };
constexpr u16 kPointsSpentD[4] = { 73, 81, 89, 137 };
constexpr u16 kCountAtBestD[4] = { 74, 82, 90, 138 };
constexpr u16 kCounterD[4] = { 75, 83, 91, 139 };
constexpr u16 kCurrentStreakE[4] = { 95, 97, 99, 143 };
constexpr u16 kBestStreakE[4] = { 94, 96, 98, 142 };
constexpr u16 kCurrentByKind[7] = { 1, 3, 5, 7, 9, 0, 113 };
constexpr u16 kBestByKind[7] = { 0, 2, 4, 6, 8, 0, 112 };

} // namespace

u32 FacilityRecordId_CurrentStreakB(u32 mode, u32 level)
{
    // A level steps over the four interleaved B records: mode 0, level 1 is 11 + 4 = 15. Level 2
    // would give 19, which is mode 1 at level 0.
    return Base(kCurrentStreakB, mode) + 4 * (level & 0xFF);
}

u32 FacilityRecordId_BestStreakB(u32 mode, u32 level)
{
    return Base(kBestStreakB, mode) + 4 * (level & 0xFF);
}

u32 FacilityRecordId_CurrentCountB(u32 mode, u32 level)
{
    return Base(kCurrentCountB, mode) + 4 * (level & 0xFF);
}

u32 FacilityRecordId_CountAtBestB(u32 mode, u32 level)
{
    return Base(kCountAtBestB, mode) + 4 * (level & 0xFF);
}

u32 FacilityRecordId_CurrentStreakC(u32 mode)
{
    return Base(kCurrentStreakC, mode);
}

u32 FacilityRecordId_StreakRecordC(u32 mode)
{
    return Base(kStreakRecordC, mode);
}

u32 FacilityRecordId_LastSpeciesC(u32 mode)
{
    return Base(kLastSpeciesC, mode);
}

u32 FacilityRecordId_CurrentStreakD(u32 mode)
{
    return Base(kCurrentStreakD, mode);
}

u32 FacilityRecordId_BestStreakD(u32 mode)
{
    return Base(kBestStreakD, mode);
}

u32 FacilityRecordId_RunCountD(u32 mode)
{
    return Base(kRunCountD, mode);
}

u32 FacilityRecordId_PointsSpentD(u32 mode)
{
    return Base(kPointsSpentD, mode);
}

u32 FacilityRecordId_IndexedD(u32 mode, u32 index)
{
    // Indexes 0 to 2 stay inside the mode's block: mode 0 covers 75 to 77, and 78 is mode 1's best
    // streak.
    return Base(kCounterD, mode) + (index & 0xFF);
}

u32 FacilityRecordId_CurrentStreakE(u32 mode)
{
    return Base(kCurrentStreakE, mode);
}

u32 FacilityRecordId_BestStreakE(u32 mode)
{
    return Base(kBestStreakE, mode);
}

u32 FacilityRecordId_CurrentStreakByKind(u32 kind)
{
    return ByKind(kCurrentByKind, kind);
}

u32 FacilityRecordId_BestStreakByKind(u32 kind)
{
    return ByKind(kBestByKind, kind);
}

u32 FacilityRecords_GetFriendSlot(u32 id)
{
    return id < FACILITY_FIRST_FRIEND_FLAG ? FACILITY_OWN_SLOT : OnlineMatch_GetPartnerIndex();
}

u32 FacilityRecordId_CountAtBestD(u32 mode)
{
    return Base(kCountAtBestD, mode);
}
