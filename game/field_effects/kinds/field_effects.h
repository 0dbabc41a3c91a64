#pragma once
// Field effects the map objects' tile reactions and actions create: the
// shadow, reflection, grass, tracks, emotes, splashes, short animations,
// mounts and object models (shadow_effects.h, grass_effects.h,
// track_effects.h, emote_effects.h, splash_effects.h, mount_effects.h,
// alt_water_mount.h, object_models.h). Their adds are noted in a log (kind,
// object, argument, tile) so that the creators can be checked, whether or
// not an effect could be made.
//
// Bounds: the log keeps its oldest FIELD_EFFECT_LOG_SIZE entries.
//
// Sources: field_effects.cpp.
#include "game/field_effects/kinds/alt_water_mount.h"
#include "game/field_effects/kinds/emote_effects.h"
#include "game/field_effects/kinds/grass_effects.h"
#include "game/field_effects/kinds/mount_effects.h"
#include "game/field_effects/kinds/object_models.h"
#include "game/field_effects/kinds/splash_effects.h"
#include "game/field_effects/kinds/track_effects.h"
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
    FIELD_EFFECT_PATCH = 12,
    FIELD_EFFECT_OBJECT_ANIM = 13,
    FIELD_EFFECT_TILE_MODEL = 26,
    FIELD_EFFECT_HIDDEN_COVER = FIELD_EFFECT_TILE_MODEL,
    FIELD_EFFECT_OBJECT_MODEL = 29,
    FIELD_EFFECT_ACTION_ANIM = 27,
    FIELD_EFFECT_POP_OUT = FIELD_EFFECT_ACTION_ANIM,
    FIELD_EFFECT_CURRENT_ARROW = 14,
    FIELD_EFFECT_PLAYER = FIELD_EFFECT_CURRENT_ARROW,
    FIELD_EFFECT_MOUNT = 15,
    FIELD_EFFECT_SURF_BLOB = FIELD_EFFECT_MOUNT,
    FIELD_EFFECT_MOUNT_STILL = 16,
    FIELD_EFFECT_CLIMB = FIELD_EFFECT_MOUNT_STILL,
    FIELD_EFFECT_ALT_MOUNT = 33,
    FIELD_EFFECT_ALT_WORLD_SURF_BLOB = FIELD_EFFECT_ALT_MOUNT,
    // A log tag only: kind 19's one-shot use by the grass radar.
    FIELD_EFFECT_RADAR_PATCH = 0x113,
    FIELD_EFFECT_PATCH_CHANGE = 28,
};

inline constexpr u32 FIELD_EFFECT_LOG_SIZE = 256;

struct FieldEffect {
    u32 kind;
    const MapObject *object;
    s32 argument;
    s32 variant;
    s32 x, y, z;
};

// Notes a creation in the log without making a record: the real effects
// (shadow, reflection) are logged as they are asked for.
void FieldEffect_Log(u32 kind, const MapObject *object, s32 argument, s32 variant, s32 x = 0, s32 y = 0, s32 z = 0);
// The creations since the last clear, oldest first (at most the log's size).
u32 FieldEffect_GetLogCount();
const FieldEffect *FieldEffect_GetLogEntry(u32 index);
// Forgets the log.
void FieldEffect_ResetAll();
