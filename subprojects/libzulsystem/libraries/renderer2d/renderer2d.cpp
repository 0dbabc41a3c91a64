/*
 * Draws cells, cell animations, multi-cells and entities through a matrix stack onto the surfaces
 * of the renderer whose pass is open. Begin makes a renderer current, the transform calls change
 * the top stack level, each draw hands that level to the renderer core once per active surface,
 * and End closes the pass. Surfaces of the two engines get affine matrices from a cache filled on
 * demand, so levels with the same rotation and scale share an entry; other surfaces get a depth
 * and a 3D matrix instead. The core calls back through hooks that apply culling, attribute
 * overrides and the surface's own callbacks. Stack, cache and current renderer are file-wide, so
 * only one pass can be open at a time.
 */
#include "renderer2d/renderer2d.h"

#include "cell_anim/cell_oam.h"
#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "g3/g3_commands.h"
#include "soft_sprite/soft_sprite.h"

#include <cstddef>

namespace {

// RendererOf turns a core pointer back into the renderer by a plain cast, which holds only while
// core is the first member.
static_assert(offsetof(Renderer2D, core) == 0 && offsetof(RenderSurface, core) == 0);

enum LevelState : u16 {
    LEVEL_PLAIN = 0,      // no rotation or scale of its own
    LEVEL_NEW_GROUP = 1,  // rotated or scaled at this level
    LEVEL_INHERITED = 2,  // from the level below, not cached yet
    LEVEL_CACHED = 3,
};

// One stack level. Group and state tie it to the affine cache: neighbouring levels with the same
// group differ only in translation and can share one entry.
struct Level {
    Transform2D transform;
    Transform2D affine;  // the same rotations, reciprocal scales: screen to texture
    s32 depth;
    // Meaningful only in state LEVEL_CACHED.
    u16 cacheIndex;
    u16 group;
    u16 state;
    bool collapsed;  // scaled to 0 here or below
};

constexpr Transform2D kIdentity { FX_ONE, 0, 0, FX_ONE, 0, 0 };
constexpr u32 kSharedCacheSize = 256;

Level sStack[RENDERER_STACK_DEPTH];
u32 sPointer;
// The stack level at which rotation or scale set in. While it is RENDERER_NO_SR_LEVEL, draws go
// out without an affine entry.
u16 sSrLevel = RENDERER_NO_SR_LEVEL;
AffineCacheEntry sCache[RENDERER_CACHE_SIZE];
u32 sCacheCount;
u16 sGroupCounter;
// Affine entries by shared cell animation, filled while the nodes of one multi-cell are drawn.
AffineCacheEntry *sShared[kSharedCacheSize];
bool sSharedDrawing;
u32 sSharedIndex;
Renderer2D *sRenderer;
bool sTranslationOnly;
bool sSingleSurfaceReady;
Transform2D sDrawTransform;  // what the core draws with, valid during the draw

Level &Current()
{
    return sStack[sPointer];
}

s32 Shift12(s64 value)
{
    return static_cast<s32>(value >> 12);
}

// a applied first, then b.
Transform2D Concat(const Transform2D &a, const Transform2D &b)
{
    // Points are row vectors in 20.12, so products need 64 bits before the shift. New operations
    // are passed as a and so act in the level's own axes: after a scale of 2.0, a translation by
    // 10 moves the drawing by 20.
    Transform2D m;
    m.m00 = Shift12(s64 { a.m00 } * b.m00 + s64 { a.m01 } * b.m10);
    m.m01 = Shift12(s64 { a.m00 } * b.m01 + s64 { a.m01 } * b.m11);
    m.m10 = Shift12(s64 { a.m10 } * b.m00 + s64 { a.m11 } * b.m10);
    m.m11 = Shift12(s64 { a.m10 } * b.m01 + s64 { a.m11 } * b.m11);
    // Added as unsigned because signed overflow is undefined in C++; the sum wraps instead.
    m.tx = static_cast<s32>(static_cast<u32>(Shift12(s64 { a.tx } * b.m00 + s64 { a.ty } * b.m10)) + static_cast<u32>(b.tx));
    m.ty = static_cast<s32>(static_cast<u32>(Shift12(s64 { a.tx } * b.m01 + s64 { a.ty } * b.m11)) + static_cast<u32>(b.ty));
    return m;
}

void ResetLevel(Level *level)
{
    *level = {};
    level->transform = kIdentity;
    level->affine = kIdentity;
}

void ResetCache()
{
    for (AffineCacheEntry &entry : sCache) {
        entry = {};
        for (u16 &index : entry.indexes) {
            index = RENDERER_AFFINE_UNREGISTERED;
        }
    }
    sCacheCount = 0;
}

void ResetStack()
{
    for (Level &level : sStack) {
        ResetLevel(&level);
    }
    sPointer = 0;
    sSrLevel = RENDERER_NO_SR_LEVEL;
    sGroupCounter = 0;
}

void MarkRotatedOrScaled()
{
    if (sSrLevel == RENDERER_NO_SR_LEVEL || sTranslationOnly) {
        sSrLevel = static_cast<u16>(sPointer);
    }
    Level &level = Current();
    // A second rotation or scale before any draw stays in the same group, as nothing was cached
    // yet. After a draw the state is LEVEL_CACHED, so a further change opens a new group and later
    // draws get a fresh entry.
    if (level.state != LEVEL_NEW_GROUP) {
        level.group = ++sGroupCounter;
        level.state = LEVEL_NEW_GROUP;
    }
}

// Groups count from 1, so level 0's initial group 0 never matches.
AffineCacheEntry *TakeCacheEntry()
{
    Level &level = Current();
    if (level.state == LEVEL_NEW_GROUP || level.state == LEVEL_INHERITED) {
        u32 index = sCacheCount;
        // The count stops at the last valid index, so the index stays inside the array; groups
        // beyond that point reuse the final entry.
        if (sCacheCount <= RENDERER_CACHE_SIZE - 2) {
            sCacheCount++;
        }
        AffineCacheEntry &entry = sCache[index];
        // The slot may still hold the registrations of an earlier matrix.
        for (u16 &slot : entry.indexes) {
            slot = RENDERER_AFFINE_UNREGISTERED;
        }
        // Translation is left out of the entry, which is why levels that differ only in position
        // can share it.
        entry.matrix = { { { level.affine.m00, level.affine.m01 }, { level.affine.m10, level.affine.m11 } } };
        u16 group = level.group;
        // Marks the lower levels of the group as well. After a rotation at level 1, a push and a
        // draw at level 2, both levels point to the entry, and a draw after the pop reuses it.
        for (s32 l = static_cast<s32>(sPointer); l >= 0 && sStack[l].group == group; --l) {
            sStack[l].cacheIndex = static_cast<u16>(index);
            sStack[l].state = LEVEL_CACHED;
        }
    }
    return level.state == LEVEL_CACHED ? &sCache[level.cacheIndex] : nullptr;
}

AffineCacheEntry *TakeSharedEntry()
{
    AffineCacheEntry *&shared = sShared[sSharedIndex % kSharedCacheSize];
    // The first node that uses an animation takes an entry, and later nodes with the same index
    // get that one. Ten nodes sharing one animation therefore need one matrix.
    if (shared == nullptr) {
        shared = TakeCacheEntry();
    }
    return shared;
}

bool IsEngine(const RenderSurface *surface)
{
    return surface->core.type == RENDER_SURFACE_MAIN || surface->core.type == RENDER_SURFACE_SUB;
}

void SetUpSurface(Renderer2D *renderer, RenderSurface *surface)
{
    // The hooks read currentSurface without a check, so it must be set before the core draws
    // anything.
    renderer->currentSurface = surface;
    RendererCore_SetSurface(&renderer->core, &surface->core);
    if (IsEngine(surface)) {
        RendererCore_SetRegisterFunctions(&renderer->core, surface->registerOam, surface->registerAffine);
    }
    RendererCore_BeginSurface(&renderer->core);
}

void EndSurface(Renderer2D *renderer)
{
    RendererCore_EndSurface();
    renderer->currentSurface = nullptr;
}

void DrawOnCurrentSurface(Renderer2D *renderer, const Cell *cell, s32 transferHandle)
{
    const Level &level = Current();
    // Copied to file scope because the core is handed a pointer to it, which the hooks pass on as
    // core->transform.
    sDrawTransform = level.transform;
    if (sTranslationOnly) {
        // In a translation-only pass a push does not copy the 2x2 part, so the level may hold an
        // old one; an unrotated matrix is put in its place.
        sDrawTransform = { FX_ONE, 0, 0, FX_ONE, level.transform.tx, level.transform.ty };
    }
    if (IsEngine(renderer->currentSurface)) {
        AffineCacheEntry *entry = nullptr;
        if (sSrLevel != RENDERER_NO_SR_LEVEL && !sTranslationOnly) {
            entry = sSharedDrawing ? TakeSharedEntry() : TakeCacheEntry();
        }
        RendererCore_SetMatrix(&sDrawTransform, entry);
    } else {
        RendererCore_SetDepth(level.depth);
        RendererCore_LoadMatrix3D(&sDrawTransform);
    }
    RendererCore_DrawCellWithTransfer(cell, transferHandle);
}

void DrawOnSurfaces(const Cell *cell, s32 transferHandle)
{
    Renderer2D *renderer = sRenderer;
    // Outside a pass nothing is drawn, and neither is anything on a level scaled to zero.
    if (renderer == nullptr || Current().collapsed) {
        return;
    }
    if ((renderer->passFlags & RENDERER_PASS_SINGLE_SURFACE) != 0) {
        // The surface was set up once by Renderer2D_BeginEx and stays so until the end of the
        // pass. If it was missing or inactive, the draw is dropped.
        if (sSingleSurfaceReady) {
            DrawOnCurrentSurface(renderer, cell, transferHandle);
        }
        return;
    }
    // The drawing is repeated for each active surface. An affine entry taken for the first is
    // found again by the next, as the level is then marked cached.
    for (RenderSurface *surface = renderer->surfaces; surface != nullptr; surface = surface->next) {
        if (surface->core.active == 0) {
            continue;
        }
        SetUpSurface(renderer, surface);
        DrawOnCurrentSurface(renderer, cell, transferHandle);
        EndSurface(renderer);
    }
}

// Successive OBJs of what is drawn step back in depth on the 3D surface.
template <typename Draw>
void WithAutoDepth(Draw draw)
{
    s32 step = sRenderer != nullptr ? static_cast<s32>(sRenderer->depthStep) : 0;
    if (step == 0) {
        draw();
        return;
    }
    // The earlier step is restored at the end, while automatic depth is left switched off.
    s32 saved = Sprite2D_GetDepthStep();
    Sprite2D_SetAutoDepth(true);
    Sprite2D_SetDepthStep(step);
    draw();
    Sprite2D_SetAutoDepth(false);
    Sprite2D_SetDepthStep(saved);
    Sprite2D_ClearDepthOffset();
}

// Translations follow the renderer's flips, so mirrored drawings stay whole.
void TranslateFlipped(s32 x, s32 y)
{
    u32 flips = sRenderer != nullptr ? sRenderer->core.flips : 0;
    Renderer2D_Translate((flips & 1) != 0 ? -x : x, (flips & 2) != 0 ? -y : y, 0);
}

void ApplySrt(const SrtControl &srt)
{
    // Each call acts before those already on the level, so the cell is scaled first, then rotated,
    // then moved in the axes of the level around it. Translations are whole units: 5 becomes
    // 20480.
    if ((srt.flags & SRT_FLAG_TRANSLATION) != 0) {
        TranslateFlipped(srt.translationX * FX_ONE, srt.translationY * FX_ONE);
    }
    if ((srt.flags & SRT_FLAG_ROTATION) != 0) {
        Renderer2D_Rotate(FX_SinAngle(srt.rotation), FX_CosAngle(srt.rotation));
    }
    if ((srt.flags & SRT_FLAG_SCALE) != 0) {
        Renderer2D_Scale(srt.scaleX, srt.scaleY);
    }
}

void DrawAnimationCell(const CellAnimation *animation)
{
    // Without an SRT of its own the cell can use the current level as it is, which saves a push.
    if (animation->srt.flags == 0) {
        DrawOnSurfaces(animation->currentCell, animation->transferHandle);
        return;
    }
    Renderer2D_PushMatrix();
    ApplySrt(animation->srt);
    DrawOnSurfaces(animation->currentCell, animation->transferHandle);
    Renderer2D_PopMatrix();
}

void DrawSharedNodes(const MultiCellInstance *instance)
{
    const MultiCell *multiCell = instance->multiCell;
    // Entries left from the previous multi-cell would otherwise be taken for this one's matrices.
    for (u32 i = 0; i < multiCell->cellAnimationCount && i < kSharedCacheSize; ++i) {
        sShared[i] = nullptr;
    }
    sSharedDrawing = true;
    u32 count = MultiCellInstance_GetNodeCount(instance);
    for (u32 i = 0; i < count; ++i) {
        const CellAnimation *animation = MultiCellInstance_GetNodeAnimation(instance, i);
        if (animation == nullptr) {
            continue;
        }
        const MultiCellNodeData &node = multiCell->nodes[i];
        Renderer2D_PushMatrix();
        // Shared nodes add only a position. Any rotation or scale comes from the animation and is
        // the same for all its nodes, which is what allows them to share an affine entry.
        TranslateFlipped(node.x * FX_ONE, node.y * FX_ONE);
        sSharedIndex = node.attributes >> MULTI_CELL_NODE_SHARED_INDEX_SHIFT;
        DrawAnimationCell(animation);
        Renderer2D_PopMatrix();
    }
    sSharedDrawing = false;
}

void DrawOwnNodes(const MultiCellInstance *instance)
{
    const auto *nodes = static_cast<const MultiCellNode *>(instance->work);
    u32 count = MultiCellInstance_GetNodeCount(instance);
    for (u32 i = 0; i < count; ++i) {
        if (nodes[i].visible == 0 || nodes[i].cellAnimation == nullptr) {
            continue;
        }
        Renderer2D_PushMatrix();
        // Each node has its own SRT here, so nodes take their matrices by stack level and not by
        // animation index.
        ApplySrt(nodes[i].srt);
        DrawAnimationCell(nodes[i].cellAnimation);
        Renderer2D_PopMatrix();
    }
}

Renderer2D *RendererOf(RendererCore *core)
{
    return reinterpret_cast<Renderer2D *>(core);
}

void BeforeCellHook(RendererCore *core, const Cell *cell)
{
    Renderer2D *renderer = RendererOf(core);
    RenderSurface *surface = renderer->currentSurface;
    // A cull result of 0 clears the core's draw flag, and the surface's beforeCell callback is
    // skipped.
    if (surface->cull != nullptr && surface->cull(cell, core->transform, &surface->core.view) == 0) {
        core->drawFlag = 0;
        return;
    }
    if (surface->beforeCell != nullptr) {
        surface->beforeCell(renderer, surface, cell, core->transform);
    }
}

void AfterCellHook(RendererCore *core, const Cell *cell)
{
    Renderer2D *renderer = RendererOf(core);
    RenderSurface *surface = renderer->currentSurface;
    if (surface->afterCell != nullptr) {
        surface->afterCell(renderer, surface, cell, core->transform);
    }
}

void SetPalette(OamEntry *obj, u32 palette)
{
    // Keeps the low 12 bits, tile and priority, and wraps the palette to 0 to 15.
    obj->attr2 = static_cast<u16>((obj->attr2 & 0x0FFFu) | (palette & 15) << OAM_ATTR2_PALETTE_SHIFT);
}

void ApplyOverrides(const Renderer2D *renderer, OamEntry *obj)
{
    // The steps build on each other: table, fixed number, then offset. Palette 3 mapped to 5 with
    // an offset of 12 gives 17, stored as 1; with a fixed number of 2 the result would be 14.
    if (renderer->paletteTable != nullptr) {
        SetPalette(obj, renderer->paletteTable->entries[obj->attr2 >> OAM_ATTR2_PALETTE_SHIFT]);
    }
    u32 flags = renderer->overrides;
    if ((flags & RENDERER_OVERRIDE_PRIORITY) != 0) {
        obj->attr2 = static_cast<u16>((obj->attr2 & ~(3u << OAM_ATTR2_PRIORITY_SHIFT))
            | (renderer->priority & 3u) << OAM_ATTR2_PRIORITY_SHIFT);
    }
    if ((flags & RENDERER_OVERRIDE_PALETTE) != 0) {
        SetPalette(obj, renderer->paletteNumber);
    }
    if ((flags & RENDERER_OVERRIDE_PALETTE_OFFSET) != 0) {
        SetPalette(obj, (obj->attr2 >> OAM_ATTR2_PALETTE_SHIFT) + renderer->paletteOffset);
    }
    if ((flags & RENDERER_OVERRIDE_MOSAIC) != 0) {
        Oam_SetMosaic(obj, renderer->mosaic != 0);
    }
    if ((flags & RENDERER_OVERRIDE_OBJ_MODE) != 0) {
        // Comes last so that the mode is set with the palette number the steps above arrived at.
        Oam_SetMode(obj, renderer->objMode, obj->attr2 >> OAM_ATTR2_PALETTE_SHIFT);
    }
}

void BeforeObjHook(RendererCore *core, const Cell *cell, u16 objIndex)
{
    Renderer2D *renderer = RendererOf(core);
    // Overrides go in before the surface's callback, which thus sees the final attributes and can
    // still change them.
    ApplyOverrides(renderer, &core->obj);
    RenderSurface *surface = renderer->currentSurface;
    if (surface->beforeObj != nullptr) {
        surface->beforeObj(renderer, surface, cell, objIndex, core->transform);
    }
}

void AfterObjHook(RendererCore *core, const Cell *cell, u16 objIndex)
{
    Renderer2D *renderer = RendererOf(core);
    RenderSurface *surface = renderer->currentSurface;
    if (surface->afterObj != nullptr) {
        surface->afterObj(renderer, surface, cell, objIndex, core->transform);
    }
}

} // namespace

