/*
 * Builds OBJs for one cell at a time on the current core, sCurrent, which
 * RendererCore_BeginSurface sets and RendererCore_EndSurface clears. Begin also works out where
 * the image and palette sit in VRAM, so it has to come after the proxies and the surface are set.
 * Callers then hand over a transform and draw; each OBJ is copied into the core's scratch entry,
 * placed, and sent to the OAM register function or the 3D engine. The transform and cache entry
 * are held as pointers, so both must outlive the draws that use them.
 */
#include "renderer2d/renderer_core.h"

#include "cell_anim/cell_oam.h"
#include "g3/g3_commands.h"
#include "image_proxy/cell_transfer_state.h"
#include "soft_sprite/soft_sprite.h"

namespace {

RendererCore *sCurrent;

bool IsEngine(u32 type)
{
    return type == RENDER_SURFACE_MAIN || type == RENDER_SURFACE_SUB;
}

// Each OBJ takes three halfwords, so OBJ 2 starts at halfword 6. Working on a copy lets hooks and
// placement change the entry without touching the cell.
void CopyObj(RendererCore *core, const Cell *cell, u32 index)
{
    const u16 *attributes = &cell->oam[3 * index];
    core->obj = { attributes[0], attributes[1], attributes[2], 0 };
}

void CallObjHook(RenderObjHook hook, RendererCore *core, const Cell *cell, u32 index)
{
    if (hook != nullptr) {
        hook(core, cell, static_cast<u16>(index));
    }
}

// Without a transform the identity is used, so a cache entry set with a null transform still
// places its OBJs.
FixedMtx22 Matrix2x2(const Transform2D *t)
{
    if (t == nullptr) {
        return { { { FX_ONE, 0 }, { 0, FX_ONE } } };
    }
    return { { { t->m00, t->m01 }, { t->m10, t->m11 } } };
}

// The transform's translation relative to the view's corner: 100.0 with the view at 20.0 gives
// 80.0. The subtraction is unsigned so that extreme values wrap instead of overflowing a signed
// type.
FixedVec2 BasePosition(const RendererCore *core)
{
    FixedVec2 base { 0, 0 };
    if (core->transform != nullptr) {
        base = { core->transform->tx, core->transform->ty };
    }
    base.x = static_cast<s32>(static_cast<u32>(base.x) - static_cast<u32>(core->surface->view.x));
    base.y = static_cast<s32>(static_cast<u32>(base.y) - static_cast<u32>(core->surface->view.y));
    return base;
}

// The sum is masked back into the character field, so a carry cannot spill into the priority or
// palette bits.
void MoveCharacterName(RendererCore *core)
{
    u32 name = (core->obj.attr2 & OAM_ATTR2_CHAR_MASK) + core->characterOffset;
    core->obj.attr2 = static_cast<u16>((core->obj.attr2 & ~OAM_ATTR2_CHAR_MASK) | (name & OAM_ATTR2_CHAR_MASK));
}

void PlacePlain(RendererCore *core, const FixedVec2 &base)
{
    OamEntry &obj = core->obj;
    s32 x = obj.attr1 & OAM_ATTR1_X_MASK;
    s32 y = obj.attr0 & OAM_ATTR0_Y_MASK;
    if (core->flips != 0) {
        // XOR turns an OBJ that is already flipped back, as mirroring a mirrored picture should.
        obj.attr1 ^= static_cast<u16>((core->flips & 1 ? OAM_ATTR1_HFLIP : 0) | (core->flips & 2 ? OAM_ATTR1_VFLIP : 0));
        if ((core->flips & 1) != 0) {
            // Mirrors the span, not just the corner: x 8 with width 16 covers 8 to 24, and becomes
            // -24, covering -24 to -8.
            x = -x - static_cast<s32>(Oam_GetWidth(&obj));
        }
        if ((core->flips & 2) != 0) {
            y = -y - static_cast<s32>(Oam_GetHeight(&obj));
        }
    }
    Oam_SetPosition(&obj, x + (base.x >> 12), y + (base.y >> 12));
}

// Moves the OBJ through the forward matrix, then corrects for affine OBJs turning about their
// centre. The translation comes last because the matrix must act on the position inside the cell
// only.
void PlaceAffine(RendererCore *core, const FixedVec2 &base)
{
    OamEntry &obj = core->obj;
    FixedVec2 p;
    Oam_GetPosition(&obj, &p);
    // A double-size area reaches half the OBJ's size beyond the picture on each side, so this
    // steps from the area's corner to the picture's before the transform.
    if (Oam_GetEffect(&obj) == OAM_EFFECT_AFFINE_DOUBLE) {
        p.x += static_cast<s32>(Oam_GetWidth(&obj) / 2) * FX_ONE;
        p.y += static_cast<s32>(Oam_GetHeight(&obj) / 2) * FX_ONE;
    }
    FixedMtx22 m = Matrix2x2(core->transform);
    Cell_TransformPosition(&p, &m, &p);
    // Set before the centre correction, which depends on whether the final effect is double size.
    // With RENDERER_AFFINE_NONE the OBJ keeps the effect it has in the cell.
    if (core->affineMode != RENDERER_AFFINE_NONE) {
        Oam_SetEffect(&obj, core->affineMode == RENDERER_AFFINE_DOUBLE ? OAM_EFFECT_AFFINE_DOUBLE : OAM_EFFECT_AFFINE, 0);
    }
    Cell_CorrectAffineCentre(&p, &obj, &m, Oam_GetEffect(&obj) == OAM_EFFECT_AFFINE_DOUBLE);
    p.x = static_cast<s32>(static_cast<u32>(p.x) + static_cast<u32>(base.x));
    p.y = static_cast<s32>(static_cast<u32>(p.y) + static_cast<u32>(base.y));
    Oam_SetPosition(&obj, p.x >> 12, p.y >> 12);
}

// The index of the set for the OBJ's flips on this engine, registered on
// first use. The flips go into the set: an affine OBJ has no flip bits.
u16 AffineIndexFor(RendererCore *core)
{
    u32 flips = (core->obj.attr1 >> 12) & 3;
    // Taken by reference so that the registered index stays in the entry for later OBJs. A
    // vertical flip on the sub engine uses slot 2 + 4 x 1 = 6.
    u16 &index = core->cacheEntry->indexes[flips + 4 * (core->surface->type - 1)];
    if (index == RENDERER_AFFINE_UNREGISTERED) {
        // A copy, because the entry's own matrix must stay unflipped for the other flip
        // combinations.
        FixedMtx22 m = core->cacheEntry->matrix;
        for (u32 row = 0; row < 2; ++row) {
            if ((flips & (1u << row)) != 0) {
                m.m[row][0] = -m.m[row][0];
                m.m[row][1] = -m.m[row][1];
            }
        }
        index = core->registerAffine != nullptr ? core->registerAffine(&m) : RENDERER_NO_AFFINE_INDEX;
    }
    return index;
}

// Sends the cell's OBJs in order until the register function refuses one; the rest are then
// dropped and the refused OBJ gets no afterObj call.
void DrawOnEngine(RendererCore *core, const Cell *cell)
{
    FixedVec2 base = BasePosition(core);
    // Renderer flips rule out affine drawing: the OBJs are then placed plainly and follow only the
    // transform's translation.
    bool affine = core->flips == 0 && core->cacheEntry != nullptr;
    for (u32 i = 0; i < cell->oamCount; ++i) {
        // Set again for every OBJ, so a hook that skips one does not skip those after it.
        core->drawFlag = 1;
        CopyObj(core, cell, i);
        CallObjHook(core->surface->beforeObj, core, cell, i);
        if (core->drawFlag == 0) {
            continue;
        }
        MoveCharacterName(core);
        u16 index = RENDERER_NO_AFFINE_INDEX;
        if (affine) {
            // The index must be fetched before PlaceAffine, which may make the entry affine; its
            // flip bits then no longer mean flips.
            index = AffineIndexFor(core);
            PlaceAffine(core, base);
        } else {
            PlacePlain(core, base);
        }
        if (core->registerOam == nullptr || core->registerOam(&core->obj, index, 0) != 1) {
            return;
        }
        CallObjHook(core->surface->afterObj, core, cell, i);
    }
}

// The OBJ's position in the cell, mirrored by the renderer's flips, which
// then also turn the OBJ's own.
void Position3D(RendererCore *core, OamEntry *obj, s32 *x, s32 *y)
{
    *x = obj->attr1 & OAM_ATTR1_X_MASK;
    *y = obj->attr0 & OAM_ATTR0_Y_MASK;
    *x = *x >= 256 ? *x - 512 : *x;
    *y = *y >= 128 ? *y - 256 : *y;
    if (core->flips == 0) {
        return;
    }
    // Mirrors the span as PlacePlain does: x -12 with width 16 covers -12 to 4, and becomes -4,
    // covering -4 to 12.
    if ((core->flips & 1) != 0) {
        *x = -*x - static_cast<s32>(Oam_GetWidth(obj));
    }
    if ((core->flips & 2) != 0) {
        *y = -*y - static_cast<s32>(Oam_GetHeight(obj));
    }
    obj->attr1 ^= static_cast<u16>((core->flips & 1 ? OAM_ATTR1_HFLIP : 0) | (core->flips & 2 ? OAM_ATTR1_VFLIP : 0));
}

void DrawOn3D(RendererCore *core, const Cell *cell)
{
    if (core->imageProxy == nullptr) {
        return;
    }
    for (u32 i = 0; i < cell->oamCount; ++i) {
        core->drawFlag = 1;
        CopyObj(core, cell, i);
        CallObjHook(core->surface->beforeObj, core, cell, i);
        if (core->drawFlag == 0) {
            continue;
        }
        // Loaded after the hook, so a matrix the hook sets through RendererCore_LoadMatrix3D
        // already applies to this OBJ.
        GX_LoadMatrix43(&core->matrix3D);
        s32 x;
        s32 y;
        Position3D(core, &core->obj, &x, &y);
        Sprite2D_DrawObj(x, y, -1, &core->obj, &core->imageProxy->attributes, core->textureBase, core->paletteBase);
        CallObjHook(core->surface->afterObj, core, cell, i);
    }
}

// Turns the "not loaded" marker into base 0, so it never enters the address arithmetic of a quad.
u32 LocationOr0(u32 address)
{
    return address == VRAM_LOCATION_NONE ? 0 : address;
}

} // namespace

