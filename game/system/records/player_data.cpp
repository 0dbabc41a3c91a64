/*
 * Prepares the player block and hands out pointers to its parts, so callers change coins and play
 * time in place.
 */
#include "game/system/records/player_data.h"

#include "game/system/save/save_data.h"

#include <cstring>

u32 PlayerData_GetSize()
{
    return sizeof(PlayerData);
}

void PlayerData_Init(void *block)
{
    PlayerData *data = static_cast<PlayerData *>(block);
    // Coins and play time keep these zeros; the two calls below then set their own parts'
    // defaults.
    std::memset(data, 0, sizeof *data);
    Options_Init(&data->options);
    TrainerInfo_Init(&data->trainer);
}

PlayerData *SaveData_GetPlayerData(SaveData *save)
{
    return static_cast<PlayerData *>(SaveData_GetBlock(save, SAVE_BLOCK_PLAYER_DATA));
}

u16 *SaveData_GetCoins(SaveData *save)
{
    return &SaveData_GetPlayerData(save)->coins;
}

PlayTime *SaveData_GetPlayTime(SaveData *save)
{
    return &SaveData_GetPlayerData(save)->playTime;
}
