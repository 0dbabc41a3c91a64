#pragma once
// The storage box's argument record: the save data, the box mode and the
// result word the box leaves (1 when creatures were moved). The box screens
// are not built yet: the application ends at once with the result set by
// StorageBox_SetStandInResult for its next run only (none set: 0).
//
// Sources: storage_box.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

struct StorageBoxArgs {
    SaveData *save;
    u32 result;
    u32 mode;
};

extern const ProcessTemplate StorageBox_ProcessTemplate;
void StorageBox_SetStandInResult(u32 result);
