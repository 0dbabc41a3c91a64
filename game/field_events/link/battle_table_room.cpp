/*
 * Forwards the room calls to a table of function pointers registered from outside, so callers need
 * not know whether a room is present. Each call checks the table and then its own entry; an action
 * without one does nothing, and a query falls back to 0xFFFF or null.
 */
#include "game/field_events/link/battle_table_room.h"

namespace {

constexpr u32 kNoTile = 0xFFFF;

// Borrowed, not copied: the registered table must stay valid while it is set, and registering null
// returns the calls to their fallbacks.
const BattleRoomServices *sServices;

u32 Tile(u32 (*get)(u32), u32 netId)
{
    return get != nullptr ? get(netId) : kNoTile;
}

} // namespace

void BattleRoom_RegisterServices(const BattleRoomServices *services)
{
    sServices = services;
}

void BattleRoom_FaceTable()
{
    if (sServices != nullptr && sServices->faceTable != nullptr) {
        sServices->faceTable();
    }
}

void BattleRoom_Resume()
{
    if (sServices != nullptr && sServices->resume != nullptr) {
        sServices->resume();
    }
}

void BattleRoom_RestartInput()
{
    if (sServices != nullptr && sServices->restartInput != nullptr) {
        sServices->restartInput();
    }
}

u32 BattleRoom_GetX(u32 netId)
{
    return sServices != nullptr ? Tile(sServices->getX, netId) : kNoTile;
}

u32 BattleRoom_GetZ(u32 netId)
{
    return sServices != nullptr ? Tile(sServices->getZ, netId) : kNoTile;
}

u32 BattleRoom_GetFrontX(u32 netId)
{
    return sServices != nullptr ? Tile(sServices->getFrontX, netId) : kNoTile;
}

u32 BattleRoom_GetFrontZ(u32 netId)
{
    return sServices != nullptr ? Tile(sServices->getFrontZ, netId) : kNoTile;
}

const void *BattleRoom_GetCard(u32 netId)
{
    return sServices != nullptr && sServices->getCard != nullptr ? sServices->getCard(netId) : nullptr;
}
