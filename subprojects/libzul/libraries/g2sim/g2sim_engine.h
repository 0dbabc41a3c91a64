#pragma once
// Inside the rasteriser: one engine's register and memory images, and the
// reads every drawer shares. Every read of a BG or OBJ image is taken
// modulo its size, and every palette read stays inside its palette, so no
// register value can make a drawer read outside an image.
#include "reg/reg_display.h"
#include "reg/reg_oam.h"
#include "zul/types.h"

#include <array>
#include <cstring>

struct G2SimEngine {
    const EngineRegisters *registers;
    const u8 *bg;
    u32 bgMask;
    const u8 *obj;
    u32 objMask;
    const u8 *bgPalette;     // 256 colours
    const u8 *objPalette;    // 256 colours
    const u8 *oam;
    const u8 *bgExtPalette;  // 4 slots of 8 KiB, or null: no extended-palette pixels
    bool main;
};

G2SimEngine G2Sim_GetEngine(int engine);

// The 8-bit value of each 5-bit colour component.
extern const std::array<u8, 32> G2Sim_Component5To8;

// RGBA of a 15-bit colour (bit 15 ignored), alpha 255.
inline u32 G2Sim_ColorToRgba(u32 color)
{
    return G2Sim_Component5To8[color & 31] | G2Sim_Component5To8[(color >> 5) & 31] << 8
        | G2Sim_Component5To8[(color >> 10) & 31] << 16 | 0xFFu << 24;
}

inline u16 G2Sim_Read16(const u8 *image, u32 offset)
{
    u16 value;
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

inline u32 G2Sim_Read32(const u8 *image, u32 offset)
{
    u32 value;
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

inline u64 G2Sim_Read64(const u8 *image, u32 offset)
{
    u64 value;
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

inline u32 G2Sim_PaletteRgba(const u8 *palette, u32 index)
{
    return G2Sim_ColorToRgba(G2Sim_Read16(palette, (index & 0xFF) * 2));
}

inline OamEntry G2Sim_ReadOam(const G2SimEngine &engine, u32 index)
{
    OamEntry entry;
    std::memcpy(&entry, engine.oam + (index & 127) * sizeof(OamEntry), sizeof entry);
    return entry;
}
