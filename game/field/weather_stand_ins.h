#pragma once
// What scripts ask of the map's weather, which comes later: a change of
// the map's weather through its transition. It has its final name and
// arguments and does the least: it keeps the last id asked for so that its
// callers can be checked, and changes nothing on screen. Ids above 30 are
// refused (reported).
//
// Sources: weather_stand_ins.cpp.
#include "zul/types.h"

inline constexpr u32 WEATHER_ID_MAX = 30;

// The manager is the map's (null while it has none).
void Weather_Change(void *manager, u32 weather);
// The last id Weather_Change took and how many it took since the reset.
u32 Weather_GetLastChange();
u32 Weather_GetChangeCount();
void Weather_ResetChanges();
