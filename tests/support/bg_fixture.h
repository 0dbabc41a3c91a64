#pragma once
// Small helpers shared by the BG layer and window tests.
#include "game/graphics/bg/bg_config.h"
#include "gx/gx_bg_address.h"
#include "gx/gx_display.h"
#include "zul/types.h"

#include <cstring>

namespace test {

inline BgTemplate BgTextTemplate(u8 screenSize, u32 bufferSize, u8 screenBase = 31, u8 charBase = 0,
    u8 colorMode = 0)
{
    BgTemplate t {};
    t.bufferSize = bufferSize;
    t.screenSize = screenSize;
    t.colorMode = colorMode;
    t.screenBase = screenBase;
    t.charBase = charBase;
    return t;
}

inline u16 Read16(const void *base, u32 byteOffset)
{
    u16 value;
    std::memcpy(&value, static_cast<const u8 *>(base) + byteOffset, sizeof value);
    return value;
}

// The tilemap and character areas of a layer (0-3 main, 4-7 sub) in VRAM.
inline const u8 *BgScreenArea(u32 layer)
{
    return static_cast<const u8 *>(GX_GetBgScreenPtr(layer < 4 ? GX_ENGINE_MAIN : GX_ENGINE_SUB, layer & 3));
}

inline const u8 *BgCharArea(u32 layer)
{
    return static_cast<const u8 *>(Bg_GetCharPtr(layer));
}

} // namespace test
