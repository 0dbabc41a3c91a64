#pragma once
// The bag screen application over its launch record (BagScreenArgs of the
// bag data). The screen is not built yet: the application ends at once,
// writing into the record the exit set with BagScreen_SetStandInResult
// (none set: exit 3, nothing chosen).
//
// Sources: bag_screen.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

enum BagScreenMode : u8 {
    BAG_SCREEN_MODE_FIELD = 0,
    BAG_SCREEN_MODE_GIVE = 1,
    BAG_SCREEN_MODE_SCRIPT = 3,
};

enum BagScreenExit : u16 {
    BAG_EXIT_USE = 0,
    BAG_EXIT_BERRY_TAG = 1,
    BAG_EXIT_GIVE = 2,
    BAG_EXIT_CLOSE = 3,
    BAG_EXIT_GIVE_TO_SLOT = 4,
    BAG_EXIT_CHOSEN = 5,
};

extern const ProcessTemplate BagScreen_ProcessTemplate;
void BagScreen_SetStandInResult(u16 exitAction, u16 item, u8 extraValue);
void BagScreen_ClearStandInResult();
