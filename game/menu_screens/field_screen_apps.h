#pragma once
// The menu screens scripts open: the battle-facility records (the town
// map is town_map.h, the signature pad signature_pad.h). The screen is not
// built yet: its application ends at once and changes nothing.
//
// Sources: field_screen_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

struct FacilityRecordsArgs {
    SaveData *save;
    u16 first;
    u16 second;
    u32 ran;
};

extern const ProcessTemplate FacilityRecords_ProcessTemplate;
