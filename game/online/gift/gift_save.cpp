/*
 * Runs an incremental save one step per call. GiftSave_Start stores the save and arms the state,
 * and GiftSave_Step then dispatches through a table indexed by that state. State and save pointer
 * are shared by the whole file, so a second start replaces the first. A last-step result parks the
 * machine until GiftSave_Resume sets it saving again.
 */
#include "game/online/gift/gift_save.h"

#include "game/system/frame/clock.h"
#include "game/system/frame/system.h"
#include "game/system/save/save_data.h"
#include "rtc/rtc.h"

namespace {

constexpr u8 kResetInhibitBit = 4;

u32 sState = GIFT_SAVE_FAILED;
SaveData *sSave = nullptr;

s32 StepArmed()
{
    // Without the backup device the steps would go on as if they wrote.
    if (SaveData_HasBackupDevice(sSave) == 0) {
        sState = GIFT_SAVE_FAILED;
        return SAVE_RESULT_FAILURE;
    }
    // Success, failure and GiftSave_Cancel lift this same bit again.
    System_InhibitSoftReset(kResetInhibitBit);
    SaveData_BeginIncrementalSave(sSave, SAVE_PAGE_MODE_ALL);
    sState = GIFT_SAVE_SAVING;
    return SAVE_RESULT_CONTINUE;
}

s32 StepSaving()
{
    const s32 result = SaveData_ContinueIncrementalSave(sSave);
    switch (result) {
    case SAVE_RESULT_LAST_STEP:
        sState = GIFT_SAVE_WAITING;
        break;
    case SAVE_RESULT_SUCCESS:
        sState = GIFT_SAVE_DONE;
        System_AllowSoftReset(kResetInhibitBit);
        break;
    case SAVE_RESULT_FAILURE:
        sState = GIFT_SAVE_FAILED;
        System_AllowSoftReset(kResetInhibitBit);
        break;
    default:
        break;
    }
    return result;
}

s32 StepIdle()
{
    return SAVE_RESULT_CONTINUE;
}

// Indexed by GiftSaveState, so the order must follow the enum: 0 arms, 1 saves, and 2 to 4 idle.
s32 (*const kSteps[])() = {
    StepArmed,
    StepSaving,
    StepIdle,
    StepIdle,
    StepIdle,
};

} // namespace

void GiftSave_Start(SaveData *save)
{
    sSave = save;
    sState = save != nullptr ? GIFT_SAVE_ARMED : GIFT_SAVE_FAILED;
}

s32 GiftSave_Step()
{
    return kSteps[sState]();
}

void GiftSave_Resume()
{
    if (sState == GIFT_SAVE_WAITING) {
        sState = GIFT_SAVE_SAVING;
    }
}

void GiftSave_Cancel()
{
    if (sState == GIFT_SAVE_SAVING || sState == GIFT_SAVE_WAITING) {
        SaveData_CancelIncrementalSave(sSave);
    }
    sState = GIFT_SAVE_FAILED;
    System_AllowSoftReset(kResetInhibitBit);
}

u32 GiftSave_GetState()
{
    return sState;
}

u32 GiftSave_Today()
{
    RtcDate date {};
    Clock_GetDate(&date);
    const s32 days = RTC_DateToDays(&date);
    // A negative day count becomes 0 instead of wrapping to a huge unsigned value.
    return days > 0 ? static_cast<u32>(days) : 0;
}
