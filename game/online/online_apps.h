#pragma once
// The online screens scripts open: the globe of trade partners, and the
// check of the stored online profile. The globe is not built yet: it ends
// at once. The trade exchange is game/online/trade.
//
// Sources: online_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

// A profile is stored once the system data names one.
bool OnlineProfile_IsValid(SaveData *save);

extern const ProcessTemplate Globe_ProcessTemplate;
