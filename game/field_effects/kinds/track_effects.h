#pragma once
// Tracks (kind 11): a mark on the tile an object has just left, a footprint
// pointing the way it went or a piece of wheel track joining its previous
// direction to the new one. A mark stands 16 frames and fades over 16 more.
// The kind holds two sets of ten models: marks for the four directions,
// then the six track pieces.
//
// Bounds: a track type above 4, a direction outside 0-3, a kind that is not
// loaded or a full pool makes nothing (null); a model that did not load
// draws nothing.
//
// Sources: track_effects.cpp.
#include "game/field_effects/kinds/model_resource.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct FieldEffectManager;
struct MapObject;
struct PoolObject;

inline constexpr u32 FIELD_EFFECT_KIND_TRACKS = 11;
inline constexpr u32 TRACK_MODEL_COUNT = 10;

enum TrackType : s32 {
    TRACK_TYPE_FOOTPRINT = 0,
    TRACK_TYPE_WHEEL = 1,
    TRACK_TYPE_DEEP_FOOTPRINT = 2,
    TRACK_TYPE_DEEP_WHEEL = 3,
    TRACK_TYPE_SECOND_FOOTPRINT = 4,
};

struct TrackModelSet {
    ModelResource models[TRACK_MODEL_COUNT];
    RenderObject renderObjs[TRACK_MODEL_COUNT];
};

struct TrackResource {
    FieldEffectManager *manager;
    TrackModelSet sets[2];
};

// Row 11 of the manager's kind table.
void *TrackResource_New(FieldEffectManager *manager);
void TrackResource_Free(void *resource);

PoolObject *FieldEffect_AddTracks(MapObject *object, s32 type);
// The model a mark takes, 0-9, or -1 for a type or direction out of range.
s32 Tracks_GetModelIndex(s32 type, s32 previousDirection, s32 direction);

// For tests: the mark's alpha and model index; -1 for an ended object.
s32 TrackEffect_GetAlpha(PoolObject *effect);
s32 TrackEffect_GetModelIndex(PoolObject *effect);