void Renderer2D_Init(Renderer2D *renderer)
{
    *renderer = {};
    RendererCore_Init(&renderer->core);
    // Stack and cache belong to all renderers, so initialising one during another's pass would
    // wipe the transforms in use.
    ResetStack();
    ResetCache();
    sTranslationOnly = false;
}

void RenderSurface_Init(RenderSurface *surface)
{
    *surface = {};
    // The clearing above also drops the next link and the callbacks, so initialise a surface
    // before adding it and before setting its callbacks. The core's four hooks lead to the
    // forwarding functions in this file.
    RenderSurfaceCore_Init(&surface->core);
    surface->core.beforeCell = BeforeCellHook;
    surface->core.afterCell = AfterCellHook;
    surface->core.beforeObj = BeforeObjHook;
    surface->core.afterObj = AfterObjHook;
}

void Renderer2D_AddSurface(Renderer2D *renderer, RenderSurface *surface)
{
    // Adds at the front: the surface added last is drawn first and is the one a single-surface
    // pass uses. Adding one that already heads the list would link it to itself, and the draw loop
    // would never end.
    surface->next = renderer->surfaces;
    renderer->surfaces = surface;
}

void Renderer2D_SetProxies(Renderer2D *renderer, const ImageProxy *imageProxy, const PaletteProxy *paletteProxy)
{
    RendererCore_SetProxies(&renderer->core, imageProxy, paletteProxy);
}

