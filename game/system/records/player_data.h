/*
 * Fixes the layout of the player block, whose parts are reached through the accessors declared at
 * the end.
 */
#pragma once
// Save block 1: the options, the trainer record, the coin case and the
// play time.
#include "game/system/records/game_options.h"
#include "game/system/records/play_time.h"
#include "game/system/records/trainer_info.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;

struct PlayerData {
    Options options;
    u8 reserved2[2];
    TrainerInfo trainer;
    u16 coins;
    PlayTime playTime;
    u8 reserved42[2];
};
// These checks stop the build if a changed member type shifts the saved layout: coins at 36 take
// two bytes, so play time starts at 38.
static_assert(sizeof(PlayerData) == 44);
static_assert(offsetof(PlayerData, trainer) == 4);
static_assert(offsetof(PlayerData, coins) == 36);
static_assert(offsetof(PlayerData, playTime) == 38);

u32 PlayerData_GetSize();
void PlayerData_Init(void *block);
PlayerData *SaveData_GetPlayerData(SaveData *save);
u16 *SaveData_GetCoins(SaveData *save);
PlayTime *SaveData_GetPlayTime(SaveData *save);
