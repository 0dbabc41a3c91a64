/*
 * Works out where a BG's data lies from the mode bits of dispcnt and the base fields of bgcnt. The
 * area getters return byte offsets: the main engine adds the 64 KB steps of its dispcnt to text
 * and character areas, and the sub engine has no such offsets. The pointer getters pass those
 * offsets through AreaPointer, which turns a missing area into null and keeps the rest inside the
 * image.
 */
#include "gx/gx_bg_address.h"

#include "reg/reg_memory.h"

namespace {

// The same base field counts in different units: screen base 5 is 10 KB (0x2800) for a tile map
// but 80 KB (0x14000) for a bitmap.
constexpr u32 kScreenStep = 2 * 1024;
constexpr u32 kBaseStep = 16 * 1024;
constexpr u32 kOffsetStep = 64 * 1024;

const EngineRegisters &Registers(GxEngine engine)
{
    return engine == GX_ENGINE_MAIN ? DisplayRegisters.main : DisplayRegisters.sub;
}

u32 ScreenBase(u16 bgcnt)
{
    return (bgcnt & BGCNT_SCREEN_BASE_MASK) >> BGCNT_SCREEN_BASE_SHIFT;
}

u32 CharBase(u16 bgcnt)
{
    return (bgcnt & BGCNT_CHAR_BASE_MASK) >> BGCNT_CHAR_BASE_SHIFT;
}

s32 MainScreenArea(u32 bg, u32 mode, u16 bgcnt)
{
    bool bitmap = bgcnt & BGCNT_COLOR_256;
    // The dispcnt offset goes only into this tile-map result; the bitmap cases below return the
    // base without it.
    s32 text = static_cast<s32>(ScreenBase(bgcnt) * kScreenStep + GX_GetBgScreenOffset());
    switch (bg) {
    case 2:
        if (mode == 5 && bitmap) {
            return static_cast<s32>(ScreenBase(bgcnt) * kBaseStep);
        }
        if (mode == 6) {
            return 0; // the large bitmap fills the whole image
        }
        if (mode == 7) {
            return GX_BG_AREA_NONE;
        }
        return text;
    case 3:
        // In modes 3-5 the colour bit decides between bitmap and tile map, so with it clear BG3
        // falls through to the text result.
        if (mode >= 3 && mode <= 5 && bitmap) {
            return static_cast<s32>(ScreenBase(bgcnt) * kBaseStep);
        }
        if (mode >= 6) {
            return GX_BG_AREA_NONE;
        }
        return text;
    default:
        return text;
    }
}

s32 SubScreenArea(u32 bg, u32 mode, u16 bgcnt)
{
    bool bitmap = bgcnt & BGCNT_COLOR_256;
    u32 base = ScreenBase(bgcnt);
    switch (bg) {
    case 2:
        if (mode == 5) {
            return static_cast<s32>(base * (bitmap ? kBaseStep : kScreenStep));
        }
        // Unlike the main engine, the sub engine has no large bitmap in mode 6, so BG2 has no area
        // there.
        if (mode >= 6) {
            return GX_BG_AREA_NONE;
        }
        return static_cast<s32>(base * kScreenStep);
    case 3:
        if (mode >= 3 && mode <= 5) {
            return static_cast<s32>(base * (bitmap ? kBaseStep : kScreenStep));
        }
        if (mode >= 6) {
            return GX_BG_AREA_NONE;
        }
        return static_cast<s32>(base * kScreenStep);
    default:
        return static_cast<s32>(base * kScreenStep);
    }
}

bool HasCharArea(u32 bg, u32 mode, u16 bgcnt)
{
    bool bitmap = bgcnt & BGCNT_COLOR_256;
    switch (bg) {
    case 2:
        return !(mode > 4 && bitmap);
    case 3:
        // BG3 always has characters in modes 0-2, in modes 3-5 only when it is not a bitmap, and
        // never in modes 6 and 7.
        return !(mode > 2 && (mode > 5 || bitmap));
    default:
        return true;
    }
}

} // namespace

u32 GX_GetBgScreenOffset()
{
    // The shift binds tighter than the mask, so this takes the three-bit field first: 3 gives
    // 0x30000.
    return (DisplayRegisters.main.dispcnt >> DISPCNT_BG_SCREEN_OFFSET_SHIFT & 7) * kOffsetStep;
}

u32 GX_GetBgCharOffset()
{
    return (DisplayRegisters.main.dispcnt >> DISPCNT_BG_CHAR_OFFSET_SHIFT & 7) * kOffsetStep;
}

s32 GX_GetBgScreenArea(GxEngine engine, u32 bg)
{
    // Has to come before bgcnt is indexed, as that array is read with bg directly.
    if (bg > 3) {
        return GX_BG_AREA_NONE;
    }
    const EngineRegisters &r = Registers(engine);
    u32 mode = r.dispcnt & DISPCNT_BG_MODE_MASK;
    return engine == GX_ENGINE_MAIN ? MainScreenArea(bg, mode, r.bgcnt[bg])
                                    : SubScreenArea(bg, mode, r.bgcnt[bg]);
}

s32 GX_GetBgCharArea(GxEngine engine, u32 bg)
{
    if (bg > 3) {
        return GX_BG_AREA_NONE;
    }
    const EngineRegisters &r = Registers(engine);
    u32 mode = r.dispcnt & DISPCNT_BG_MODE_MASK;
    if (!HasCharArea(bg, mode, r.bgcnt[bg])) {
        return GX_BG_AREA_NONE;
    }
    // Character base 2 with a dispcnt field of 1 gives 32 KB plus 64 KB, 0x18000.
    u32 offset = engine == GX_ENGINE_MAIN ? GX_GetBgCharOffset() : 0;
    return static_cast<s32>(CharBase(r.bgcnt[bg]) * kBaseStep + offset);
}

u8 *GX_GetBgImage(GxEngine engine)
{
    return engine == GX_ENGINE_MAIN ? MainBgImage : SubBgImage;
}

u32 GX_GetBgImageSize(GxEngine engine)
{
    return engine == GX_ENGINE_MAIN ? MAIN_BG_IMAGE_SIZE : SUB_BG_IMAGE_SIZE;
}

static void *AreaPointer(GxEngine engine, s32 area)
{
    // Offsets past the image (large bases or engine offsets) wrap like host reads.
    if (area == GX_BG_AREA_NONE) {
        return nullptr;
    }
    // Masking with size minus one wraps correctly only for a power of two, so the image sizes must
    // stay powers of two.
    return GX_GetBgImage(engine) + (static_cast<u32>(area) & (GX_GetBgImageSize(engine) - 1));
}

void *GX_GetBgScreenPtr(GxEngine engine, u32 bg)
{
    return AreaPointer(engine, GX_GetBgScreenArea(engine, bg));
}

void *GX_GetBgCharPtr(GxEngine engine, u32 bg)
{
    return AreaPointer(engine, GX_GetBgCharArea(engine, bg));
}