void Renderer2D_SetFlips(Renderer2D *renderer, bool horizontal, bool vertical)
{
    RendererCore_SetFlips(&renderer->core, horizontal, vertical);
}

void Renderer2D_Begin(Renderer2D *renderer)
{
    sRenderer = renderer;
    sPointer = 0;
    sSrLevel = RENDERER_NO_SR_LEVEL;
    // Cached matrices last for one pass only.
    ResetCache();
    sGroupCounter = 0;
    for (Level &level : sStack) {
        level.state = LEVEL_PLAIN;
        level.group = 0;
    }
    // Balanced by the pop in Renderer2D_End, so every begin needs its end.
    GX_PushMatrix();
    GX_Identity();
    ResetLevel(&sStack[0]);
}

void Renderer2D_BeginEx(Renderer2D *renderer, u32 flags)
{
    Renderer2D_Begin(renderer);
    renderer->passFlags = flags;
    // Set after Renderer2D_Begin, which handles neither flag; Renderer2D_End clears both modes
    // again.
    sTranslationOnly = (flags & RENDERER_PASS_TRANSLATION_ONLY) != 0;
    sSingleSurfaceReady = false;
    if ((flags & RENDERER_PASS_SINGLE_SURFACE) != 0 && renderer->surfaces != nullptr
        && renderer->surfaces->core.active != 0) {
        // One setup serves the whole pass, so draws in between skip the cost of beginning and
        // ending the surface.
        SetUpSurface(renderer, renderer->surfaces);
        sSingleSurfaceReady = true;
    }
}

