/*
 * Hands out the models, animations and render slots that torn world pieces are drawn with, all
 * held in the system's slot arrays. A kind number picks a row of a constant table, and the row
 * names the model slot, the animation slot and whether pieces of that kind share one render slot.
 * A caller acquires a render slot and, when it is new, initialises it, which loads the model and
 * animation on demand. A sweep later frees what its four users no longer report, render slots
 * before the models and animations they were built on.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "fx/fx_mtx.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_model_holder.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

// Indexed by kind minus 20: kind 21 takes entry 1, animation slot 3, whose member in the next
// table is 200.
constexpr u16 kAnimationOfKind[5] = { 0, 3, 1, 2, 4 }; // kinds 20-24
constexpr u32 kAnimationMembers[TORN_WORLD_ANIMATION_SLOTS] = { 198, 191, 192, 200, 193 };

// Offsets are added to a piece's tile centre at 65536 units to a tile, so -102400 lowers the model
// by 1.5625 tiles.
constexpr FixedVec3 kPieceOffset { 0, -102400, -24576 };
// Differs from kPieceOffset by half a tile in x and in z; the far variant adds another half tile
// in z (8192 + 32768 = 40960).
constexpr FixedVec3 kRightPieceOffset { -32768, -102400, 8192 };
constexpr FixedVec3 kRightFarPieceOffset { -32768, -102400, 40960 };
constexpr FixedVec3 kLargeOffset { 0, -131072, -24576 };
constexpr FixedVec3 kSceneryOffset { 0, -57344, 32768 };

// 1.25 and 1.5 in 20.12; zero is always visible.
constexpr s32 kViewScale = 5120;
constexpr s32 kWideViewScale = 6144;

// Model slot and kind are the same number in every row. Kinds under 20 carry animation number 5,
// past the 0 to 4 given out above, and share a render slot; 20 to 24 are animated and take a
// render slot per piece.
constexpr auto kKinds = [] {
    struct Table {
        TornWorldModelKind rows[TORN_WORLD_MODEL_KINDS];
    } table {};
    for (u32 kind = 0; kind < TORN_WORLD_MODEL_KINDS; ++kind) {
        table.rows[kind] = kind < 20 ? TornWorldModelKind { static_cast<u16>(kind), 5, 1 }
                                     : TornWorldModelKind { static_cast<u16>(kind), kAnimationOfKind[kind - 20], 0 };
    }
    return table;
}();

FieldEffectManager *Effects(TornWorldSystem *system)
{
    return system->fieldSystem != nullptr ? FieldSystem_GetFieldEffects(system->fieldSystem) : nullptr;
}

// The animation is freed before the wipe, which would lose it. The wipe also zeroes inUse, so the
// slot can be handed out again.
void FreeRenderSlot(TornWorldRenderSlot *slot)
{
    AnimResource_Free(&slot->animation);
    std::memset(slot, 0, sizeof *slot);
}

} // namespace

const TornWorldModelKind *TornWorld_GetModelKind(u32 kind)
{
    if (kind >= TORN_WORLD_MODEL_KINDS) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &kKinds.rows[kind];
}

u32 TornWorld_KindHasAnimation(u32 kind)
{
    const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
    return row != nullptr && row->animationSlot != TORN_WORLD_NO_ANIMATION ? 1 : 0;
}

u32 TornWorld_IsKindShared(u32 kind)
{
    const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
    return row != nullptr ? row->shared : 0;
}

// Kinds 8, 16 and 18 are tested before the general case for kinds under 20, which would otherwise
// take them. A kind past 24 gets a zero offset and no assertion.
void TornWorld_GetPlacementOffset(u32 kind, FixedVec3 *offset)
{
    if (kind == 8 || kind == 16) {
        *offset = kRightPieceOffset;
    } else if (kind == 18) {
        *offset = kRightFarPieceOffset;
    } else if (kind >= 20 && kind <= 23) {
        *offset = kLargeOffset;
    } else if (kind == 24) {
        *offset = kSceneryOffset;
    } else if (kind < 20) {
        *offset = kPieceOffset;
    } else {
        *offset = {};
    }
}

void TornWorld_ClearModelSlots(TornWorldSystem *system)
{
    for (TornWorldModelSlot &slot : system->modelSlots) {
        std::memset(&slot, 0, sizeof slot);
        // A taken slot's state holds its own number, so a zero left by the wipe would read as slot
        // 0 being loaded; the empty mark has to be written afterwards.
        slot.state = TORN_WORLD_NO_MODEL_SLOT;
    }
    for (TornWorldAnimationSlot &slot : system->animationSlots) {
        std::memset(&slot, 0, sizeof slot);
        slot.state = TORN_WORLD_NO_ANIMATION;
    }
}

void TornWorld_LoadModelSlot(TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_MODEL_KINDS) {
        Debug_AssertFailed();
        return;
    }
    TornWorldModelSlot &model = system->modelSlots[slot];
    if (model.state != TORN_WORLD_NO_MODEL_SLOT) {
        return;
    }
    // The slot is marked taken before the load, and even without an effect manager. Its model
    // pointer is then null, which is why users test that pointer as well as the state.
    model.state = slot;
    std::memset(&model.model, 0, sizeof model.model);
    if (FieldEffectManager *effects = Effects(system)) {
        FieldEffectManager_LoadRenderModel(effects, &model.model, 0, TORN_WORLD_FIRST_MODEL_MEMBER + slot, 1);
    }
}

// An empty slot is passed over, so the sweeps can call this for every number. Only the state marks
// the slot empty; the old resource is zeroed at the next load.
void TornWorld_FreeModelSlot(TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_MODEL_KINDS) {
        Debug_AssertFailed();
        return;
    }
    TornWorldModelSlot &model = system->modelSlots[slot];
    if (model.state == TORN_WORLD_NO_MODEL_SLOT) {
        return;
    }
    ModelResource_Free(&model.model);
    model.state = TORN_WORLD_NO_MODEL_SLOT;
}

ModelResource *TornWorld_GetModelSlot(TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_MODEL_KINDS || system->modelSlots[slot].state == TORN_WORLD_NO_MODEL_SLOT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &system->modelSlots[slot].model;
}

// Same scheme as the model slots. The slot holds the loaded animation file; each render slot binds
// an AnimResource of its own from it, so pieces can stand on different frames.
void TornWorld_LoadAnimationSlot(TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_ANIMATION_SLOTS) {
        Debug_AssertFailed();
        return;
    }
    TornWorldAnimationSlot &animation = system->animationSlots[slot];
    if (animation.state != TORN_WORLD_NO_ANIMATION) {
        return;
    }
    animation.state = slot;
    std::memset(&animation.animation, 0, sizeof animation.animation);
    if (FieldEffectManager *effects = Effects(system)) {
        FieldEffectManager_LoadRenderAnim(effects, &animation.animation, 0, kAnimationMembers[slot], 1);
    }
}

void TornWorld_ReleaseAnimation(TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_ANIMATION_SLOTS) {
        Debug_AssertFailed();
        return;
    }
    TornWorldAnimationSlot &animation = system->animationSlots[slot];
    if (animation.state == TORN_WORLD_NO_ANIMATION) {
        return;
    }
    AnimResource_Free(&animation.animation);
    animation.state = TORN_WORLD_NO_ANIMATION;
}

void TornWorld_ReleaseAllModels(TornWorldSystem *system)
{
    // Render slots go first, because their render objects and bound animations were set up on the
    // resources freed by the next two loops.
    for (TornWorldRenderSlot &slot : system->renderSlots) {
        if (slot.inUse) {
            FreeRenderSlot(&slot);
        }
    }
    for (u32 slot = 0; slot < TORN_WORLD_MODEL_KINDS; ++slot) {
        TornWorld_FreeModelSlot(system, slot);
    }
    for (u32 slot = 0; slot < TORN_WORLD_ANIMATION_SLOTS; ++slot) {
        TornWorld_ReleaseAnimation(system, slot);
    }
}

// found tells the caller whether the slot is set up: 1 means an earlier piece of a shared kind
// took it, 0 means it is blank and needs TornWorld_InitRenderObjectOfKind. Two pieces of kind 3
// therefore get one slot, two of kind 22 get two. With no slot free it asserts and returns null.
TornWorldRenderSlot *TornWorld_AcquireRenderSlot(TornWorldSystem *system, u32 kind, u32 *found)
{
    *found = 0;
    if (kind >= TORN_WORLD_MODEL_KINDS) {
        Debug_AssertFailed();
        return nullptr;
    }
    if (TornWorld_IsKindShared(kind)) {
        for (TornWorldRenderSlot &slot : system->renderSlots) {
            if (slot.inUse && slot.kind == kind) {
                *found = 1;
                return &slot;
            }
        }
    }
    for (TornWorldRenderSlot &slot : system->renderSlots) {
        if (!slot.inUse) {
            std::memset(&slot, 0, sizeof slot);
            slot.inUse = 1;
            slot.kind = static_cast<u16>(kind);
            return &slot;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

// A shared slot is left alone, since other pieces may still draw through it; it goes when
// TornWorld_ReleaseUnusedModels finds the kind unused or when everything is released.
void TornWorld_ReleaseRenderSlot(TornWorldSystem *system, TornWorldRenderSlot *slot)
{
    if (slot != nullptr && !TornWorld_IsKindShared(slot->kind)) {
        TornWorld_ClearRenderSlot(system, slot);
    }
}

void TornWorld_ClearRenderSlot(TornWorldSystem *, TornWorldRenderSlot *slot)
{
    if (slot == nullptr) {
        Debug_AssertFailed();
        return;
    }
    FreeRenderSlot(slot);
}

void TornWorld_ReleaseRenderSlotsOfKind(TornWorldSystem *system, u32 kind)
{
    for (TornWorldRenderSlot &slot : system->renderSlots) {
        if (slot.inUse && slot.kind == kind) {
            TornWorld_ClearRenderSlot(system, &slot);
        }
    }
}

// Both loads return at once for a slot already taken, so a second piece of a kind reuses the
// loaded files. If the model or the animation is not there, the render object is left without an
// animation.
void TornWorld_InitRenderObjectOfKind(TornWorldSystem *system, u32 kind, TornWorldRenderSlot *slot)
{
    const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
    if (row == nullptr || slot == nullptr) {
        return;
    }
    TornWorld_LoadModelSlot(system, row->modelSlot);
    const ModelResource *model = &system->modelSlots[row->modelSlot].model;
    Model3D_InitRenderObj(&slot->renderObject, model);
    if (row->animationSlot == TORN_WORLD_NO_ANIMATION || model->model == nullptr) {
        return;
    }
    TornWorld_LoadAnimationSlot(system, row->animationSlot);
    const AnimResource *holder = &system->animationSlots[row->animationSlot].animation;
    if (holder->animation == nullptr) {
        return;
    }
    AnimResource_LoadAndBind(&slot->animation, model, holder, 0, HEAP_ID_FIELD_MAP);
    Model3D_AddAnimHolderToRenderObj(&slot->renderObject, &slot->animation);
}

// Materials belong to the model, which all render slots of the kind use, so the change shows on
// all its pieces. Alpha is capped at 31 (40 becomes 31), the polygon ID keeps its low 6 bits, and
// -1 leaves the ID as it was.
void TornWorld_SetKindAlphaAndPolygonId(TornWorldSystem *system, u32 kind, u32 alpha, s32 polygonId)
{
    const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
    if (row == nullptr || system->modelSlots[row->modelSlot].state == TORN_WORLD_NO_MODEL_SLOT) {
        return;
    }
    Model *model = system->modelSlots[row->modelSlot].model.model;
    if (model == nullptr) {
        return;
    }
    Model_SetAllMaterialsAlpha(model, alpha > 31 ? 31 : alpha);
    if (polygonId != -1) {
        Model_SetAllMaterialsPolygonId(model, static_cast<u32>(polygonId) & 0x3F);
    }
}

void TornWorld_SetKindAlpha(TornWorldSystem *system, u32 kind, u32 alpha)
{
    TornWorld_SetKindAlphaAndPolygonId(system, kind, alpha, -1);
}

// Unlike the alpha call, which quietly skips a kind that is not loaded, this one asserts.
void TornWorld_SetKindPolygonId(TornWorldSystem *system, u32 kind, u32 polygonId)
{
    const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
    if (row == nullptr || system->modelSlots[row->modelSlot].state == TORN_WORLD_NO_MODEL_SLOT) {
        Debug_AssertFailed();
        return;
    }
    if (Model *model = system->modelSlots[row->modelSlot].model.model) {
        Model_SetAllMaterialsPolygonId(model, polygonId & 0x3F);
    }
}

u32 TornWorld_IsKindVisibleAt(TornWorldSystem *system, u32 kind, const FixedVec3 *position)
{
    // These two kinds skip the box test and count as visible even when their model is not loaded.
    if (kind == 23 || kind == 24) {
        return 1;
    }
    const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
    if (row == nullptr || system->modelSlots[row->modelSlot].state == TORN_WORLD_NO_MODEL_SLOT) {
        return 0;
    }
    // Enlarging the box keeps a model visible a little past its true bounds; kind 22 uses 1.5 in z
    // only.
    const s32 scale = kind == 22 ? kWideViewScale : kViewScale;
    const FixedVec3 scales { kViewScale, kViewScale, scale };
    FixedMtx33 identity;
    FX_Mtx33Identity(&identity);
    return Render3D_IsModelBoxVisible(system->modelSlots[row->modelSlot].model.model, position, &identity, &scales)
            != 0
        ? 1
        : 0;
}

void TornWorld_ReleaseUnusedModels(TornWorldSystem *system)
{
    // Render slots of unused kinds go before the model and animation passes, because they refer to
    // both. This pass also drops a shared slot once its last piece is gone.
    for (u32 kind = 0; kind < TORN_WORLD_MODEL_KINDS; ++kind) {
        const bool used = TornWorld_IsModelKindInUse(system, kind) || TornWorld_IsKindUsedByPlatforms(system, kind)
            || TornWorld_IsKindUsedByScenery(system, kind) || TornWorld_IsKindUsedByFlyby(system, kind);
        if (!used) {
            TornWorld_ReleaseRenderSlotsOfKind(system, kind);
        }
    }
    for (u32 slot = 0; slot < TORN_WORLD_MODEL_KINDS; ++slot) {
        const bool used = TornWorld_IsModelSlotInUse(system, slot) || TornWorld_IsModelSlotUsedByPlatforms(system, slot)
            || TornWorld_IsModelSlotUsedByScenery(system, slot) || TornWorld_IsModelSlotUsedByFlyby(system, slot);
        if (!used) {
            TornWorld_FreeModelSlot(system, slot);
        }
    }
    for (u32 slot = 0; slot < TORN_WORLD_ANIMATION_SLOTS; ++slot) {
        const bool used = TornWorld_IsAnimationSlotInUse(system, slot)
            || TornWorld_IsAnimationUsedByPlatforms(system, slot) || TornWorld_IsAnimationUsedByScenery(system, slot)
            || TornWorld_IsAnimationUsedByFlyby(system, slot);
        if (!used) {
            TornWorld_ReleaseAnimation(system, slot);
        }
    }
}
