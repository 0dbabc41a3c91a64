#pragma once
// The menu screens scripts open: the town map (its arguments are the
// field's town_map_args.h) and the battle-facility records (the signature
// pad is signature_pad.h). The screens are not built yet: each application ends at once
// and changes nothing.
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

extern const ProcessTemplate TownMap_ProcessTemplate;
extern const ProcessTemplate FacilityRecords_ProcessTemplate;
