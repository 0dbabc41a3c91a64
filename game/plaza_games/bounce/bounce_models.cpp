/*
 * Loads, animates and draws the models of the bounce scene. Creation places the game's poses, sets
 * up the camera and loads the round's fixed objects; the level-up effect later fills the last two
 * objects through the same load and free functions. Each frame, drawing takes visibility from the
 * game's flags and position and rotation from its poses, then moves the animations on. The loaded,
 * animLoaded and attachedMask fields record what an object really holds, and freeing relies on
 * them.
 */
#include "game/plaza_games/bounce/bounce_models.h"

#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/plaza_games/bounce/bounce_scenery.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"

#include <cstring>

namespace {

// Lies outside the slots 0-2, so it must be tested before attached is used as an index.
constexpr u8 NO_ANIM = 255;
constexpr u16 FOV_Y = 2912;
const u16 kBallModels[BOUNCE_PLAYERS] = { 3, 1, 4, 2 };
const u16 kDecorationModels[4] = { 44, 46, 48, 50 };
const u16 kDecorationAnims[4] = { 43, 45, 47, 49 };

// Model and animation members of the fixed objects (0: none).
struct ObjectRow {
    u16 model;
    u16 anims[BOUNCE_OBJECT_ANIMS];
};
// Rows follow figureVariant (standing, falling, fallen) and the order of the three figure object
// ids. The first row's animations are indexed by figurePose.
const ObjectRow kFigures[3] = { { 51, { 53, 52, 58 } }, { 57, { 56, 0, 0 } }, { 55, { 54, 0, 0 } } };

// Loads the animations without attaching them, unlike BounceObject_LoadAnim, because the figure
// may carry only one pose animation at a time.
void Load(BounceModels *m, BounceObject &o, u16 model, const u16 *anims, bool lowered)
{
    BounceObject_Load(m, &o, model);
    if (o.loaded == 0) {
        return;
    }
    if (lowered) {
        Model3D_SetObjectPosition(&o.object, 0, -8 * FX_ONE, 0);
    }
    for (u32 i = 0; i < BOUNCE_OBJECT_ANIMS && anims != nullptr; i++) {
        // A skipped member leaves its slot empty instead of moving the later ones up, so the slot
        // number stays equal to the pose number.
        if (anims[i] == 0 || !BounceScenery_HasMember(anims[i])) {
            continue;
        }
        Model3D_LoadAnim(&o.anims[i], &o.model, m->archive, anims[i], m->heapId, &m->allocator);
        o.animLoaded[i] = o.anims[i].object != nullptr ? 1 : 0;
    }
    // Only the first (the standing pose, the falls' one track) is on the
    // object; the figure swaps the others in.
    if (o.animLoaded[0] != 0) {
        Model3D_AddAnimToObject(&o.object, &o.anims[0]);
        o.attached = 0;
        o.attachedMask = 1;
    }
}

// Drawn at the pose's position with its matrix; the object's scale.
void DrawWithPose(BounceObject &o, const BouncePose &pose)
{
    if (o.loaded == 0 || Model3D_GetObjectVisible(&o.object) == 0) {
        return;
    }
    // Only the upper three rows are taken; the translation comes from the pose's position, not
    // from the matrix or the position set on the object.
    FixedMtx33 rotation;
    for (u32 r = 0; r < 3; r++) {
        for (u32 c = 0; c < 3; c++) {
            rotation.m[r][c] = pose.fixedMtx.m[r][c];
        }
    }
    Render3D_DrawRenderObj(&o.object.renderObj, &pose.position, &rotation, &o.object.scale);
}

void Show(BounceObject &o, bool shown)
{
    BounceObject_Show(&o, shown);
}

// The burst plays its two animations out once; the loop repeats its
// second while shown.
void DrawLevelUp(BounceModels *m, BounceGame *game)
{
    BounceObject &burst = m->objects[BOUNCE_OBJECT_LEVEL_BURST];
    if (burst.loaded != 0) {
        DrawWithPose(burst, game->levelBurst);
        if (game->levelBurst.effectPlaying != 0) {
            u32 ended = 0;
            for (u32 i = 0; i < 2; i++) {
                // The sum adds 1 for a slot that is not loaded or whose animation reports its end.
                // Both slots must count in the same frame to reach 2, so the longer animation
                // decides when the burst is over.
                ended += burst.animLoaded[i] == 0 || Model3D_AdvanceAnimFrame(&burst.anims[i], FX_ONE) != 0 ? 1 : 0;
            }
            if (ended == 2) {
                // AwaitBurst is waiting for this and shows the loop on its next step.
                game->levelBurst.effectPlaying = 0;
            }
        }
    }
    BounceObject &loop = m->objects[BOUNCE_OBJECT_LEVEL_LOOP];
    if (loop.loaded != 0) {
        DrawWithPose(loop, game->levelLoop);
        if (game->levelLoop.effectPlaying != 0 && loop.animLoaded[1] != 0) {
            Model3D_LoopAnimFrame(&loop.anims[1], FX_ONE);
        }
    }
}

// The attached animation forward by a frame: looping or stopping at its end.
void Advance(BounceObject &o, bool loop)
{
    if (o.attached == NO_ANIM) {
        return;
    }
    if (loop) {
        Model3D_LoopAnimFrame(&o.anims[o.attached], FX_ONE);
    } else {
        Model3D_AdvanceAnimFrame(&o.anims[o.attached], FX_ONE);
    }
}

} // namespace

