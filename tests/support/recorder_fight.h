#pragma once
// A recorded fight that lasts several turns, for the recorder's videos.
//
// The data: plain species, growth and learnsets, move 33 (100 accuracy,
// 40 PP) whose script draws 1-4 at every use, adds it to battle variable
// 56 and, once the sum passes `limit`, draws the outcome (1 or 2); every
// other sub-script returns at once (the opening too, unless it is to bring
// the trainers and creatures in as the demonstration's opening does,
// battle_demo_data.h, for a drawn replay). How many turns the fight lasts
// and how it ends therefore rest on the battle's draws, so a replay that
// drew differently ends differently.
//
// The fight: a trainer battle of two creatures a side (level 50, 200 HP,
// move 33) on a seed, fought undrawn (the player's choices are the AI's)
// into a current recording, then saved into a slot under the owner's name.
// The field's battle door must be registered for the end to be written.
#include "zul/types.h"

#include <string>

struct SaveData;

namespace test {

inline constexpr u32 kRecorderFightMove = 33;

struct RecorderFightEnd {
    u32 outcome = 0;
    u32 turns = 0;
    bool saved = false;
};

void WriteRecorderFightData(u32 limit = 30, bool shownOpening = false);
RecorderFightEnd SaveRecorderFight(SaveData *save, u32 slot, const std::string &owner, u32 seed = 0x5EED);

} // namespace test
