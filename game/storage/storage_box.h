#pragma once
// The storage box application: a storage PC's script starts it with the
// save data and a launch mode (0 deposit, 1 withdraw, 2 move, 3 move items,
// 4 compare) and reads the used flag, `result`, once it has ended: 1 when a
// creature or item was moved, 0 otherwise.
//
// Sources: storage_box_app.cpp (the rest is named in storage_box_app.h).
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

struct StorageBoxArgs {
    SaveData *save;
    u32 mode;
    u32 result;
};

extern const ProcessTemplate StorageBox_ProcessTemplate;