void BounceObject_Load(BounceModels *m, BounceObject *o, u32 member)
{
    // Clears the record without freeing, so an object that still holds a model must go through
    // BounceObject_Free first.
    std::memset(o, 0, sizeof *o);
    o->attached = NO_ANIM;
    if (m->archive == nullptr || !BounceScenery_HasMember(member)) {
        return;
    }
    Model3D_LoadModel(&o->model, m->archive, member, m->heapId);
    if (o->model.model == nullptr) {
        return;
    }
    Model3D_InitObject(&o->object, &o->model);
    // In 20.12 the large scale is 4096 * 3 / 2 = 6144, which is 1.5.
    const s32 scale = m->large != 0 ? FX_ONE * 3 / 2 : FX_ONE;
    Model3D_SetObjectScale(&o->object, scale, scale, scale);
    Model3D_SetObjectPosition(&o->object, 0, -20 * FX_ONE, 0);
    Model3D_SetObjectVisible(&o->object, 1);
    // Set last: the other functions take this flag to mean that the model and object are usable.
    o->loaded = 1;
}

void BounceObject_LoadAnim(BounceModels *m, BounceObject *o, u32 slot, u32 member)
{
    if (o->loaded == 0 || slot >= BOUNCE_OBJECT_ANIMS || o->animLoaded[slot] != 0
        || !BounceScenery_HasMember(member)) {
        return;
    }
    Model3D_LoadAnim(&o->anims[slot], &o->model, m->archive, member, m->heapId, &m->allocator);
    if (o->anims[slot].object == nullptr) {
        return;
    }
    o->animLoaded[slot] = 1;
    Model3D_SetAnimFrame(&o->anims[slot], 0);
    Model3D_AddAnimToObject(&o->object, &o->anims[slot]);
    // Several animations can be on the object at once here, so only the mask is updated. The
    // attached field stays at 255, and the level-up drawing advances these animations by slot.
    o->attachedMask = static_cast<u8>(o->attachedMask | 1u << slot);
}

void BounceObject_Free(BounceModels *m, BounceObject *o)
{
    for (u32 i = 0; i < BOUNCE_OBJECT_ANIMS; i++) {
        if (o->animLoaded[i] != 0) {
            // A loaded animation need not be on the object. With pose 2 showing, the figure's mask
            // is 4, so slots 0 and 1 are freed without being removed first.
            if ((o->attachedMask >> i & 1u) != 0) {
                Model3D_RemoveAnimFromObject(&o->object, &o->anims[i]);
            }
            Model3D_FreeAnim(&o->anims[i], &m->allocator);
        }
    }
    if (o->loaded != 0) {
        Model3D_FreeModel(&o->model);
    }
    // With the flags cleared, a second free finds nothing to release.
    std::memset(o, 0, sizeof *o);
}

void BounceObject_Show(BounceObject *o, bool shown)
{
    if (o->loaded != 0) {
        Model3D_SetObjectVisible(&o->object, shown ? 1 : 0);
    }
}

BounceModels *BounceModels_New(BounceGame *game, s32 ownOrder, u32 heapId)
{
    auto *m = static_cast<BounceModels *>(Heap_AllocFromHead(heapId, sizeof(BounceModels)));
    if (m == nullptr) {
        return nullptr;
    }
    // Zeroed flags let BounceModels_Free run over objects that were never loaded, such as the
    // level-up pair.
    std::memset(m, 0, sizeof *m);
    m->heapId = heapId;
    const s32 height = (game->large != 0 ? -8 : -20) * FX_ONE;
    game->ball.position = { 0, height, 0 };
    game->figure.position = { 0, height, 0 };
    game->glow.position = { 0, -20 * FX_ONE, 0 };
    for (BouncePose &decoration : game->decorations) {
        decoration.position = { 0, -20 * FX_ONE, 0 };
    }
    Heap_InitAllocator(&m->allocator, heapId, 32);
    Render3D_InitShared(heapId);
    m->camera = Camera_New(heapId);
    if (m->camera != nullptr) {
        const FixedVec3 target {};
        const FixedVec3 position { 0, 0, 160 * FX_ONE };
        Camera_InitWithTargetAndPosition(&target, &position, FOV_Y, CAMERA_PERSPECTIVE, 0, m->camera);
        // A perspective needs a near plane in front of the eye.
        Camera_SetClipPlanes(FX_ONE, 1000 * FX_ONE, m->camera);
        Camera_SetActive(m->camera);
    }
    // BounceObject_Load reads this for the scale, so it must be set before the first load.
    m->large = game->large != 0 ? 1 : 0;
    if (!Archive_Exists(BOUNCE_ARCHIVE)) {
        return m;
    }
    m->archive = Archive_Open(BOUNCE_ARCHIVE, heapId);
    if (m->archive == nullptr) {
        return m;
    }
    const bool large = game->large != 0;
    // An order of 2 gives model 4; an order outside 0-3 falls back to entry 0, model 3.
    const u16 ball = kBallModels[ownOrder >= 0 && ownOrder < static_cast<s32>(BOUNCE_PLAYERS) ? ownOrder : 0];
    Load(m, m->objects[BOUNCE_OBJECT_BALL], ball, nullptr, large);
    for (u32 i = 0; i < 3; i++) {
        Load(m, m->objects[BOUNCE_OBJECT_FIGURE + i], kFigures[i].model, kFigures[i].anims, large);
    }
    Load(m, m->objects[BOUNCE_OBJECT_GLOW], 71, nullptr, false);
    Show(m->objects[BOUNCE_OBJECT_GLOW], false);
    for (u32 i = 0; i < BOUNCE_DECORATIONS; i++) {
        // Eight decorations share four models and animations: number 5 takes entry 1, model 46
        // with animation 45.
        const u16 anim[BOUNCE_OBJECT_ANIMS] = { kDecorationAnims[i % 4], 0, 0 };
        BounceObject &o = m->objects[BOUNCE_OBJECT_DECORATION + i];
        Load(m, o, kDecorationModels[i % 4], anim, false);
        Show(o, false);
    }
    return m;
}

