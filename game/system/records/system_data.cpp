/*
 * Keeps the save's system block: which device it belongs to, a clock reading with a penalty in
 * minutes, and two small online values. SystemData_Init clears the block and starts the clock, but
 * the device fields stay zero until SystemData_StoreDeviceIdentity fills them. The comparison
 * functions then check the stored identity against the running device.
 */
#include "game/system/records/system_data.h"

#include "game/system/frame/clock.h"
#include "game/system/save/save_data.h"
#include "os/os_system.h"

#include <cstring>

u32 SystemData_GetSize()
{
    return sizeof(SystemData);
}

void SystemData_Init(void *block)
{
    SystemData *data = static_cast<SystemData *>(block);
    std::memset(data, 0, sizeof *data);
    // Must follow the memset, which would erase the clock reading.
    SaveClock_Init(&data->clock);
}

SystemData *SaveData_GetSystemData(SaveData *save)
{
    return static_cast<SystemData *>(SaveData_GetBlock(save, SAVE_BLOCK_SYSTEM_DATA));
}

SaveClock *SaveData_GetSaveClock(SaveData *save)
{
    return &SaveData_GetSystemData(save)->clock;
}

void SystemData_StoreDeviceIdentity(SystemData *data)
{
    OsOwnerInfo owner;
    OS_GetOwnerInfo(&owner);
    data->rtcOffset = OS_GetOwnerRtcOffset();
    OS_GetMacAddress(data->macAddress);
    data->birthMonth = owner.birthdayMonth;
    data->birthDay = owner.birthdayDay;
}

u32 SystemData_IsSameDevice(const SystemData *data)
{
    u8 mac[OS_MAC_ADDRESS_SIZE];
    OS_GetMacAddress(mac);
    // Only the MAC address decides; the clock offset has its own check.
    return std::memcmp(mac, data->macAddress, sizeof mac) == 0 ? 1 : 0;
}

u32 SystemData_IsSameClockOffset(const SystemData *data)
{
    return data->rtcOffset == OS_GetOwnerRtcOffset() ? 1 : 0;
}

u8 SystemData_GetBirthMonth(const SystemData *data)
{
    return data->birthMonth;
}

u8 SystemData_GetBirthDay(const SystemData *data)
{
    return data->birthDay;
}

u32 SystemData_IsGiftMenuEnabled(const SystemData *data)
{
    return data->giftMenuEnabled;
}

void SystemData_EnableGiftMenu(SystemData *data, u32 value)
{
    data->giftMenuEnabled = static_cast<u8>(value);
}

u32 SystemData_GetFirstProfileId(const SystemData *data)
{
    return data->firstProfileId;
}

void SystemData_SetFirstProfileId(SystemData *data, u32 id)
{
    // The first non-zero id wins: after 7 is stored, a later 9 is ignored.
    if (data->firstProfileId == 0) {
        data->firstProfileId = id;
    }
}

namespace {

void ReadDate(SaveClock *clock)
{
    // Locals are used because SaveClock is packed, so its members may lack the alignment that
    // ordinary pointers expect.
    RtcDate date;
    RtcTime time;
    Clock_GetDateTime(&date, &time);
    clock->date = date;
    clock->time = time;
    // Derived from the same reading as the date, so the two agree.
    clock->dayNumber = static_cast<u32>(RTC_DateToDays(&date));
}

} // namespace

void SaveClock_Init(SaveClock *clock)
{
    clock->valid = 1;
    ReadDate(clock);
    RtcDate date = clock->date;
    RtcTime time = clock->time;
    clock->seconds = static_cast<u64>(RTC_DateTimeToSeconds(&date, &time));
    clock->secondValue = 0;
    clock->penaltyMinutes = 0;
}

u32 SaveClock_HasPenalty(const SaveClock *clock)
{
    return clock->penaltyMinutes != 0 ? 1 : 0;
}

void SaveClock_ReducePenalty(SaveClock *clock, u32 minutes)
{
    u32 penalty = clock->penaltyMinutes;
    // Caps the stored penalty before subtracting: 2000 stored and 60 minutes passed leaves 1380.
    // Passing at least the whole penalty gives 0 rather than wrapping.
    if (penalty > SAVE_CLOCK_MAX_PENALTY) {
        penalty = SAVE_CLOCK_MAX_PENALTY;
    }
    clock->penaltyMinutes = minutes >= penalty ? 0 : penalty - minutes;
}

void SaveClock_ResetWithPenalty(SaveClock *clock)
{
    // Replaces any remaining penalty instead of adding to it.
    clock->penaltyMinutes = SAVE_CLOCK_MAX_PENALTY;
    ReadDate(clock);
}
