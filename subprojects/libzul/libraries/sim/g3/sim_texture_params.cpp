// Texture coordinates, image parameters and the palette base of the
// polygons that follow.
#include "sim/g3/sim_command_fields.h"
#include "sim/g3/sim_geometry_handlers.h"
#include "sim/g3/sim_renderer.h"

namespace SIM::G3 {

void HandleTexCoord(GeometryEngine &e, GeometryCommand &c)
{
    u32 word = CommandWord(c);
    // Each half of the word is signed with four fraction bits: 0x0018 gives 1.5 and 0xFFF0 gives
    // -1.0.
    float s = static_cast<s16>(word & 0xFFFF) / 16.0f;
    float t = static_cast<s16>(word >> 16) / 16.0f;
    if (e.currentDrawCall->texCoordTransform == 1) {
        const MtxFx44 &m = e.texture;
        auto at = [&](int row, int col) { return static_cast<float>(m.m[row][col]) / 4096.0f; };
        // Rows 2 and 3 enter as if their inputs were 1/16. Both results are worked out from the
        // untransformed s and t, so neither is overwritten before the second sum.
        float s2 = s * at(0, 0) + t * at(1, 0) + at(2, 0) / 16.0f + at(3, 0) / 16.0f;
        float t2 = s * at(0, 1) + t * at(1, 1) + at(2, 1) / 16.0f + at(3, 1) / 16.0f;
        s = s2;
        t = t2;
    }
    e.texCoordS = s;
    e.texCoordT = t;
}

void HandleTexImageParam(GeometryEngine &e, GeometryCommand &c)
{
    SIM_CommitDrawCall(&e);
    u32 word = CommandWord(c);
    // Taken after the commit, so the fields go to whichever draw call is current by then.
    DrawCall &dc = *e.currentDrawCall;
    dc.textureAddress = (word & 0xFFFF) * 8;
    dc.repeatS = (word >> 16) & 1;
    dc.repeatT = (word >> 17) & 1;
    dc.flipS = (word >> 18) & 1;
    dc.flipT = (word >> 19) & 1;
    // A size field of 0 gives 8 texels, 7 gives 1024.
    dc.width = 8u << ((word >> 20) & 7);
    dc.height = 8u << ((word >> 23) & 7);
    dc.format = (word >> 26) & 7;
    dc.colour0Transparent = (word >> 29) & 1;
    dc.texCoordTransform = (word >> 30) & 3;
}

void HandlePaletteBase(GeometryEngine &e, GeometryCommand &c)
{
    SIM_CommitDrawCall(&e);
    u32 word = CommandWord(c);
    DrawCall &dc = *e.currentDrawCall;
    // Uses the format set so far; a later format change does not recompute the address. A word of
    // 3 gives 24 for format 2, otherwise 48.
    dc.paletteAddress = dc.format == 2 ? word * 8 : word * 16;
}

} // namespace SIM::G3
