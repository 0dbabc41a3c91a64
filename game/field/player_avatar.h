#pragma once
// The player's figure on the map. Until map objects exist it only holds
// the location's tile, facing and the tile centre as a position, which the
// camera and the land-data loader follow.
//
// Sources: player_avatar.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct Location;

struct PlayerAvatar {
    FixedVec3 position;
    s32 tileX;
    s32 tileZ;
    s32 direction;
};

// From the head of the heap, or null.
PlayerAvatar *PlayerAvatar_NewAtLocation(const Location *location, u32 heapId);
void PlayerAvatar_Free(PlayerAvatar *avatar);
const FixedVec3 *PlayerAvatar_GetPositionRef(const PlayerAvatar *avatar);
s32 PlayerAvatar_GetTileX(const PlayerAvatar *avatar);
s32 PlayerAvatar_GetTileZ(const PlayerAvatar *avatar);
s32 PlayerAvatar_GetDirection(const PlayerAvatar *avatar);
// Moves the figure onto a tile (its centre, height kept).
void PlayerAvatar_SetTile(PlayerAvatar *avatar, s32 tileX, s32 tileZ);
