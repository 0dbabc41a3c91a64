/*
 * Leaves a mark on the tile a map object has just come from, holds it for a while and then fades
 * it out. FieldEffect_AddTracks turns the type and the object's last two facing directions into a
 * model index and gives the new effect pointers into the shared TrackResource. The resource
 * therefore has to outlive its marks.
 */
#include "game/field_effects/kinds/track_effects.h"

#include "game/field/objects/map_object.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/model3d.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

constexpr s32 kOne = FX_ONE;
constexpr s32 kTile = 16 * kOne;
// Bits 16 to 20 of the polygon attributes: five bits, so alpha runs from 0 to 31, the value of
// kFullAlpha.
constexpr u32 kAlphaBits = 0x1F0000;
constexpr s32 kStandFrames = 16;
constexpr s32 kFadeStep = 2;
constexpr s32 kFullAlpha = 31;
constexpr s32 kTypeCount = 5;

// The row is TypeRow::set and the column the model index: 0-3 are the directional marks, 4-9 the
// pieces named in kPieces. Set 1, index 7 is member 100.
constexpr u32 kSetMembers[2][TRACK_MODEL_COUNT] = {
    { 59, 60, 61, 62, 63, 64, 65, 66, 67, 68 },
    { 93, 94, 95, 96, 97, 98, 99, 100, 101, 102 },
};

// Track pieces by previous direction (row) and direction (column).
constexpr s32 kPieces[4][4] = {
    { 4, 4, 7, 6 },
    { 4, 4, 9, 8 },
    { 8, 6, 5, 5 },
    { 9, 7, 5, 5 },
};

struct TypeRow {
    u32 set;
    u32 piece; // a track piece rather than a directional mark
    s32 offsetY;
    s32 offsetZ;
};

// Indexed by the caller's type. Type 4 combines the directional marks of set 1 with the offsets
// used for set 0.
constexpr TypeRow kTypes[kTypeCount] = {
    { 0, 0, -8 * kOne, kOne },
    { 0, 1, -8 * kOne, kOne },
    { 1, 0, -10 * kOne, -2 * kOne },
    { 1, 1, -10 * kOne, -2 * kOne },
    { 1, 0, -8 * kOne, kOne },
};

enum MarkState : u32 {
    MARK_SHOWING = 0,
    MARK_FADING = 1,
};

struct MarkContext {
    s32 type;
    s32 modelIndex;
    ModelResource *model;
    RenderObject *renderObj;
};

struct MarkWork {
    u32 state;
    s32 counter;
    s32 alpha;
    s32 type;
    s32 modelIndex;
    ModelResource *model;
    RenderObject *renderObj;
};

// state and counter are not set here, so the work must arrive zeroed to begin in MARK_SHOWING.
int MarkInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MarkWork *>(workData);
    const auto *context = static_cast<const MarkContext *>(ObjectPool_GetObjectContext(effect));
    work->type = context->type;
    work->modelIndex = context->modelIndex;
    work->model = context->model;
    work->renderObj = context->renderObj;
    work->alpha = kFullAlpha;
    return 1;
}

void MarkDelete(PoolObject *, void *) { }

// A mark lasts 32 updates. The first 16 only count, and the 16th switches to fading; then alpha
// falls from 31 by 2 each time, is 1 after 15 steps and -1 at the 16th, which removes the mark.
void MarkUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MarkWork *>(workData);
    if (work->state == MARK_SHOWING) {
        if (++work->counter >= kStandFrames) {
            work->state = MARK_FADING;
        }
        return;
    }
    work->alpha -= kFadeStep;
    if (work->alpha < 0) {
        ObjectPool_RemoveObject(effect);
    }
}

void MarkDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MarkWork *>(workData);
    Model *model = work->model->model;
    // A negative alpha would become a huge value in the unsigned cast below, so a mark that has
    // finished fading is not drawn.
    if (model == nullptr || work->alpha < 0) {
        return;
    }
    // Marks share their models: each sets its own alpha before it draws.
    Model_SetPolyAttrMask(model, 1, kAlphaBits);
    Model_SetAllMaterialsAlpha(model, static_cast<u32>(work->alpha));
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Model3D_DrawAt(work->renderObj, &at);
}

