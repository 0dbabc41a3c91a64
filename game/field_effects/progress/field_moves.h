#pragma once
// Whether a field move works here: the context the start menu builds of
// the player's surroundings, and the check of each of the 13 field-move rows
// that the party menu asks before it offers a move. A row above 12 answers
// "not here". The rows' use functions are game/field_events/scenes/field_move_uses.h.
// Main thread only.
//
// Sources: field_moves.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObject;

enum FieldMoveFlag : u16 {
    FIELD_MOVE_FLAG_TARGET_86 = 1 << 0,
    FIELD_MOVE_FLAG_WATER_AHEAD = 1 << 2,
    FIELD_MOVE_FLAG_TARGET_84 = 1 << 3,
    FIELD_MOVE_FLAG_WEATHER_14 = 1 << 4,
    FIELD_MOVE_FLAG_TARGET_85 = 1 << 5,
    FIELD_MOVE_FLAG_BEHAVIOR_19_AHEAD = 1 << 6,
    FIELD_MOVE_FLAG_WALL_AHEAD = 1 << 7,
    FIELD_MOVE_FLAG_WEATHER_16 = 1 << 8,
};

enum FieldMoveCheckResult : u32 {
    FIELD_MOVE_USABLE = 0,
    FIELD_MOVE_NOT_HERE = 1,
    FIELD_MOVE_NO_BADGE = 2,
    FIELD_MOVE_NOT_WITH_PARTNER = 3,
    FIELD_MOVE_ALREADY_ON_WATER = 4,
};

inline constexpr u32 FIELD_MOVE_ROW_COUNT = 13;

struct FieldMoveContext {
    u32 mapId;
    FieldSystem *fieldSystem;
    MapObject *target;
    u16 flags;
};

using FieldMoveCheckFunc = u32 (*)(const FieldMoveContext *context, u32 row);

// Map, field system and the saved weather's bits; the target and the tile
// bits are the caller's to add (they need the front tile's reading).
void FieldMove_BuildContext(FieldSystem *fieldSystem, FieldMoveContext *context);
// Flag bits from a target's graphics id (86, 84, 85); 0 for none.
u16 FieldMove_TargetFlags(u32 graphicsId);
// False in the union and link rooms (location modes 2 and 3).
bool FieldMove_IsAllowedHere(const FieldMoveContext *context);
FieldMoveCheckFunc FieldMove_GetCheck(u32 row);
u32 FieldMove_Check(const FieldMoveContext *context, u32 row);

bool FieldMoveCheck_HasFlag(const FieldMoveContext *context, u32 bit);
bool FieldMoveCheck_HasBadge(const FieldMoveContext *context, u32 badge);
bool FieldMoveCheck_IsPartnerFollowing(const FieldMoveContext *context);
