#pragma once
// The bag screen: the application over its launch record (BagScreenArgs
// of the bag data) in modes 0-3 (field, give, sell, script); the berry
// mixer's modes 4 and 5 run the same lists with the mixer's commands. The
// caller reads resultAction and resultItem once it has ended.
//
// Sources: bag_app.cpp, bag_actions.cpp (see bag_app.h).
#include "game/system/memory/process.h"
#include "zul/types.h"

enum BagScreenMode : u8 {
    BAG_SCREEN_MODE_FIELD = 0,
    BAG_SCREEN_MODE_GIVE = 1,
    BAG_SCREEN_MODE_SELL = 2,
    BAG_SCREEN_MODE_SCRIPT = 3,
    BAG_SCREEN_MODE_MIXER = 4,
    BAG_SCREEN_MODE_MIXER_VARIANT = 5,
};

enum BagScreenExit : u16 {
    BAG_EXIT_USE = 0,
    BAG_EXIT_BERRY_TAG = 1,
    BAG_EXIT_GIVE = 2,
    BAG_EXIT_MIXER_BERRY = 3,
    BAG_EXIT_GIVE_TO_SLOT = 4,
    BAG_EXIT_CLOSE = 5,
};

extern const ProcessTemplate BagScreen_ProcessTemplate;