constexpr ObjectPoolTemplate kMarkTemplate =
    ObjectPool_MakeTemplate<MarkWork>(MarkInit, MarkDelete, MarkUpdate, MarkDraw);

} // namespace

// Directional marks use the direction as the index and ignore the previous one, whatever its
// value. Pieces need both: previous 2 with direction 1 gives kPieces[2][1] = 6. Anything out of
// range gives -1.
s32 Tracks_GetModelIndex(s32 type, s32 previousDirection, s32 direction)
{
    if (type < 0 || type >= kTypeCount || direction < 0 || direction > 3) {
        return -1;
    }
    if (kTypes[type].piece == 0) {
        return direction;
    }
    if (previousDirection < 0 || previousDirection > 3) {
        return -1;
    }
    return kPieces[previousDirection][direction];
}

void *TrackResource_New(FieldEffectManager *manager)
{
    auto *resource =
        static_cast<TrackResource *>(FieldEffectManager_AllocFilled(manager, sizeof(TrackResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    for (u32 set = 0; set < 2; set++) {
        TrackModelSet &models = resource->sets[set];
        for (u32 n = 0; n < TRACK_MODEL_COUNT; n++) {
            FieldEffectManager_LoadRenderModel(manager, &models.models[n], 0, kSetMembers[set][n], 0);
            // A model that failed to load gets no render object; MarkDraw checks the model first
            // and so never uses that entry.
            if (models.models[n].model != nullptr) {
                std::memset(&models.renderObjs[n], 0, sizeof models.renderObjs[n]);
                RenderObject_Init(&models.renderObjs[n], models.models[n].model);
            }
        }
    }
    return resource;
}

void TrackResource_Free(void *data)
{
    auto *resource = static_cast<TrackResource *>(data);
    if (resource == nullptr) {
        return;
    }
    for (TrackModelSet &set : resource->sets) {
        for (ModelResource &model : set.models) {
            ModelResource_Free(&model);
        }
    }
    FieldEffectManager_FreeBlock(resource);
}

PoolObject *FieldEffect_AddTracks(MapObject *object, s32 type)
{
    FieldEffect_Log(FIELD_EFFECT_TRACKS, object, 0, type);
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    const s32 index =
        object != nullptr ? Tracks_GetModelIndex(type, object->previousFacingDirection, object->facingDirection) : -1;
    // An index of 0 or more also proves that object is not null and that type is within kTypes,
    // which the code below relies on.
    if (manager == nullptr || index < 0 || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_TRACKS)) {
        return nullptr;
    }
    auto *resource =
        static_cast<TrackResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_TRACKS));
    if (resource == nullptr) {
        return nullptr;
    }
    const TypeRow &row = kTypes[type];
    TrackModelSet &set = resource->sets[row.set];
    // The mark is centred on the previous tile, so previousX = 4 gives 72 units before any offset,
    // but its height starts from the object's current position.
    const FixedVec3 at { object->previousX * kTile + kTile / 2, object->position.y + row.offsetY,
        object->previousZ * kTile + kTile / 2 + row.offsetZ };
    MarkContext context { type, index, &set.models[index], &set.renderObjs[index] };
    return FieldEffectManager_AddObject(manager, &kMarkTemplate, &at, 0, &context, MapObject_TaskPriority(object, 2));
}

// The effect must be a track mark, since its work is read as MarkWork; null or an ended effect
// gives -1.
s32 TrackEffect_GetAlpha(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return -1;
    }
    return static_cast<const MarkWork *>(ObjectPool_GetObjectWork(effect))->alpha;
}

s32 TrackEffect_GetModelIndex(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return -1;
    }
    return static_cast<const MarkWork *>(ObjectPool_GetObjectWork(effect))->modelIndex;
}