void Renderer2D_End()
{
    GX_PopMatrix(1);
    sTranslationOnly = false;
    if (sRenderer != nullptr) {
        if (sSingleSurfaceReady) {
            // Has to happen while sRenderer is still set. Once it is null, later draws do nothing
            // until the next begin.
            EndSurface(sRenderer);
        }
        sRenderer->passFlags = 0;
    }
    sSingleSurfaceReady = false;
    sRenderer = nullptr;
}

void Renderer2D_PushMatrix()
{
    // Keeps sStack[sPointer + 1] inside the array; at the last level the push is ignored.
    if (sPointer >= RENDERER_STACK_DEPTH - 1) {
        return;
    }
    const Level &from = sStack[sPointer];
    Level &to = sStack[sPointer + 1];
    // Copies just what a translation-only draw reads. The 2x2 part is left as it was, and drawing
    // replaces it.
    if (sTranslationOnly) {
        to.transform.tx = from.transform.tx;
        to.transform.ty = from.transform.ty;
        to.depth = from.depth;
        to.collapsed = from.collapsed;
        to.state = LEVEL_PLAIN;
    } else {
        to = from;
        // A child of a group not yet cached shares that group. A child of a cached level copies
        // the cached state and index and needs no new entry.
        if (to.state == LEVEL_NEW_GROUP) {
            to.state = LEVEL_INHERITED;
        }
    }
    sPointer++;
}

