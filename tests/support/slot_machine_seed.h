#pragma once
// The first generator seed under which a slot machine, started at once
// (its reels take three values), draws the given lottery flags at its
// first lever pull in normal play. Header-only: the programs that use it
// link the minigames.
#include "game/minigames/slot_machine/slot_game.h"
#include "game/system/numbers/random.h"

namespace test {

inline u32 SlotMachineSeedDrawing(s32 flags, s32 setting = 0)
{
    for (u32 seed = 1; seed < 1'000'000; seed++) {
        Random_SetSeed(seed);
        for (int i = 0; i < 3; i++) {
            Random_Next();
        }
        SlotMachineGame game {};
        game.setting = setting;
        SlotLottery_DrawNormal(&game);
        if (game.lotteryFlags == flags) {
            return seed;
        }
    }
    return 0;
}

} // namespace test
