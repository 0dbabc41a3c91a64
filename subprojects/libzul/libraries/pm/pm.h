#pragma once
// Power management: requests to the power controller, queued as command
// words on the inter-processor channel. Nothing answers them on the host, so
// the first request leaves the service busy and every later one reports busy.
#include "zul/types.h"

inline constexpr u32 PM_PXI_TAG = 8;

enum PmResult : u32 {
    PM_RESULT_SENT = 0,
    PM_RESULT_BUSY = 1,
    PM_RESULT_INVALID = 0xFFFF,
};

enum PmSwitchTarget : u32 {
    PM_SWITCH_BACKLIGHT_TOP = 0,
    PM_SWITCH_BACKLIGHT_BOTTOM = 1,
    PM_SWITCH_SOUND_AMP = 2,
};

using PmCallback = void (*)(u32 result, void *argument);
using PmSleepCallbackFunction = void (*)(void *argument);

// Caller-owned entry of a sleep callback list.
struct PmSleepCallback {
    PmSleepCallbackFunction callback;
    void *argument;
    PmSleepCallback *next;
};

void PM_Init();

u32 PM_ReadRegisterAsync(u32 reg, u16 *out, PmCallback callback, void *argument);
u32 PM_ReadRegister(u32 reg, u16 *out);
u32 PM_WriteRegisterAsync(u32 reg, u16 value, PmCallback callback, void *argument);
u32 PM_WriteRegister(u32 reg, u16 value);
u32 PM_SendControlAsync(u32 code, PmCallback callback, void *argument);
u32 PM_SendControl(u32 code);

// Modes 1-3.
u32 PM_SetMode(u32 mode);
u32 PM_SetSwitch(u32 target, u32 on);
// Bit 3 and bit 2 of register 0; either output may be null.
u32 PM_GetSwitches(u32 *first, u32 *second);
u32 PM_SetAmp(u32 value);
u32 PM_SetAmpGain(u32 value);
u32 PM_AreScreensOn();

void PM_AppendPreSleepCallback(PmSleepCallback *entry);
void PM_PrependPreSleepCallback(PmSleepCallback *entry);
void PM_AppendPostSleepCallback(PmSleepCallback *entry);
void PM_PrependPostSleepCallback(PmSleepCallback *entry);
void PM_RemovePreSleepCallback(PmSleepCallback *entry);
void PM_RemovePostSleepCallback(PmSleepCallback *entry);

void PM_GoSleep(u32 wakeTriggers, u16 parameter1, u16 parameter2);
u32 PM_PowerOff();

// The power controller's replies (never sent on the host).
void PM_PxiCallback(u32 tag, u64 data, u32 word);
