#pragma once
// What the table and the talk task ask of the link room's players on the
// map (the room's figures, their tiles and the card blocks of the players
// in the room): the link room's own calls (game/link/room), unless a test
// registers others; a registered record's null entries do nothing, give
// tile 0xFFFF or no card.
//
// Sources: battle_table_room.cpp.
#include "zul/types.h"

struct BattleRoomServices {
    void (*faceTable)();
    void (*resume)();
    void (*restartInput)();
    u32 (*getX)(u32 netId);
    u32 (*getZ)(u32 netId);
    u32 (*getFrontX)(u32 netId);
    u32 (*getFrontZ)(u32 netId);
    // The 1,648-byte trainer card block of a player in the room, or null.
    const void *(*getCard)(u32 netId);
};

// Null clears.
void BattleRoom_RegisterServices(const BattleRoomServices *services);

void BattleRoom_FaceTable();
void BattleRoom_Resume();
void BattleRoom_RestartInput();
u32 BattleRoom_GetX(u32 netId);
u32 BattleRoom_GetZ(u32 netId);
u32 BattleRoom_GetFrontX(u32 netId);
u32 BattleRoom_GetFrontZ(u32 netId);
const void *BattleRoom_GetCard(u32 netId);