void Renderer2D_PopMatrix()
{
    if (sPointer == 0) {
        return;
    }
    sPointer--;
    // Leaving the level where rotation or scale began makes draws plain again: with a rotation at
    // level 2, a pop to level 1 clears the mark.
    if (sPointer < sSrLevel) {
        sSrLevel = RENDERER_NO_SR_LEVEL;
    }
}

void Renderer2D_Translate(s32 x, s32 y, s32 depth)
{
    Level &level = Current();
    // Plain addition, because the 2x2 part is not maintained in this mode and must not scale the
    // movement.
    if (sTranslationOnly) {
        level.transform.tx = static_cast<s32>(static_cast<u32>(level.transform.tx) + static_cast<u32>(x));
        level.transform.ty = static_cast<s32>(static_cast<u32>(level.transform.ty) + static_cast<u32>(y));
    } else {
        const Transform2D move { FX_ONE, 0, 0, FX_ONE, x, y };
        level.transform = Concat(move, level.transform);
        level.affine = Concat(move, level.affine);
    }
    level.depth += depth;
}

void Renderer2D_SetTranslation(s32 x, s32 y, s32 depth)
{
    Level &level = Current();
    // Replaces the position outright: unlike Renderer2D_Translate, x and y do not pass through the
    // level's rotation and scale, and depth is set and not added.
    level.transform.tx = x;
    level.transform.ty = y;
    if (!sTranslationOnly) {
        level.affine.tx = x;
        level.affine.ty = y;
    }
    level.depth = depth;
}

