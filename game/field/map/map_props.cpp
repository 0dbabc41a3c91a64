/*
 * Keeps arrays of 32 building props: fills them from land-data records or one at a time, hands out
 * slots and draws them. A slot with inUse 0 is free, and both ways of filling one set the fields,
 * pick the model through InitModel and then bind animations to the render object. Land-block props
 * store x and z relative to the block and are drawn through MapProps_DrawLandBlock with its
 * origin; MapProps_Draw takes positions as they are and applies rotation. Both end in DrawProp,
 * which chooses between the whole model and material-shape pairs.
 */
#include "game/field/map/map_props.h"

#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/render/field_render_state.h"
#include "game/graphics/scene3d/geometry_math.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "geom_buffer/geom_buffer.h"
#include "global3d/global3d.h"
#include "model_file/model_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr FixedMtx33 kIdentity { { { FX_ONE, 0, 0 }, { 0, FX_ONE, 0 }, { 0, 0, FX_ONE } } };
constexpr u32 kLandMaterialMask = 0xF33;

// Reads the low byte first. The top byte is widened to u32 before its shift so that values of 0x80
// and above do not shift into an int's sign bit; four 0xFF bytes give -1.
s32 ReadS32(const u8 *bytes)
{
    return static_cast<s32>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24);
}

// Animations are unbound first, while the render object is still intact; zeroing it earlier would
// leave nothing to unbind them from.
void ClearSlot(MapProp *prop)
{
    BuildingAnimation_UnbindEverything(&prop->renderObject);
    std::memset(prop, 0, sizeof *prop);
}

// The building's first model (building 0's for an id the area lacks).
void InitModel(MapProp *prop, AreaData *areaData)
{
    void **file = areaData != nullptr ? AreaData_GetBuildingModel(prop->buildingId, areaData) : nullptr;
    prop->model = file != nullptr && *file != nullptr ? ModelSet_GetModel(ModelFile_GetModelSet(*file), 0) : nullptr;
    RenderObject_Init(&prop->renderObject, prop->model);
}

void DrawPairs(MapProp *prop, const MatShapeTable *table, u32 count, u32 first)
{
    // No 16-bit material id equals this start value, so the first pair always sends its material.
    // Materials 2, 2, 5 send on the first and third pairs.
    u32 sent = 0xFFFFFFFF;
    for (u32 i = 0; i < count; ++i) {
        const MatShapePair pair = MatShapeTable_GetPair(first + i, table);
        Model_DrawMaterialShape(prop->model, pair.material, pair.shape, pair.material != sent);
        sent = pair.material;
    }
    GeomBuffer_Flush();
}

void DrawProp(MapProp *prop, const AreaData *areaData, const FixedVec3 *position, const FixedMtx33 *rotation)
{
    u32 count = 0;
    u32 first = 0;
    const MatShapeTable *table = AreaData_GetMatShapeTable(areaData);
    MatShapeTable_GetRange(prop->buildingId, table, &count, &first);
    if (count == 0) {
        Render3D_DrawRenderObj(&prop->renderObject, position, rotation, &prop->scale);
        return;
    }
    // Drawing by pairs bypasses the render object, so the transform is set globally and flushed
    // before the first shape.
    Global3D_SetBaseTranslation(position);
    Global3D_SetBaseRotation(rotation);
    Global3D_SetBaseScale(&prop->scale);
    Global3D_Flush();
    DrawPairs(prop, table, count, first);
}

bool Drawable(const MapProp &prop)
{
    return prop.inUse != 0 && prop.hidden == 0 && prop.model != nullptr;
}

} // namespace

// Zeroing marks all 32 slots free. ClearSlot also depends on it, since it hands the slot's render
// object to the unbinding call, which must not see raw heap memory.
MapProp *MapProps_New(u32 heapId)
{
    auto *props = static_cast<MapProp *>(Heap_AllocFromHead(heapId, MAP_PROPS_PER_BLOCK * sizeof(MapProp)));
    if (props != nullptr) {
        std::memset(props, 0, MAP_PROPS_PER_BLOCK * sizeof(MapProp));
    }
    return props;
}

