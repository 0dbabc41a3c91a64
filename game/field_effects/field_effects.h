#pragma once
// Field effects the map objects' tile reactions and actions create (the
// shadow and reflection are real effects, shadow_effects.h): the tracks, grass and long grass, the effects of tiles
// 0x17 and 0xA6, the ground marks, the landing dust, emote icons, the
// pop-out of a hidden object, the player's surf blobs and the wall climb's
// effect. For now each is a record in a small pool: its creation is kept
// (kind, object, argument, tile) and its flags word (riding, the alternate
// blob's flags, the climb's active word) so that the creators can be
// checked, and nothing is drawn.
//
// Bounds: the pool holds FIELD_EFFECT_POOL_SIZE effects; a full pool makes
// no effect (null, reported) and the oldest records of the log are the
// ones kept.
//
// Sources: field_effects.cpp.
#include "zul/types.h"

struct MapObject;
struct PlayerAvatar;

enum FieldEffectKind : u32 {
    FIELD_EFFECT_SHADOW = 0,
    FIELD_EFFECT_REFLECTION = 1,
    FIELD_EFFECT_TRACKS = 11,
    FIELD_EFFECT_GROUND_MARK_16 = 17,
    FIELD_EFFECT_GROUND_MARK_A4 = 18,
    FIELD_EFFECT_GRASS = 19,
    FIELD_EFFECT_EMOTE = 20,
    FIELD_EFFECT_TILE_17 = 21,
    FIELD_EFFECT_LONG_GRASS = 24,
    FIELD_EFFECT_TILE_A6 = 25,
    FIELD_EFFECT_HIDDEN_COVER = 26,
    FIELD_EFFECT_POP_OUT = 27,
    FIELD_EFFECT_LANDING_DUST = 29,
    FIELD_EFFECT_PLAYER = 14,
    FIELD_EFFECT_SURF_BLOB = 30,
    FIELD_EFFECT_RADAR_PATCH = 31,
    FIELD_EFFECT_ALT_WORLD_SURF_BLOB = 32,
    FIELD_EFFECT_CLIMB = 33,
};

inline constexpr u32 FIELD_EFFECT_POOL_SIZE = 64;
inline constexpr u32 FIELD_EFFECT_LOG_SIZE = 256;

struct FieldEffect {
    u32 kind;
    const MapObject *object;
    s32 argument;
    s32 variant;
    s32 x, y, z;
    u32 live;
    const PlayerAvatar *avatar; // the player's own effect
    u32 flags;                  // riding, the alternate blob's flags, the climb's active word
    u32 orientation;
};

FieldEffect *FieldEffect_AddTracks(MapObject *object, s32 variant);
FieldEffect *FieldEffect_AddGrass(MapObject *object, s32 steppedIn);
FieldEffect *FieldEffect_AddLongGrass(MapObject *object, s32 steppedIn);
FieldEffect *FieldEffect_AddTileEffect17(MapObject *object, s32 argument);
FieldEffect *FieldEffect_AddTileEffectA6(MapObject *object, s32 steppedIn);
FieldEffect *FieldEffect_AddGroundMark16(MapObject *object, s32 x, s32 y, s32 z);
FieldEffect *FieldEffect_AddGroundMarkA4(MapObject *object, s32 x, s32 y, s32 z);
FieldEffect *FieldEffect_AddLandingDust(MapObject *object);
FieldEffect *FieldEffect_AddEmote(MapObject *object, u32 iconKind, s32 parameter, s32 variant);
FieldEffect *FieldEffect_AddPopOut(MapObject *object);
// The player's own effect (kind 14).
FieldEffect *PlayerEffect_New(PlayerAvatar *avatar);
// The surf blob on a tile (x, z as its tile), attached (argument 1) under
// the object or floating free (0); its variant is the direction.
FieldEffect *SurfBlob_New(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached);
// The shaking grass of a radar patch on a tile; variant 0 or 1 by kind, 2
// rare. It has no animation here: it is done once it exists.
FieldEffect *FieldEffect_AddRadarPatch(s32 tileX, s32 tileZ, s32 variant);
bool FieldEffect_IsRadarPatchDone(const FieldEffect *effect);
// 1 makes the blob carry the player, 0 lets it float free.
void SurfBlob_SetRiding(FieldEffect *blob, u32 riding);
// The alternate world's blob on a tile (x, y, z) or attached to the player;
// flag bit 2 means it carries the player.
FieldEffect *AltWorldSurfBlob_New(PlayerAvatar *avatar, s32 x, s32 y, s32 z, s32 direction, s32 attached,
    u32 orientation);
void AltWorldSurfBlob_SetFlags(FieldEffect *blob, u32 bits);
void AltWorldSurfBlob_ClearFlags(FieldEffect *blob, u32 bits);
// The wall climb's effect at the tile's centre (or on the object).
FieldEffect *ClimbEffect_New(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached);
void ClimbEffect_SetActive(FieldEffect *effect, u32 active);
// An emote icon here has no animation: it is done once it exists.
bool FieldEffect_IsEmoteDone(const FieldEffect *effect);
void FieldEffect_Remove(FieldEffect *effect);

// Notes a creation in the log without making a record: the real effects
// (shadow, reflection) are logged as they are asked for.
void FieldEffect_Log(u32 kind, const MapObject *object, s32 argument, s32 variant);
// The creations since the last clear, oldest first (at most the log's size).
u32 FieldEffect_GetLogCount();
const FieldEffect *FieldEffect_GetLogEntry(u32 index);
u32 FieldEffect_CountLive();
// Forgets every effect and the log.
void FieldEffect_ResetAll();
