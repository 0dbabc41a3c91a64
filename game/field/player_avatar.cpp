/*
 * Holds the player's tile, facing and world position together. Creation and later moves both go
 * through PlayerAvatar_SetTile, so the tile and the position can't drift apart.
 */
#include "game/field/player_avatar.h"

#include "game/field/field_save_state.h"
#include "game/system/memory/heap.h"

namespace {

constexpr s32 kTile = 0x10000;

} // namespace

PlayerAvatar *PlayerAvatar_NewAtLocation(const Location *location, u32 heapId)
{
    auto *avatar = static_cast<PlayerAvatar *>(Heap_AllocFromHead(heapId, sizeof(PlayerAvatar)));
    if (avatar == nullptr) {
        return nullptr;
    }
    *avatar = PlayerAvatar {};
    avatar->direction = location->direction;
    PlayerAvatar_SetTile(avatar, location->x, location->z);
    return avatar;
}

void PlayerAvatar_Free(PlayerAvatar *avatar)
{
    if (avatar != nullptr) {
        Heap_Free(avatar);
    }
}

// The pointer aims into the avatar itself, so later moves show through it and it ends with
// PlayerAvatar_Free.
const FixedVec3 *PlayerAvatar_GetPositionRef(const PlayerAvatar *avatar)
{
    return &avatar->position;
}

s32 PlayerAvatar_GetTileX(const PlayerAvatar *avatar)
{
    return avatar->tileX;
}

s32 PlayerAvatar_GetTileZ(const PlayerAvatar *avatar)
{
    return avatar->tileZ;
}

s32 PlayerAvatar_GetDirection(const PlayerAvatar *avatar)
{
    return avatar->direction;
}

void PlayerAvatar_SetTile(PlayerAvatar *avatar, s32 tileX, s32 tileZ)
{
    avatar->tileX = tileX;
    avatar->tileZ = tileZ;
    // The half tile moves the point from the corner to the centre: tile 3 gives 0x30000 + 0x8000 =
    // 0x38000.
    avatar->position.x = tileX * kTile + kTile / 2;
    avatar->position.z = tileZ * kTile + kTile / 2;
}
