#pragma once
// Map props: the building models placed on the overworld. Each land-data
// block carries an array of 32 read from its props section (48-byte
// records, only the first 32 used), and the field system owns one more
// array of 32 that events place, move, hide and remove. A prop is drawn
// whole, or pair by pair in the order of the material-shape table, which
// sends a material only when it changes. Building ids are checked where
// they enter: a land-data record naming 768 or more becomes building 0
// with one message, and MapProp_Add refuses one. Slots of 32 or more are
// refused (MapProp_GetSlot gives null, MapProp_Clear does nothing). Main
// thread only; arrays live in the heap they were made from.
//
// The material-shape table ("fielddata/build_model/build_model_matshp.dat"):
// u16 building count A, u16 pair count B, A x {u16 pairs, u16 first}, then
// B x {u16 material, u16 shape}. It is checked at load: a building whose
// range runs past the pairs (or a file shorter than its counts) is drawn
// whole, with one message for the file.
//
// Sources: map_props.cpp, mat_shape_table.cpp, map_prop_search.cpp.
#include "fx/fx_types.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct AreaData;
struct ArchiveHandle;
struct BuildingAnimationSet;
struct FieldRenderState;
struct FieldSystem;
struct Model;

inline constexpr u32 MAP_PROP_SIZE = 48;
inline constexpr u32 MAP_PROPS_PER_BLOCK = 32;
// MapProp_Add's answer when every slot is taken or the id is refused.
inline constexpr u32 MAP_PROP_NONE = 32;
inline constexpr u32 MAP_PROP_BUILDING_LIMIT = 768;

struct MapProp {
    u32 buildingId;
    u32 inUse;
    u32 hidden;
    u32 rotationSet;
    RenderObject renderObject;
    Model *model;
    FixedVec3 position;
    FixedVec3 rotation; // the low 16 bits of each are the angle
    FixedVec3 scale;
};

// A cleared array of 32, or null.
MapProp *MapProps_New(u32 heapId);
void MapProps_Free(MapProp *props);
void MapProps_Clear(MapProp *props);
void MapProp_Clear(u32 n, MapProp *props);
// The section's records from the archive's file offset; a length of 0
// clears every slot.
void MapProps_LoadFromLandData(ArchiveHandle *archive, u32 fileOffset, u32 length, AreaData *areaData,
    MapProp *props, BuildingAnimationSet *animations);
// The slot used, or MAP_PROP_NONE.
u32 MapProp_Add(MapProp *props, AreaData *areaData, u32 buildingId, const FixedVec3 *position,
    const FixedVec3 *rotation, BuildingAnimationSet *animations);
MapProp *MapProp_GetSlot(MapProp *props, u32 n);
// Null unless n is below 32 and the slot is in use.
MapProp *MapProp_GetActiveSlot(MapProp *props, u32 n);
MapProp *MapProp_FindByModelId(MapProp *props, u32 buildingId);
const FixedVec3 *MapProp_GetPosition(const MapProp *prop);
void MapProp_SetPosition(MapProp *prop, const FixedVec3 *position);
const FixedVec3 *MapProp_GetRotation(const MapProp *prop);
void MapProp_SetHidden(MapProp *prop, u32 hidden);
// Phase 1 of a blink leaves the prop out of the picture, 0 shows it.
void MapProp_SetBlinkPhase(MapProp *prop, u32 phase);
u32 MapProp_GetBuildingId(const MapProp *prop);
RenderObject *MapProp_GetRenderObject(MapProp *prop);
Model *MapProp_GetModel(const MapProp *prop);

void MapProps_DrawLandBlock(const FixedVec3 *origin, const AreaData *areaData, u32 materialFlag,
    const FieldRenderState *renderState, MapProp *props);
void MapProps_Draw(MapProp *props, const AreaData *areaData);

struct MatShapePair {
    u16 material;
    u16 shape;
};

struct MatShapeTable {
    void *file;
    u32 buildingCount;
    u32 pairCount;
    const u8 *ranges;
    const u8 *pairs;
};

MatShapeTable *MatShapeTable_New(u32 heapId);
// False (the table stays empty, every building drawn whole) when the file
// cannot be read or is shorter than its counts.
bool MatShapeTable_Load(const char *path, MatShapeTable *table, u32 heapId);
void MatShapeTable_Free(MatShapeTable *table);
// 0 for a building past the table or one whose range is refused.
u32 MatShapeTable_GetPairCount(u32 buildingId, const MatShapeTable *table);
void MatShapeTable_GetRange(u32 buildingId, const MatShapeTable *table, u32 *count, u32 *first);
MatShapePair MatShapeTable_GetPair(u32 index, const MatShapeTable *table);

// Searches of the four loaded blocks' props (in block, then slot order)
// for one inside a rectangle of 20.12 x and z bounds, both included.
struct MapPropRect {
    s32 minX;
    s32 minZ;
    s32 maxX;
    s32 maxZ;
};

void MapProp_MakeSearchRect(s32 tileX, s32 tileZ, s32 offsetX, s32 offsetZ, s32 width, s32 depth, MapPropRect *rect);
bool MapProp_FindInRect(const FieldSystem *fieldSystem, u32 buildingId, const MapPropRect *rect, MapProp **out);
bool MapProp_FindAnyInRect(const FieldSystem *fieldSystem, const u32 *buildingIds, u32 count,
    const MapPropRect *rect, MapProp **out, u32 *outBuildingId);
inline constexpr auto FieldSystem_FindPropByModelInRect = MapProp_FindInRect;
inline constexpr auto FieldSystem_FindPropInRect = MapProp_FindAnyInRect;
// The centre of block n of a matrix of that width (y 0).
void FieldSystem_GetBlockOrigin(u32 blockIndex, u32 matrixWidth, FixedVec3 *out);
// The first prop of the model (or of any listed model) anywhere in the four
// blocks, its block's matrix index, its model; outs may be null.
bool FieldSystem_FindPropByModel(const FieldSystem *fieldSystem, u32 buildingId, MapProp **out, u32 *outBlock);
bool FieldSystem_FindPropByModels(const FieldSystem *fieldSystem, const u32 *buildingIds, u32 count, MapProp **out,
    u32 *outBuildingId);