// The animations may be freed already (map exit): their lists are not walked.
void MapProps_Free(MapProp *props)
{
    if (props != nullptr) {
        Heap_Free(props);
    }
}

void MapProps_Clear(MapProp *props)
{
    if (props == nullptr) {
        return;
    }
    for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; ++n) {
        ClearSlot(&props[n]);
    }
}

void MapProp_Clear(u32 n, MapProp *props)
{
    if (props == nullptr || n >= MAP_PROPS_PER_BLOCK) {
        Debug_AssertFailed();
        return;
    }
    ClearSlot(&props[n]);
}

// Old props go first, so each early return after the clear leaves the block empty. A length of
// 1,600 bytes holds 33 whole records, of which 32 are used.
void MapProps_LoadFromLandData(ArchiveHandle *archive, u32 fileOffset, u32 length, AreaData *areaData,
    MapProp *props, BuildingAnimationSet *animations)
{
    if (props == nullptr) {
        return;
    }
    MapProps_Clear(props);
    // Only the first 32 whole records are used, so no more is read.
    const u32 count = std::min(length / MAP_PROP_SIZE, MAP_PROPS_PER_BLOCK);
    if (count == 0) {
        return;
    }
    auto *bytes = static_cast<u8 *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, count * MAP_PROP_SIZE));
    if (bytes == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // A short read drops the whole section, so no slot is filled from partial data.
    if (Archive_ReadAt(archive, fileOffset, count * MAP_PROP_SIZE, bytes) != count * MAP_PROP_SIZE) {
        Heap_Free(bytes);
        return;
    }
    u32 refused = 0;
    for (u32 i = 0; i < count; ++i) {
        const u8 *record = bytes + i * MAP_PROP_SIZE;
        MapProp *prop = &props[i];
        // The id is at byte 0, position at 4, rotation at 16 and scale at 28; bytes 40 to 47 are
        // not read. rotationSet stays 0 from the clear.
        prop->buildingId = static_cast<u32>(ReadS32(record));
        prop->position = { ReadS32(record + 4), ReadS32(record + 8), ReadS32(record + 12) };
        prop->rotation = { ReadS32(record + 16), ReadS32(record + 20), ReadS32(record + 24) };
        prop->scale = { ReadS32(record + 28), ReadS32(record + 32), ReadS32(record + 36) };
        prop->inUse = 1;
        if (prop->buildingId >= MAP_PROP_BUILDING_LIMIT) {
            ++refused;
            prop->buildingId = 0;
        }
        InitModel(prop, areaData);
        // Comes after the model lookup and switches the stored id to 0 as well, so the animation
        // binding below and the pair table at draw time match building 0's model.
        if (!AreaData_IsBuildingLoaded(areaData, prop->buildingId)) {
            prop->buildingId = 0;
        }
        BuildingAnimation_BindAll(prop->buildingId, &prop->renderObject, animations);
    }
    if (refused != 0) {
        std::printf("%u map props name buildings of 768 or more; they show building 0\n", refused);
        Debug_AssertFailed();
    }
    Heap_Free(bytes);
}

// Takes the lowest free slot: with 0 to 2 in use it returns 3. MAP_PROP_NONE equals the slot
// count, so it can never be a real slot number.
u32 MapProp_Add(MapProp *props, AreaData *areaData, u32 buildingId, const FixedVec3 *position,
    const FixedVec3 *rotation, BuildingAnimationSet *animations)
{
    if (props == nullptr || buildingId >= MAP_PROP_BUILDING_LIMIT) {
        Debug_AssertFailed();
        return MAP_PROP_NONE;
    }
    for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; ++n) {
        MapProp *prop = &props[n];
        if (prop->inUse != 0) {
            continue;
        }
        ClearSlot(prop);
        prop->inUse = 1;
        prop->position = *position;
        if (rotation != nullptr) {
            prop->rotation = *rotation;
            prop->rotationSet = 1;
        }
        prop->scale = { FX_ONE, FX_ONE, FX_ONE };
        prop->buildingId = buildingId;
        InitModel(prop, areaData);
        BuildingAnimation_Bind(buildingId, 0, 0, &prop->renderObject, animations);
        return n;
    }
    Debug_AssertFailed();
    return MAP_PROP_NONE;
}

