#pragma once
// The map's weather manager: turns the saved weather id into a running
// effect of the weather system. Set switches at once (map entry, scripts);
// Change fades the old weather out and the new one in through a change task
// (main list, priority 0), overlapping the snow kinds 5, 6, 7 and 21
// instead. A Change asked for while one runs is kept, the last one only,
// and starts when the running one ends. Ids above 30 are refused (Change
// then returns 0), since 31 means "nothing pending".
//
// Sources: weather_manager.cpp.
#include "zul/types.h"

struct FieldSystem;
struct SysTask;
struct WeatherSystem;

inline constexpr s32 WEATHER_CHANGE_IDLE = 6;
inline constexpr s32 WEATHER_NO_PENDING = 31;
inline constexpr u32 WEATHER_CHANGE_TASK_PRIORITY = 0;

struct WeatherManager {
    WeatherSystem *system;
    s32 current;
    s32 next;
    s32 state;
    s32 pending;
    SysTask *task;
};

// On heap 4; null when it cannot be made. The field system may be null.
WeatherManager *WeatherManager_New(FieldSystem *fieldSystem);
void WeatherManager_Free(WeatherManager *manager);
void WeatherManager_Set(WeatherManager *manager, u32 id);
// 1, or 0 for an id above 30.
u32 WeatherManager_Change(WeatherManager *manager, u32 id);
u32 WeatherManager_GetCurrent(const WeatherManager *manager);
bool Weather_CanOverlap(u32 a, u32 b);
