#pragma once
// Field effects the map objects' tile reactions and actions create. The
// shadow, reflection, grass, tracks, emotes, splashes and short animations
// are real effects (shadow_effects.h, grass_effects.h, track_effects.h,
// emote_effects.h, splash_effects.h, mount_effects.h); this file keeps the
// log of their creations and the records still standing in for the surf
// blobs and the wall climb's effect, which the player's forms still use. For now each is a record in a small pool: its creation is kept
// (kind, object, argument, tile) and its flags word (riding, the alternate
// blob's flags, the climb's active word) so that the creators can be
// checked, and nothing is drawn.
//
// Bounds: the pool holds FIELD_EFFECT_POOL_SIZE effects; a full pool makes
// no effect (null, reported) and the oldest records of the log are the
// ones kept.
//
// Sources: field_effects.cpp.
#include "game/field_effects/emote_effects.h"
#include "game/field_effects/grass_effects.h"
#include "game/field_effects/mount_effects.h"
#include "game/field_effects/splash_effects.h"
#include "game/field_effects/track_effects.h"
#include "zul/types.h"

struct MapObject;
struct PlayerAvatar;

enum FieldEffectKind : u32 {
    FIELD_EFFECT_SHADOW = 0,
    FIELD_EFFECT_REFLECTION = 1,
    FIELD_EFFECT_TRACKS = 11,
    FIELD_EFFECT_SPLASH = 17,
    FIELD_EFFECT_GROUND_MARK_16 = FIELD_EFFECT_SPLASH,
    FIELD_EFFECT_SPLASH_DEEP = 18,
    FIELD_EFFECT_GROUND_MARK_A4 = FIELD_EFFECT_SPLASH_DEEP,
    FIELD_EFFECT_GRASS = 19,
    FIELD_EFFECT_EMOTE = 20,
    FIELD_EFFECT_TILE_LOOP = 21,
    FIELD_EFFECT_TILE_17 = FIELD_EFFECT_TILE_LOOP,
    FIELD_EFFECT_OBJECT_MARK = 22,
    FIELD_EFFECT_LANDING = 23,
    FIELD_EFFECT_LANDING_DUST = FIELD_EFFECT_LANDING,
    FIELD_EFFECT_TALL_GRASS = 24,
    FIELD_EFFECT_LONG_GRASS = FIELD_EFFECT_TALL_GRASS,
    FIELD_EFFECT_SINK = 25,
    FIELD_EFFECT_TILE_A6 = FIELD_EFFECT_SINK,
    FIELD_EFFECT_HIDDEN_COVER = 26,
    FIELD_EFFECT_ACTION_ANIM = 27,
    FIELD_EFFECT_POP_OUT = FIELD_EFFECT_ACTION_ANIM,
    FIELD_EFFECT_CURRENT_ARROW = 14,
    FIELD_EFFECT_PLAYER = FIELD_EFFECT_CURRENT_ARROW,
    FIELD_EFFECT_SURF_BLOB = 30,
    FIELD_EFFECT_RADAR_PATCH = 31,
    FIELD_EFFECT_ALT_WORLD_SURF_BLOB = 32,
    FIELD_EFFECT_CLIMB = 33,
    FIELD_EFFECT_PATCH_CHANGE = 28,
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

// The surf blob on a tile (x, z as its tile), attached (argument 1) under
// the object or floating free (0); its variant is the direction.
FieldEffect *SurfBlob_New(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached);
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
void FieldEffect_Remove(FieldEffect *effect);

// Notes a creation in the log without making a record: the real effects
// (shadow, reflection) are logged as they are asked for.
void FieldEffect_Log(u32 kind, const MapObject *object, s32 argument, s32 variant, s32 x = 0, s32 y = 0, s32 z = 0);
// The creations since the last clear, oldest first (at most the log's size).
u32 FieldEffect_GetLogCount();
const FieldEffect *FieldEffect_GetLogEntry(u32 index);
u32 FieldEffect_CountLive();
// Forgets every effect and the log.
void FieldEffect_ResetAll();