void Renderer2D_Rotate(s32 sine, s32 cosine)
{
    Level &level = Current();
    const Transform2D turn { cosine, sine, -sine, cosine, 0, 0 };
    level.transform = Concat(turn, level.transform);
    level.affine = Concat(turn, level.affine);
    MarkRotatedOrScaled();
}

// The divider keeps its last quotient for a zero divisor; a zero scale
// keeps a reciprocal of 0 instead and hides what is drawn at the level.
void Renderer2D_Scale(s32 sx, s32 sy)
{
    Level &level = Current();
    const Transform2D scale { sx, 0, 0, sy, 0, 0 };
    const Transform2D inverse { sx != 0 ? FX_Inv(sx) : 0, 0, 0, sy != 0 ? FX_Inv(sy) : 0, 0, 0 };
    level.transform = Concat(scale, level.transform);
    level.affine = Concat(inverse, level.affine);
    if (sx == 0 || sy == 0) {
        // One zero axis is enough. Pushed levels copy the flag, so everything drawn above this
        // level is hidden as well.
        level.collapsed = true;
    }
    MarkRotatedOrScaled();
}

void Renderer2D_Identity()
{
    Level &level = Current();
    if (sTranslationOnly) {
        level.transform.tx = 0;
        level.transform.ty = 0;
    } else {
        level.transform = kIdentity;
        level.collapsed = false;
    }
    // The identity is its own reciprocal, so both matrices take the same value.
    level.affine = level.transform;
    level.depth = 0;
}

