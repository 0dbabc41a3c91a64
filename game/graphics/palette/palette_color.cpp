/*
 * Blends colours toward a target or tints them by brightness, one colour at a time, so source and
 * destination may be the same array.
 */
#include "game/graphics/palette/palette_color.h"

namespace {

u16 BlendColor(u16 color, u32 fraction, u16 target)
{
    s32 f = static_cast<s32>(fraction);
    u16 out = 0;
    for (u32 shift = 0; shift <= 10; shift += 5) {
        s32 c = (color >> shift) & 31;
        s32 t = (target >> shift) & 31;
        // Signed arithmetic lets a channel fall as well as rise, rounding down: from 31 to 0 at
        // fraction 8 is 31 + (-248 >> 4) = 15. Fraction 16 gives the target exactly.
        s32 channel = c + ((f * (t - c)) >> 4);
        out = static_cast<u16>(out | (channel & 31) << shift);
    }
    return out;
}

} // namespace

void Palette_BlendColors(const u16 *source, u16 *destination, u32 count, u32 fraction, u16 targetColor)
{
    for (u32 i = 0; i < count; i++) {
        destination[i] = BlendColor(source[i], fraction, targetColor);
    }
}

void Palette_BlendPalettes(const u16 *source, u16 *destination, u16 paletteMask, u32 fraction, u16 targetColor)
{
    for (u32 n = 0; n < 16; n++) {
        if ((paletteMask & (1u << n)) != 0) {
            Palette_BlendColors(source + n * 16, destination + n * 16, 16, fraction, targetColor);
        }
    }
}

void Palette_Tint(u16 *colors, u32 count, u16 redFactor, u16 greenFactor, u16 blueFactor)
{
    const u16 factors[3] = { redFactor, greenFactor, blueFactor };
    for (u32 i = 0; i < count; i++) {
        u32 red = colors[i] & 31;
        u32 green = (colors[i] >> 5) & 31;
        u32 blue = (colors[i] >> 10) & 31;
        // The weights add up to 256, so a grey keeps its level: 31 in all three channels gives 31.
        u32 luminance = (76 * red + 151 * green + 29 * blue) >> 8;
        u16 out = 0;
        for (u32 channel = 0; channel < 3; channel++) {
            u16 product = static_cast<u16>(factors[channel] * luminance);
            // 8192 is 32 * 256, the first product too large for 5 bits. Factor 256 keeps the
            // luminance; 512 at luminance 20 gives 10240, hence 31.
            u32 value = product >= 8192 ? 31 : product >> 8;
            out = static_cast<u16>(out | value << (channel * 5));
        }
        colors[i] = out;
    }
}
