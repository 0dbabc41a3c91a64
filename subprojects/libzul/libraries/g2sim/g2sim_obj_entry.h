#pragma once
// Inside the rasteriser: one OAM entry as the OBJ drawers see it, and the
// texel addressing of the character and bitmap mappings. Every OBJ read is
// taken modulo the engine's OBJ image.
#include "g2sim/g2sim_engine.h"
#include "zul/types.h"

inline constexpr u32 G2SIM_OBJ_MODE_SEMI_TRANSPARENT = 1;
inline constexpr u32 G2SIM_OBJ_MODE_WINDOW = 2;
inline constexpr u32 G2SIM_OBJ_MODE_BITMAP = 3;

struct G2SimObj {
    s32 x;
    u32 y;
    u32 width;
    u32 height;
    u32 boxWidth;
    u32 boxHeight;
    bool affine;
    bool color256;
    bool hflip;
    bool vflip;
    u32 mode;
    u32 character;
    u32 priority;
    u32 palette;   // palette number, extended palette number or bitmap alpha
    s32 pa, pb, pc, pd;
};

// The engine's images and its standard OBJ palette as RGBA with the
// transparent pixel value mapped to 0: every 16th entry for 16-colour
// pixels, entry 0 for 256-colour pixels.
struct G2SimObjContext {
    G2SimEngine engine;
    u32 dispcnt;
    u32 colors16[256];
    u32 colors256[256];
};

// Where texel (0, 0) of an OBJ lies and how far apart its rows are: per
// 8 texel rows for characters, per texel row for bitmaps.
struct G2SimTexelLayout {
    u32 start;
    u32 stride;
};

enum G2SimTexelKind {
    G2SIM_TEXEL_4BIT,
    G2SIM_TEXEL_8BIT,
    G2SIM_TEXEL_BITMAP,
};

void G2Sim_MakeObjContext(int engine, G2SimObjContext *c);
// False for entries that are not drawn at all.
bool G2Sim_ReadObj(const G2SimObjContext &c, u32 index, G2SimObj *o);
G2SimTexelLayout G2Sim_GetTexelLayout(const G2SimObjContext &c, const G2SimObj &o);

inline G2SimTexelKind G2Sim_GetTexelKind(const G2SimObj &o)
{
    return o.mode == G2SIM_OBJ_MODE_BITMAP ? G2SIM_TEXEL_BITMAP : o.color256 ? G2SIM_TEXEL_8BIT : G2SIM_TEXEL_4BIT;
}

inline const u32 *G2Sim_GetObjPalette(const G2SimObjContext &c, const G2SimObj &o)
{
    return o.color256 ? c.colors256 : c.colors16 + o.palette * 16;
}

// The row of the OBJ's box on a line; lines wrap at 256.
inline bool G2Sim_GetObjRow(const G2SimObj &o, int line, u32 *row)
{
    *row = static_cast<u32>(line - static_cast<s32>(o.y)) & 0xFF;
    return *row < o.boxHeight;
}

// The palette index of texel (tx, ty) of a paletted OBJ.
template <G2SimTexelKind Kind>
u32 G2Sim_FetchTexelIndex(const G2SimEngine &e, const G2SimTexelLayout &layout, u32 tx, u32 ty)
{
    if constexpr (Kind == G2SIM_TEXEL_4BIT) {
        u32 offset = layout.start + (ty / 8) * layout.stride + (ty & 7) * 4 + (tx / 8) * 32 + (tx & 7) / 2;
        return (e.obj[offset & e.objMask] >> ((tx & 1) * 4)) & 0xF;
    } else {
        u32 offset = layout.start + (ty / 8) * layout.stride + (ty & 7) * 8 + (tx / 8) * 64 + (tx & 7);
        return e.obj[offset & e.objMask];
    }
}

// The RGBA of texel (tx, ty), 0 when transparent.
template <G2SimTexelKind Kind>
u32 G2Sim_FetchTexel(const G2SimEngine &e, const G2SimTexelLayout &layout, const u32 *palette, u32 tx, u32 ty)
{
    if constexpr (Kind == G2SIM_TEXEL_BITMAP) {
        u16 color = G2Sim_Read16(e.obj, (layout.start + ty * layout.stride + tx * 2) & e.objMask);
        u32 rgba = G2Sim_ColorToRgba(color);
        return (color & 0x8000) != 0 ? rgba : 0;
    } else {
        return palette[G2Sim_FetchTexelIndex<Kind>(e, layout, tx, ty)];
    }
}
