/*
 * Keeps one pair of OAM managers behind sPair and connects 2D render surfaces to it.
 * GlobalOam_Init creates the pair and SpriteRenderer_SetSurface gives a surface its callbacks,
 * which look sPair up at each call and fill the manager of their screen until GlobalOam_ApplyAll
 * applies both. Init therefore comes before any surface is set up. Positions and sizes are fixed
 * point, 4096 to the pixel.
 */
#include "game/graphics/sprites/global_oam.h"

#include "fx/fx.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "gx/gx_load.h"

#include <algorithm>

namespace {

struct GlobalOamPair {
    OamManager main;
    OamManager sub;
    // Kept so that GlobalOam_Free can take its blanking buffers from the same heap.
    s32 heapId;
};

GlobalOamPair *sPair;

int EntryOam(OamManager *manager, const OamEntry *entry, u16 affineIndex)
{
    int result = OamManager_EntryAttrWithAffine(manager, entry, affineIndex);
    if (result == 0) {
        Debug_AssertFailed();
    }
    return result;
}

u16 EntryAffine(OamManager *manager, const FixedMtx22 *matrix)
{
    u16 index = OamManager_EntryAffine(manager, matrix);
    if (index == OAM_MANAGER_NO_AFFINE) {
        Debug_AssertFailed();
    }
    return index;
}

// Returns 0 without a pair and does not assert, so a surface that outlives the pair registers
// nothing.
int MainOam(const OamEntry *entry, u16 affineIndex, u32)
{
    return sPair != nullptr ? EntryOam(&sPair->main, entry, affineIndex) : 0;
}

int SubOam(const OamEntry *entry, u16 affineIndex, u32)
{
    return sPair != nullptr ? EntryOam(&sPair->sub, entry, affineIndex) : 0;
}

u16 MainAffine(const FixedMtx22 *matrix)
{
    return sPair != nullptr ? EntryAffine(&sPair->main, matrix) : OAM_MANAGER_NO_AFFINE;
}

u16 SubAffine(const FixedMtx22 *matrix)
{
    return sPair != nullptr ? EntryAffine(&sPair->sub, matrix) : OAM_MANAGER_NO_AFFINE;
}

// Overwrites a screen's whole OAM, 128 entries of 8 bytes. The buffer is freed right after load,
// so load must have finished reading it when it returns. If the heap lacks room, OAM stays as it
// was.
void HideAll(u32 heapId, void (*load)(const void *, u32, u32))
{
    auto *buffer = static_cast<u16 *>(Heap_AllocFromHead(heapId, 1024));
    if (buffer == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // As attribute 0, 0x2C0 is the hide bit 0x200 with Y = 192, the first line below the screen.
    // The other attributes and the affine slots get the same value.
    std::fill(buffer, buffer + 512, static_cast<u16>(0x2C0));
    load(buffer, 0, 1024);
    Heap_Free(buffer);
}

} // namespace

void GlobalOam_Init(s32 mainFirst, s32 mainCount, s32 mainFirstAffine, s32 mainAffineCount, s32 subFirst,
    s32 subCount, s32 subFirstAffine, s32 subAffineCount, u32 heapId)
{
    if (sPair != nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Main entries 0-3 and affine set 0 stay with the system.
    if (mainFirst <= 3) {
        // Shortens a range that would run past entry 127 once shifted: first 0, count 128 becomes
        // first 4, count 124. Smaller counts are kept whole, so first 0, count 10 becomes entries
        // 4 to 13.
        if (mainCount >= 125) {
            mainCount -= 4 - mainFirst;
        }
        mainFirst = 4;
    }
    if (mainFirstAffine <= 0) {
        // Likewise for the 32 affine sets: first 0, count 32 becomes first 1, count 31.
        if (mainAffineCount > 30) {
            mainAffineCount -= 1 - mainFirstAffine;
        }
        mainFirstAffine = 1;
    }
    auto *pair = static_cast<GlobalOamPair *>(Heap_AllocFromHead(heapId, sizeof(GlobalOamPair)));
    if (pair == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *pair = {};
    pair->heapId = static_cast<s32>(heapId);
    if (OamManager_Init(&pair->main, static_cast<u32>(mainFirst), static_cast<u32>(mainCount), static_cast<u32>(mainFirstAffine),
            static_cast<u32>(mainAffineCount), OAM_TARGET_MAIN) == 0) {
        Debug_AssertFailed();
    }
    if (OamManager_Init(&pair->sub, static_cast<u32>(subFirst), static_cast<u32>(subCount), static_cast<u32>(subFirstAffine),
            static_cast<u32>(subAffineCount), OAM_TARGET_SUB) == 0) {
        Debug_AssertFailed();
    }
    sPair = pair;
}

void GlobalOam_ApplyAll()
{
    if (sPair != nullptr) {
        OamManager_Apply(&sPair->main);
        OamManager_Apply(&sPair->sub);
    }
}

void GlobalOam_Free()
{
    if (sPair == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Both calls read heapId from the pair, so they must precede Heap_Free; each needs 1024 free
    // bytes in that heap.
    GlobalOam_HideAllMain(static_cast<u32>(sPair->heapId));
    GlobalOam_HideAllSub(static_cast<u32>(sPair->heapId));
    Heap_Free(sPair);
    sPair = nullptr;
}

bool GlobalOam_Exists()
{
    return sPair != nullptr;
}

OamManager *GlobalOam_Get(s32 which)
{
    if (sPair == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return which == 0 ? &sPair->main : &sPair->sub;
}

void GlobalOam_HideAllMain(u32 heapId)
{
    HideAll(heapId, GX_LoadMainOam);
}

void GlobalOam_HideAllSub(u32 heapId)
{
    HideAll(heapId, GX_LoadSubOam);
}

SpriteList *SpriteRenderer_NewSpriteList(s32 capacity, SpriteRenderer *renderer, u32 heapId)
{
    if (renderer == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    Renderer2D_Init(&renderer->renderer);
    // -1.0 in fixed point, stored as the bit pattern 0xFFFFF000.
    renderer->renderer.depthStep = static_cast<u32>(-4096);
    const RenderRect mainRect { 0, 0, SPRITE_SURFACE_WIDTH, SPRITE_SURFACE_HEIGHT };
    const RenderRect subRect { 0, SPRITE_SUB_SCREEN_Y, SPRITE_SURFACE_WIDTH, SPRITE_SURFACE_HEIGHT };
    SpriteRenderer_SetSurface(&renderer->mainSurface, &mainRect, RENDER_SURFACE_MAIN, &renderer->renderer);
    SpriteRenderer_SetSurface(&renderer->subSurface, &subRect, RENDER_SURFACE_SUB, &renderer->renderer);
    SpriteListTemplate listTemplate { capacity, &renderer->renderer, heapId };
    return SpriteList_New(&listTemplate);
}

// A missing pair asserts but does not stop the setup, because the callbacks cope with a null
// sPair. With a null renderer the surface is filled in but not attached.
void SpriteRenderer_SetSurface(RenderSurface *surface, const RenderRect *rect, u32 type, Renderer2D *renderer)
{
    if (sPair == nullptr) {
        Debug_AssertFailed();
    }
    if (surface == nullptr || rect == nullptr) {
        Debug_AssertFailed();
        return;
    }
    RenderSurface_Init(surface);
    surface->core.view = *rect;
    surface->registerOam = type == RENDER_SURFACE_MAIN ? MainOam : SubOam;
    surface->registerAffine = type == RENDER_SURFACE_MAIN ? MainAffine : SubAffine;
    surface->cull = SpriteRenderer_IsCellVisible;
    surface->core.type = type;
    if (renderer != nullptr) {
        Renderer2D_AddSurface(renderer, surface);
    }
}

void SpriteRenderer_SetMainSurfacePosition(SpriteRenderer *renderer, s32 x, s32 y)
{
    renderer->mainSurface.core.view = { x, y, SPRITE_SURFACE_WIDTH, SPRITE_SURFACE_HEIGHT };
}

// y lies in the plane both screens share, so the standard place is SPRITE_SUB_SCREEN_Y, not 0.
void SpriteRenderer_SetSubSurfacePosition(SpriteRenderer *renderer, s32 x, s32 y)
{
    renderer->subSurface.core.view = { x, y, SPRITE_SURFACE_WIDTH, SPRITE_SURFACE_HEIGHT };
}

int SpriteRenderer_IsCellVisible(const Cell *cell, const Transform2D *transform, const RenderRect *view)
{
    if (cell == nullptr || transform == nullptr || view == nullptr) {
        return 0;
    }
    s32 minX, maxX, minY, maxY;
    if ((cell->attributes & CELL_USE_BOUNDING_RECT) != 0) {
        minX = cell->minX * 4096;
        maxX = cell->maxX * 4096;
        minY = cell->minY * 4096;
        maxY = cell->maxY * 4096;
    } else {
        // The radius is stored in units of 4 pixels: a field of 4 gives 16 pixels, r = 65536.
        s32 r = (cell->attributes & CELL_RADIUS_MASK) * 4 * 4096;
        minX = minY = -r;
        maxX = maxY = r;
    }
    const Transform2D &m = *transform;
    s32 x1 = FX_Mul(minX, m.m00) + FX_Mul(minX, m.m10) + (m.tx - view->x);
    s32 x2 = FX_Mul(maxX, m.m00) + FX_Mul(maxX, m.m10) + (m.tx - view->x);
    s32 y1 = FX_Mul(minY, m.m01) + FX_Mul(minY, m.m11) + (m.ty - view->y);
    s32 y2 = FX_Mul(maxY, m.m01) + FX_Mul(maxY, m.m11) + (m.ty - view->y);
    // Mirroring swaps the two ends, hence min and max. The comparisons are strict, so a cell that
    // only touches an edge is culled: unscaled, radius 16 at x = -16 ends at 0 and is hidden.
    bool visible = std::max(y1, y2) > 0 && std::min(y1, y2) < view->height && std::max(x1, x2) > 0
        && std::min(x1, x2) < view->width;
    return visible ? 1 : 0;
}
