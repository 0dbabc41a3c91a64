/*
 * Hands out cut-in records from a fixed static pool: Start claims the first slot whose live is 0,
 * and End zeroes the slot so that it can be claimed again.
 */
#include "game/field_effects/field_cut_in.h"

#include "game/system/frame/debug_assert.h"

namespace {

FieldCutIn sPool[FIELD_CUT_IN_POOL_SIZE];
u32 sStartCount;

} // namespace

FieldCutIn *FieldCutIn_Start(FieldSystem *, u32 variant, const void *creature, u32 gender)
{
    // Counted before the search, so a start that finds the pool full still counts.
    sStartCount++;
    for (FieldCutIn &slot : sPool) {
        if (slot.live == 0) {
            slot = FieldCutIn { variant, creature, gender, 1 };
            return &slot;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

bool FieldCutIn_IsDone(const FieldCutIn *)
{
    return true;
}

void FieldCutIn_End(FieldCutIn *cutIn)
{
    if (cutIn != nullptr) {
        *cutIn = FieldCutIn {};
    }
}

u32 FieldCutIn_GetStartCount()
{
    return sStartCount;
}

u32 FieldCutIn_CountLive()
{
    u32 count = 0;
    for (const FieldCutIn &slot : sPool) {
        // live is only ever 0 or 1, so adding it up counts the slots.
        count += slot.live;
    }
    return count;
}

void FieldCutIn_ResetAll()
{
    for (FieldCutIn &slot : sPool) {
        slot = FieldCutIn {};
    }
    sStartCount = 0;
}