void RendererCore_Init(RendererCore *core)
{
    *core = {};
    core->affineMode = RENDERER_AFFINE_DOUBLE;
    core->drawFlag = 1;
}

// The type needs setting explicitly because zero means RENDER_SURFACE_3D. A surface left at
// RENDER_SURFACE_NONE still runs its cell hooks but draws nothing.
void RenderSurfaceCore_Init(RenderSurfaceCore *surface)
{
    *surface = {};
    surface->active = 1;
    surface->type = RENDER_SURFACE_NONE;
}

void RendererCore_SetProxies(RendererCore *core, const ImageProxy *imageProxy, const PaletteProxy *paletteProxy)
{
    core->imageProxy = imageProxy;
    core->paletteProxy = paletteProxy;
}

void RendererCore_SetRegisterFunctions(RendererCore *core, RenderOamFunction oam, RenderAffineFunction affine)
{
    core->registerOam = oam;
    core->registerAffine = affine;
}

void RendererCore_SetAffineMode(RendererCore *core, u32 mode)
{
    core->affineMode = mode;
}

void RendererCore_SetSurface(RendererCore *core, RenderSurfaceCore *surface)
{
    core->surface = surface;
}

void RendererCore_SetFlips(RendererCore *core, bool horizontal, bool vertical)
{
    core->flips = (horizontal ? 1u : 0u) | (vertical ? 2u : 0u);
}