void Renderer2D_DrawCell(const Cell *cell)
{
    WithAutoDepth([cell] { DrawOnSurfaces(cell, RENDERER_NO_TRANSFER); });
}

void Renderer2D_DrawCellAnimation(const CellAnimation *animation)
{
    WithAutoDepth([animation] { DrawAnimationCell(animation); });
}

void Renderer2D_DrawMultiCellAnimation(const MultiCellAnimation *animation)
{
    const MultiCellInstance *instance = &animation->instance;
    if (instance->multiCell == nullptr) {
        return;
    }
    bool own = animation->srt.flags != 0;
    if (own) {
        Renderer2D_PushMatrix();
        ApplySrt(animation->srt);
    }
    // Automatic depth wraps the whole multi-cell, so the offset runs on from node to node. The
    // nodes are drawn through DrawAnimationCell because a nested Renderer2D_DrawCellAnimation
    // would switch automatic depth off after the first one.
    WithAutoDepth([instance] {
        if (instance->sharingMode == MULTI_CELL_SHARED) {
            DrawSharedNodes(instance);
        } else {
            DrawOwnNodes(instance);
        }
    });
    if (own) {
        Renderer2D_PopMatrix();
    }
}

void Renderer2D_DrawEntity(const Entity *entity)
{
    if (sRenderer == nullptr || entity->data == nullptr) {
        return;
    }
    Renderer2D *renderer = sRenderer;
    const PaletteSwapTable *saved = renderer->paletteTable;
    // An entity's own table applies for this draw only; without one, the renderer's table stays in
    // force.
    if (entity->paletteTable != nullptr) {
        renderer->paletteTable = entity->paletteTable;
    }
    // The kind decides what content points to. Any other kind draws nothing.
    if (entity->data->kind == ENTITY_CELL_ANIMATION) {
        Renderer2D_DrawCellAnimation(static_cast<const CellAnimation *>(entity->content));
    } else if (entity->data->kind == ENTITY_MULTI_CELL_ANIMATION) {
        Renderer2D_DrawMultiCellAnimation(static_cast<const MultiCellAnimation *>(entity->content));
    }
    renderer->paletteTable = saved;
}

void Renderer2D_SetPaletteTable(Renderer2D *renderer, const PaletteSwapTable *table)
{
    // Only the pointer is kept, so the table must outlive its use, and later changes to it affect
    // the draws that follow.
    renderer->paletteTable = table;
}

const PaletteSwapTable *Renderer2D_GetPaletteTable(const Renderer2D *renderer)
{
    return renderer->paletteTable;
}

void Renderer2D_ClearPaletteTable(Renderer2D *renderer)
{
    renderer->paletteTable = nullptr;
}

void PaletteSwapTable_Init(PaletteSwapTable *table)
{
    for (u16 i = 0; i < 16; ++i) {
        // Maps each palette to itself, so entries that are never set change nothing.
        table->entries[i] = i;
    }
}

void PaletteSwapTable_Set(PaletteSwapTable *table, u32 index, u16 value)
{
    // The index wraps at 16, so 18 writes entry 2. Of the value, only the low four bits matter
    // when it is applied.
    table->entries[index & 15] = value;
}

u16 PaletteSwapTable_Get(const PaletteSwapTable *table, u32 index)
{
    return table->entries[index & 15];
}

u16 Renderer2D_GetSrLevel()
{
    return sSrLevel;
}

u32 Renderer2D_GetStackLevel()
{
    return sPointer;
}

const Transform2D *Renderer2D_GetTransform()
{
    // Points into the stack, so the contents follow later changes to this level, and after a push
    // it no longer refers to the current level.
    return &Current().transform;
}
