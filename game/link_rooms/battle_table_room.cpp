/*
 * Passes the table's requests about players on the map either to the link room's own calls or to a
 * registered set of replacements. The choice is made on each call, so registering or clearing a
 * set takes effect at once. A registered set replaces the room entirely: an entry it lacks does
 * not fall back to the room's call.
 */
#include "game/link_rooms/battle_table_room.h"

#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"

namespace {

// Holds the caller's pointer, not a copy, so the record must live until it is replaced or cleared.
const BattleRoomServices *sServices;

} // namespace

void BattleRoom_RegisterServices(const BattleRoomServices *services)
{
    sServices = services;
}

void BattleRoom_FaceTable()
{
    if (sServices == nullptr) {
        CommPlayer_FaceTable();
    } else if (sServices->faceTable != nullptr) {
        sServices->faceTable();
    }
}

void BattleRoom_Resume()
{
    if (sServices == nullptr) {
        CommPlayer_Resume();
    } else if (sServices->resume != nullptr) {
        sServices->resume();
    }
}

void BattleRoom_RestartInput()
{
    if (sServices == nullptr) {
        CommPlayer_RestartInput();
    } else if (sServices->restartInput != nullptr) {
        sServices->restartInput();
    }
}

namespace {

constexpr u32 kNoTile = 0xFFFF;

u32 Tile(u32 (*get)(u32), u16 (*room)(u32), u32 netId)
{
    if (sServices == nullptr) {
        return room(netId);
    }
    return get != nullptr ? get(netId) : kNoTile;
}

} // namespace

u32 BattleRoom_GetX(u32 netId)
{
    // The pointer is tested here as well as in Tile, because the entry is read before Tile runs.
    return Tile(sServices != nullptr ? sServices->getX : nullptr, CommPlayer_GetX, netId);
}

u32 BattleRoom_GetZ(u32 netId)
{
    return Tile(sServices != nullptr ? sServices->getZ : nullptr, CommPlayer_GetZ, netId);
}

u32 BattleRoom_GetFrontX(u32 netId)
{
    return Tile(sServices != nullptr ? sServices->getFrontX : nullptr, CommPlayer_GetFrontX, netId);
}

u32 BattleRoom_GetFrontZ(u32 netId)
{
    return Tile(sServices != nullptr ? sServices->getFrontZ : nullptr, CommPlayer_GetFrontZ, netId);
}

const void *BattleRoom_GetCard(u32 netId)
{
    if (sServices == nullptr) {
        return FieldComm_GetCard(netId);
    }
    return sServices->getCard != nullptr ? sServices->getCard(netId) : nullptr;
}
