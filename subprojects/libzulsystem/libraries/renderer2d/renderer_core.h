#pragma once
// The 2D renderer core: draws one cell on one render surface under a 2D
// transform. On an engine surface it builds the OAM entries of the cell's
// OBJs (positions through the transform, character names moved to where
// the image was loaded, affine sets registered once per flip combination
// in the affine cache entry it is given) and hands them to the surface's
// register functions; on a 3D surface it draws every OBJ as a textured
// quad under a 4x3 matrix made from the transform.
//
// Affine sets are registered as the engines read them: they map screen to
// texture, so the matrix registered is the screen-to-texture one kept in
// the cache entry (the inverse of the position matrix, transposed), with
// its first row negated for a horizontal flip and its second for a
// vertical one. Positions go through the forward transform.
//
// A surface's hooks may clear the core's draw flag to skip the cell or the
// OBJ; a refusing OAM register function ends the cell. Main thread only:
// the current core is a global pointer while a surface is begun.
#include "fx/fx_types.h"
#include "g2d_resource/g2d_records.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "reg/reg_oam.h"
#include "zul/types.h"

enum RenderSurfaceType : u32 {
    RENDER_SURFACE_3D = 0,
    RENDER_SURFACE_MAIN = 1,
    RENDER_SURFACE_SUB = 2,
    RENDER_SURFACE_NONE = 3,
};

inline constexpr u32 RENDERER_AFFINE_NONE = 0;
inline constexpr u32 RENDERER_AFFINE_NORMAL = 1;
inline constexpr u32 RENDERER_AFFINE_DOUBLE = 2;

inline constexpr u16 RENDERER_NO_AFFINE_INDEX = 0xFFFE;
inline constexpr u16 RENDERER_AFFINE_UNREGISTERED = 0xFFFF;
inline constexpr s32 RENDERER_NO_TRANSFER = -1;

// One level of the 2D transform stack: v maps to v x M + t (20.12).
struct Transform2D {
    s32 m00, m01, m10, m11;
    s32 tx, ty;
};

// A distinct transform of a pass: its screen-to-texture matrix and the
// affine index registered for it by flip combination (horizontal |
// vertical << 1) and engine, at [flips + 4 x (surface type - 1)].
struct AffineCacheEntry {
    FixedMtx22 matrix;
    u16 indexes[8];
};

struct RendererCore;

using RenderCellHook = void (*)(RendererCore *core, const Cell *cell);
using RenderObjHook = void (*)(RendererCore *core, const Cell *cell, u16 objIndex);
// Returns 1 while entries are accepted.
using RenderOamFunction = int (*)(const OamEntry *entry, u16 affineIndex, u32 reserved);
// Returns the affine index of the registered set.
using RenderAffineFunction = u16 (*)(const FixedMtx22 *matrix);

struct RenderRect {
    s32 x, y, width, height;  // 20.12, top-left corner and size
};

// The leading part of a render surface, which is all the core reads.
struct RenderSurfaceCore {
    RenderRect view;
    u32 active;
    u32 type;
    RenderCellHook beforeCell;
    RenderCellHook afterCell;
    RenderObjHook beforeObj;
    RenderObjHook afterObj;
};

struct RendererCore {
    RenderSurfaceCore *surface;
    u32 affineMode;
    const ImageProxy *imageProxy;
    const PaletteProxy *paletteProxy;
    u32 characterOffset;
    u32 textureBase;
    u32 paletteBase;
    RenderOamFunction registerOam;
    RenderAffineFunction registerAffine;
    u32 flips;  // bit 0 horizontal, bit 1 vertical
    AffineCacheEntry *cacheEntry;
    const Transform2D *transform;
    u32 drawFlag;
    s32 depth;
    OamEntry obj;  // the entry being built
    FixedMtx43 matrix3D;
};

void RendererCore_Init(RendererCore *core);
void RenderSurfaceCore_Init(RenderSurfaceCore *surface);
void RendererCore_SetProxies(RendererCore *core, const ImageProxy *imageProxy, const PaletteProxy *paletteProxy);
void RendererCore_SetRegisterFunctions(RendererCore *core, RenderOamFunction oam, RenderAffineFunction affine);
void RendererCore_SetAffineMode(RendererCore *core, u32 mode);
void RendererCore_SetSurface(RendererCore *core, RenderSurfaceCore *surface);
void RendererCore_SetFlips(RendererCore *core, bool horizontal, bool vertical);
// These act on the current core (none: nothing).
void RendererCore_SetMatrix(const Transform2D *transform, AffineCacheEntry *entry);
void RendererCore_SetDepth(s32 depth);
void RendererCore_LoadMatrix3D(const Transform2D *transform);

void RendererCore_BeginSurface(RendererCore *core);
void RendererCore_EndSurface();
RendererCore *RendererCore_GetCurrent();

// On the current core; a null cell has no OBJs.
void RendererCore_DrawCell(const Cell *cell);
void RendererCore_DrawCellWithTransfer(const Cell *cell, s32 transferHandle);
// Without hooks, affine sets or the active test.
void RendererCore_DrawCellFast2D(const Cell *cell);
void RendererCore_PrepareFast3D(const Cell *cell);
void RendererCore_DrawCellFast3D(const Cell *cell);
bool RendererCore_IsReady(const RendererCore *core);
