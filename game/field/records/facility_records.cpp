/*
 * Picks the species table of facility C, with mode 3 sharing table 2 after reporting.
 */
#include "game/field/records/facility_records.h"

#include "game/system/frame/debug_assert.h"

u32 FacilityRecords_ModeSlotC(u32 mode)
{
    switch (mode) {
    case 1:
    case 2:
        return mode;
    case 3:
        Debug_AssertFailed();
        return 2;
    default:
        return 0;
    }
}
