#include "game/field_effects/darkness_circle.h"

#include "fx/fx.h"

void DarknessCircle_BuildTables(s32 radius, s32 centreX, s32 centreY, u16 *left, u16 *right)
{
    const s32 rr = FX_Mul(radius, radius);
    for (s32 i = 0; i < static_cast<s32>(DARKNESS_CIRCLE_LINES); ++i) {
        if (centreY < i && i <= 2 * centreY && 2 * centreY - i >= 0) {
            left[i] = left[2 * centreY - i];
            right[i] = right[2 * centreY - i];
            continue;
        }
        const s32 d = i > centreY ? i - centreY : centreY - i;
        const s32 dd = FX_Mul(d * FX_ONE, d * FX_ONE);
        // Half the chord by Pythagoras, in whole pixels: radius 50 at distance 30 gives the root
        // of 2500 - 900, so 40.
        const s32 half = radius > d * FX_ONE ? FX_Sqrt(rr - dd) >> 12 : 0;
        s32 l = centreX - half;
        if (l < 0) {
            l = 0;
        }
        s32 r = l + 2 * half;
        if (r >= 256) {
            r = 255;
        }
        left[i] = static_cast<u16>(l);
        right[i] = static_cast<u16>(r);
    }
}