void RendererCore_SetMatrix(const Transform2D *transform, AffineCacheEntry *entry)
{
    if (sCurrent != nullptr) {
        sCurrent->transform = transform;
        sCurrent->cacheEntry = entry;
    }
}

// Only stores the value; it reaches matrix3D at the next RendererCore_LoadMatrix3D.
void RendererCore_SetDepth(s32 depth)
{
    if (sCurrent != nullptr) {
        sCurrent->depth = depth;
    }
}

// Expands the transform to 4x3 with the translation in the last row, as row vectors need. z keeps
// its scale and is moved by the stored depth. The transform must not be null when a core is
// current.
void RendererCore_LoadMatrix3D(const Transform2D *t)
{
    if (sCurrent == nullptr) {
        return;
    }
    sCurrent->transform = t;
    FixedMtx43 &m = sCurrent->matrix3D;
    m = {};
    m.m[0][0] = t->m00;
    m.m[0][1] = t->m01;
    m.m[1][0] = t->m10;
    m.m[1][1] = t->m11;
    m.m[2][2] = FX_ONE;
    m.m[3][0] = t->tx;
    m.m[3][1] = t->ty;
    m.m[3][2] = sCurrent->depth;
}

// Surface and type must stay the same until RendererCore_EndSurface, which reads them again to
// decide what to undo.
void RendererCore_BeginSurface(RendererCore *core)
{
    sCurrent = core;
    RenderSurfaceCore *surface = core->surface;
    if (surface == nullptr) {
        return;
    }
    if (IsEngine(surface->type)) {
        core->characterOffset = 0;
        if (core->imageProxy != nullptr && ImageProxy_HasVramLocation(core->imageProxy, surface->type)) {
            u32 boundary = (core->imageProxy->attributes.mapping >> 20) & 7;
            // Turns a byte offset into character names: the name unit is 32 bytes shifted left by
            // the boundary. With boundary 2, offset 0x400 becomes 0x400 >> 7 = 8.
            core->characterOffset = ImageProxy_GetVramLocation(core->imageProxy, surface->type) >> (boundary + 5);
        }
    } else if (surface->type == RENDER_SURFACE_3D) {
        // The view's shift goes on the projection matrix because every OBJ loads a new position
        // matrix, which would wipe it out.
        GX_SetMatrixMode(0);
        GX_PushMatrix();
        GX_Translate(-surface->view.x, -surface->view.y, 0);
        GX_SetMatrixMode(1);
        core->textureBase = core->imageProxy != nullptr
            ? LocationOr0(ImageProxy_GetVramLocation(core->imageProxy, VRAM_KIND_TEXTURE)) : 0;
        core->paletteBase = core->paletteProxy != nullptr
            ? LocationOr0(PaletteProxy_GetVramLocation(core->paletteProxy, VRAM_KIND_TEXTURE)) : 0;
    }
}