void BounceModels_Free(BounceModels *m)
{
    if (m == nullptr) {
        return;
    }
    for (BounceObject &o : m->objects) {
        BounceObject_Free(m, &o);
    }
    if (m->archive != nullptr) {
        Archive_Close(m->archive);
    }
    if (m->camera != nullptr) {
        // Only this scene's own camera is deactivated, before its memory goes; another active
        // camera is left alone.
        if (Camera_GetActive() == m->camera) {
            Camera_ClearActive();
        }
        Camera_Free(m->camera);
    }
    Render3D_FreeShared();
    // Last, because the objects and the allocator used above live inside this block.
    Heap_Free(m);
}

void BounceModels_SetFigurePose(BounceModels *m, u32 pose)
{
    if (m == nullptr || pose >= BOUNCE_OBJECT_ANIMS) {
        return;
    }
    BounceObject &figure = m->objects[BOUNCE_OBJECT_FIGURE];
    // The same pose again changes nothing, so its animation runs on. A pose that did not load
    // leaves the current one in place.
    if (figure.attached == pose || figure.animLoaded[pose] == 0) {
        return;
    }
    if (figure.attached != NO_ANIM) {
        Model3D_RemoveAnimFromObject(&figure.object, &figure.anims[figure.attached]);
    }
    Model3D_AddAnimToObject(&figure.object, &figure.anims[pose]);
    figure.attached = static_cast<u8>(pose);
    figure.attachedMask = static_cast<u8>(1u << pose);
}

void BounceModels_Draw(BounceModels *m, BounceGame *game)
{
    if (m == nullptr || m->camera == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    Camera_UpdateActive();
    // (0, -1, -1) normalised.
    Global3D_SetLightVector(0, 0, -2896, -2896);
    Global3D_SetLightColor(0, 0x7FFF);
    Global3D_SetMaterialColorDiffAmb(0x7FFF, 0x7FFF, 0);
    Global3D_SetMaterialColorSpecEmi(0x7FFF, 0x7FFF, 0);
    for (u32 i = 0; i < BOUNCE_DECORATIONS; i++) {
        BounceObject &o = m->objects[BOUNCE_OBJECT_DECORATION + i];
        // Visibility is set before drawing because DrawWithPose skips hidden objects.
        Show(o, game->fx.decorationsShown != 0);
        DrawWithPose(o, game->decorations[i]);
        Advance(o, true);
    }
    // A negative pose becomes a large unsigned number and is rejected by the range check.
    BounceModels_SetFigurePose(m, static_cast<u32>(game->figurePose));
    const u32 variant = game->figureVariant >= 0 && game->figureVariant <= 2 ? static_cast<u32>(game->figureVariant) : 0;
    for (u32 i = 0; i < 3; i++) {
        BounceObject &o = m->objects[BOUNCE_OBJECT_FIGURE + i];
        Show(o, i == variant);
        if (i == variant) {
            // Only the shown variant advances. The standing figure loops, while the falling and
            // fallen ones stop at their last frame.
            Advance(o, i == 0);
            DrawWithPose(o, game->figure);
        }
    }
    DrawWithPose(m->objects[BOUNCE_OBJECT_BALL], game->ball);
    Show(m->objects[BOUNCE_OBJECT_GLOW], game->fx.glowShown != 0);
    DrawWithPose(m->objects[BOUNCE_OBJECT_GLOW], game->glow);
    DrawLevelUp(m, game);
    Render3D_RequestSwapBuffers(0, 1);
}
