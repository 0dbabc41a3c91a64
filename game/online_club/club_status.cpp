/*
 * Reads and writes fields of 36-byte club status records and interprets the status code kept in
 * them. A code is first limited to 0-29, and ClubStatus_GetEffective then hides activities the
 * player cannot take part in, using a ClubStatusView built beforehand from the save. The other
 * code helpers take a bare number and touch no record, so they accept a raw or an effective code
 * alike.
 */
#include "game/online_club/club_status.h"

#include "game/data/items/bag.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kFlagTest = 2;
constexpr u32 kFacilityArrivalFlag = 53;
constexpr u32 kTreatCase = 449;

// Indexed by code 0-29.
constexpr u8 kCounterparts[CLUB_STATUS_CODES] = { 29, 16, 9, 10, 11, 12, 13, 14, 15, 2, 3, 4, 5, 6, 7, 8, 1, 29,
    19, 18, 21, 20, 23, 22, 25, 24, 27, 26, 29, 29 };

} // namespace

ClubStatusRecord *ClubStatusTable_GetRecord(void *table, u32 n)
{
    if (table == nullptr || n >= CLUB_STATUS_TABLE_RECORDS) {
        return nullptr;
    }
    return static_cast<ClubStatusRecord *>(table) + n;
}

// The position is a byte offset, not a field index: the third species is at 4. Offset 34 is the
// last where both bytes fit; 35 reads as 0, just like a stored zero.
u16 ClubStatus_ReadU16(const ClubStatusRecord *record, u32 at)
{
    if (record == nullptr || at + 1 >= CLUB_STATUS_RECORD_SIZE) {
        return 0;
    }
    return static_cast<u16>(record->bytes[at] | record->bytes[at + 1] << 8);
}

void ClubStatus_WriteU16(ClubStatusRecord *record, u32 at, u16 value)
{
    if (record == nullptr || at + 1 >= CLUB_STATUS_RECORD_SIZE) {
        return;
    }
    record->bytes[at] = static_cast<u8>(value);
    record->bytes[at + 1] = static_cast<u8>(value >> 8);
}

u32 ClubStatus_GetRawCode(const ClubStatusRecord *record)
{
    if (record == nullptr) {
        return CLUB_STATUS_UNAVAILABLE;
    }
    const u32 code = record->bytes[CLUB_STATUS_AT_CODE];
    return code < CLUB_STATUS_CODES ? code : CLUB_STATUS_UNAVAILABLE;
}

bool ClubStatus_IsRecruiting(u32 code)
{
    return (code >= 9 && code <= 15) || code == 19 || code == 21 || code == 23 || code == 25 || code == 27;
}

bool ClubStatus_IsJoining(u32 code)
{
    return (code >= 1 && code <= 8) || code == 18 || code == 20 || code == 22 || code == 24 || code == 26;
}

bool ClubStatus_IsGroupActivity(u32 code)
{
    return code == 18 || code == 19 || (code >= 22 && code <= 27);
}

bool ClubStatus_NeedsTwoCreatures(u32 code)
{
    return code >= 12 && code <= 15;
}

// Pairs run both ways, so 12 gives 5 and 5 gives 12. Codes 0, 17, 28 and 29 have no partner and
// give 29.
u32 ClubStatus_GetCounterpart(u32 code)
{
    return code < CLUB_STATUS_CODES ? kCounterparts[code] : CLUB_STATUS_UNAVAILABLE;
}

// Joining and recruiting codes share one result. The facility codes 20 and 21 are not group
// activities and end in the default.
u32 ClubStatus_ToResult(u32 code)
{
    switch (code) {
    case 18:
    case 19:
        return 11;
    case 22:
    case 23:
        return 13;
    case 24:
    case 25:
        return 14;
    case 26:
    case 27:
        return 15;
    default:
        // No activity to start: the visit ends instead.
        Debug_AssertFailed();
        return 8;
    }
}

ClubStatusView ClubStatus_ViewOf(SaveData *save, u32 heapId)
{
    // Both fields start false, so a missing save, flag block or bag hides the activity instead of
    // offering it.
    ClubStatusView view {};
    if (save == nullptr) {
        return view;
    }
    if (VarsFlags *vars = SaveData_GetVarsFlags(save); vars != nullptr) {
        view.facilityOpen = SystemFlags_ArrivalFlagOp(vars, kFlagTest, kFacilityArrivalFlag) != 0;
    }
    if (const Bag *bag = SaveData_GetBag(save); bag != nullptr) {
        view.treatCase = Bag_CanRemoveItem(bag, kTreatCase, 1, heapId) != 0;
    }
    return view;
}

u32 ClubStatus_GetEffective(const ClubStatusRecord *record, const ClubStatusView &view)
{
    const u32 code = ClubStatus_GetRawCode(record);
    if ((code == CLUB_STATUS_JOIN_FACILITY || code == CLUB_STATUS_RECRUIT_FACILITY) && !view.facilityOpen) {
        return CLUB_STATUS_UNAVAILABLE;
    }
    if ((code == CLUB_STATUS_JOIN_MIXING || code == CLUB_STATUS_RECRUIT_MIXING) && !view.treatCase) {
        return CLUB_STATUS_UNAVAILABLE;
    }
    return code;
}
