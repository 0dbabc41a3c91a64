#pragma once
// The check of the stored online profile that the online screens share.
// The trade exchange is game/online/trade, the globe game/online/globe.
//
// Sources: online_apps.cpp.
#include "zul/types.h"

struct SaveData;

// A profile is stored once the system data names one.
bool OnlineProfile_IsValid(SaveData *save);
