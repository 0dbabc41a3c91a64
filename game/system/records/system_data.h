#pragma once
// Save block 0: the device the save was made on (clock offset, MAC address,
// owner's birthday), the saved clock that notices a changed date, the
// gift-menu flag and the first online profile id.
#include "rtc/rtc.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 SAVE_CLOCK_MAX_PENALTY = 1440;

// The 64-bit fields sit at 4-byte offsets in the file, hence the packing.
struct [[gnu::packed]] SaveClock {
    u32 valid;
    RtcDate date;
    RtcTime time;
    u32 dayNumber;    // days since 2000-01-01
    u64 seconds;      // since 2000-01-01 00:00:00
    u64 secondValue;  // 0 at init
    u32 penaltyMinutes;
};
static_assert(sizeof(SaveClock) == 56);
static_assert(offsetof(SaveClock, date) == 4);
static_assert(offsetof(SaveClock, time) == 20);
static_assert(offsetof(SaveClock, dayNumber) == 32);
static_assert(offsetof(SaveClock, seconds) == 36);
static_assert(offsetof(SaveClock, secondValue) == 44);
static_assert(offsetof(SaveClock, penaltyMinutes) == 52);

struct [[gnu::packed]] SystemData {
    s64 rtcOffset;
    u8 macAddress[6];
    u8 birthMonth;
    u8 birthDay;
    SaveClock clock;
    u8 giftMenuEnabled;
    u8 reserved73[3];
    u32 firstProfileId; // 0: none
    u8 reserved80[12];
};
static_assert(sizeof(SystemData) == 92);
static_assert(offsetof(SystemData, macAddress) == 8);
static_assert(offsetof(SystemData, birthMonth) == 14);
static_assert(offsetof(SystemData, birthDay) == 15);
static_assert(offsetof(SystemData, clock) == 16);
static_assert(offsetof(SystemData, giftMenuEnabled) == 72);
static_assert(offsetof(SystemData, firstProfileId) == 76);

u32 SystemData_GetSize();
void SystemData_Init(void *block);
SystemData *SaveData_GetSystemData(SaveData *save);
SaveClock *SaveData_GetSaveClock(SaveData *save);

void SystemData_StoreDeviceIdentity(SystemData *data);
u32 SystemData_IsSameDevice(const SystemData *data);
u32 SystemData_IsSameClockOffset(const SystemData *data);
u8 SystemData_GetBirthMonth(const SystemData *data);
u8 SystemData_GetBirthDay(const SystemData *data);
u32 SystemData_IsGiftMenuEnabled(const SystemData *data);
void SystemData_EnableGiftMenu(SystemData *data, u32 value);
u32 SystemData_GetFirstProfileId(const SystemData *data);
// Keeps an id already stored.
void SystemData_SetFirstProfileId(SystemData *data, u32 id);

void SaveClock_Init(SaveClock *clock);
u32 SaveClock_HasPenalty(const SaveClock *clock);
void SaveClock_ReducePenalty(SaveClock *clock, u32 minutes);
// A 24-hour penalty and the date read again; the seconds value stays.
void SaveClock_ResetWithPenalty(SaveClock *clock);