void RendererCore_EndSurface()
{
    RendererCore *core = sCurrent;
    if (core == nullptr) {
        return;
    }
    if (core->surface != nullptr && IsEngine(core->surface->type)) {
        core->characterOffset = 0;
        core->transform = nullptr;
        core->cacheEntry = nullptr;
    } else if (core->surface != nullptr && core->surface->type == RENDER_SURFACE_3D) {
        // Takes back the projection matrix pushed at the start, then leaves position mode selected
        // as Begin did.
        GX_SetMatrixMode(0);
        GX_PopMatrix(1);
        GX_SetMatrixMode(1);
    }
    sCurrent = nullptr;
}

RendererCore *RendererCore_GetCurrent()
{
    return sCurrent;
}

void RendererCore_DrawCell(const Cell *cell)
{
    RendererCore_DrawCellWithTransfer(cell, RENDERER_NO_TRANSFER);
}

// An inactive surface gets no calls at all. On an active one afterCell runs even if beforeCell
// cleared the draw flag, so the two hooks stay paired.
void RendererCore_DrawCellWithTransfer(const Cell *cell, s32 transferHandle)
{
    RendererCore *core = sCurrent;
    if (core == nullptr || core->surface == nullptr || core->surface->active == 0 || cell == nullptr) {
        return;
    }
    RenderSurfaceCore *surface = core->surface;
    core->drawFlag = 1;
    if (surface->beforeCell != nullptr) {
        surface->beforeCell(core, cell);
    }
    if (core->drawFlag != 0) {
        // Marked before drawing, so the transfer counts as drawn on this surface even if the OBJs
        // are refused; a cell skipped by its hook is not marked.
        if (transferHandle != RENDERER_NO_TRANSFER) {
            CellTransferState_MarkDrawn(transferHandle, surface->type, true);
        }
        if (surface->type == RENDER_SURFACE_3D) {
            DrawOn3D(core, cell);
        } else if (IsEngine(surface->type)) {
            DrawOnEngine(core, cell);
        }
    }
    if (surface->afterCell != nullptr) {
        surface->afterCell(core, cell);
    }
}

// Uses only the transform's translation, ignoring rotation and scale, and stops when the register
// function returns 0.
void RendererCore_DrawCellFast2D(const Cell *cell)
{
    RendererCore *core = sCurrent;
    if (core == nullptr || core->surface == nullptr || cell == nullptr || core->registerOam == nullptr) {
        return;
    }
    FixedVec2 base = BasePosition(core);
    for (u32 i = 0; i < cell->oamCount; ++i) {
        CopyObj(core, cell, i);
        PlacePlain(core, base);
        MoveCharacterName(core);
        if (core->registerOam(&core->obj, RENDERER_NO_AFFINE_INDEX, 0) == 0) {
            return;
        }
    }
}

// Sets up texture and palette from the first OBJ alone. RendererCore_DrawCellFast3D passes
// neither, so call this first and use it for cells whose OBJs share that set-up.
void RendererCore_PrepareFast3D(const Cell *cell)
{
    RendererCore *core = sCurrent;
    if (core == nullptr || core->imageProxy == nullptr || cell == nullptr || cell->oamCount == 0) {
        return;
    }
    CopyObj(core, cell, 0);
    Sprite2D_PrepareFastObj(&core->obj, &core->imageProxy->attributes, core->textureBase, core->paletteBase);
}

void RendererCore_DrawCellFast3D(const Cell *cell)
{
    RendererCore *core = sCurrent;
    if (core == nullptr || cell == nullptr) {
        return;
    }
    for (u32 i = 0; i < cell->oamCount; ++i) {
        CopyObj(core, cell, i);
        GX_LoadMatrix43(&core->matrix3D);
        s32 x;
        s32 y;
        Position3D(core, &core->obj, &x, &y);
        Sprite2D_DrawFastObj(x, y, -1, &core->obj);
    }
}

bool RendererCore_IsReady(const RendererCore *core)
{
    if (core->imageProxy == nullptr || core->paletteProxy == nullptr || core->surface == nullptr) {
        return false;
    }
    // A 3D surface needs no register functions, as its quads go directly to the 3D engine.
    return !IsEngine(core->surface->type) || core->registerOam != nullptr || core->registerAffine != nullptr;
}
