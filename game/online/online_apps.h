#pragma once
// The online screens scripts open: the trade exchange and the globe of
// trade partners, and the check of the stored online profile. The screens
// are not built yet: each application ends at once; the trade exchange
// leaves the result set by TradeExchange_SetStandInResult for its next run
// only (none set: 0, nothing traded).
//
// Sources: online_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

struct TradeExchangeArgs {
    SaveData *save;
    u32 result; // left by the exchange
    void *journalPage;
    u8 contestPages;
    u8 nationalIndex;
    u8 profileChecked;
    u8 mode;
};

// A profile is stored once the system data names one.
bool OnlineProfile_IsValid(SaveData *save);

extern const ProcessTemplate TradeExchange_ProcessTemplate;
extern const ProcessTemplate Globe_ProcessTemplate;
void TradeExchange_SetStandInResult(u32 result);