MapProp *MapProp_GetSlot(MapProp *props, u32 n)
{
    if (props == nullptr || n >= MAP_PROPS_PER_BLOCK) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &props[n];
}

MapProp *MapProp_GetActiveSlot(MapProp *props, u32 n)
{
    MapProp *prop = MapProp_GetSlot(props, n);
    // MapProp_GetSlot has already reported a bad slot number, so only an unused slot is reported
    // here.
    if (prop == nullptr || prop->inUse == 0) {
        if (prop != nullptr) {
            Debug_AssertFailed();
        }
        return nullptr;
    }
    return prop;
}

// Compares ids without regard to inUse; a cleared slot has id 0 and so matches a search for
// building 0.
MapProp *MapProp_FindByModelId(MapProp *props, u32 buildingId)
{
    if (props == nullptr) {
        return nullptr;
    }
    for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; ++n) {
        if (props[n].buildingId == buildingId) {
            return &props[n];
        }
    }
    return nullptr;
}

// Points into the slot, so later moves show through it and it lasts no longer than the array.
const FixedVec3 *MapProp_GetPosition(const MapProp *prop)
{
    return &prop->position;
}

void MapProp_SetPosition(MapProp *prop, const FixedVec3 *position)
{
    prop->position = *position;
}

const FixedVec3 *MapProp_GetRotation(const MapProp *prop)
{
    return &prop->rotation;
}

void MapProp_SetHidden(MapProp *prop, u32 hidden)
{
    prop->hidden = hidden;
}

void MapProp_SetBlinkPhase(MapProp *prop, u32 phase)
{
    if (prop != nullptr) {
        prop->hidden = phase != 0 ? 1 : 0;
    }
}

u32 MapProp_GetBuildingId(const MapProp *prop)
{
    return prop->buildingId;
}

RenderObject *MapProp_GetRenderObject(MapProp *prop)
{
    return &prop->renderObject;
}

Model *MapProp_GetModel(const MapProp *prop)
{
    return prop->model;
}

// Adds the origin to x and z only, keeping the stored height: with origin x 0xB00000 a prop at x
// -0x20000 is drawn at 0xAE0000.
void MapProps_DrawLandBlock(const FixedVec3 *origin, const AreaData *areaData, u32 materialFlag,
    const FieldRenderState *renderState, MapProp *props)
{
    if (props == nullptr) {
        return;
    }
    for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; ++n) {
        MapProp *prop = &props[n];
        if (!Drawable(*prop)) {
            continue;
        }
        // Land-data props keep their stored rotation unused.
        const FixedVec3 position { prop->position.x + origin->x, prop->position.y, prop->position.z + origin->z };
        if (Render3D_IsModelBoxVisible(prop->model, &position, &kIdentity, &prop->scale) == 0) {
            continue;
        }
        if (materialFlag == 1 && renderState != nullptr) {
            FieldRenderState_ApplyToModel(renderState, prop->model, kLandMaterialMask);
        }
        DrawProp(prop, areaData, &position, &kIdentity);
    }
}

// Unlike the land-block pass, this one makes no visibility test of its own.
void MapProps_Draw(MapProp *props, const AreaData *areaData)
{
    if (props == nullptr) {
        return;
    }
    for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; ++n) {
        MapProp *prop = &props[n];
        if (!Drawable(*prop)) {
            continue;
        }
        FixedMtx33 rotation = kIdentity;
        // The casts keep the low 16 bits, so whole turns drop out: 0x14000 becomes 0x4000, a
        // quarter turn.
        if (prop->rotationSet == 1) {
            const AngleTriple angles { static_cast<u16>(prop->rotation.x), static_cast<u16>(prop->rotation.y),
                static_cast<u16>(prop->rotation.z) };
            Matrix_FromAngles(&rotation, &angles);
        }
        DrawProp(prop, areaData, &prop->position, &rotation);
    }
}
