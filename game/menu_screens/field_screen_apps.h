#pragma once
// The argument records of the menu screens scripts open: the town map, the
// signature drawing and the battle-facility records. The screens are not
// built yet: each application ends at once and changes nothing.
//
// Sources: field_screen_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

struct TownMapArgs {
    SaveData *save;
    u32 mode;
    u32 ran; // set by the application
};

struct FacilityRecordsArgs {
    SaveData *save;
    u16 first;
    u16 second;
    u32 ran;
};

// Zero-filled with the save data and mode; null when the heap is full.
TownMapArgs *TownMapArgs_New(u32 heapId, SaveData *save, u32 mode);

extern const ProcessTemplate TownMap_ProcessTemplate;
extern const ProcessTemplate Signature_ProcessTemplate;
extern const ProcessTemplate FacilityRecords_ProcessTemplate;
