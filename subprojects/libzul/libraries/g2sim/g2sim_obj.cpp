/*
 * Draws the OBJs of one priority on one screen line into a per-engine record with a colour row and
 * an OBJ-window row. G2SIM_DrawObjLine decodes the OAM entries, keeps those of that priority that
 * cover the line, and hands each to the DrawRow made for its texel format. Drawing never clears,
 * so a new line needs G2SIM_ClearObjLineRecord first, and of several priorities drawn the last
 * ends up in front.
 */
#include "g2sim/g2sim_obj.h"

#include "g2sim/g2sim_obj_entry.h"
#include "g2sim/g2sim_span.h"
#include "reg/reg_memory.h"

#include <algorithm>
#include <cstring>

namespace {

G2SimObjLineRecord sRecords[G2SIM_ENGINE_COUNT];

// Row r of the OBJ's box, back to front: opaque texels replace what the
// colour row (or, for OBJ-window OBJs, the window row) holds.
template <G2SimTexelKind Kind>
void DrawRow(const G2SimObjContext &c, const G2SimObj &o, u32 r, G2SimObjLineRecord *record)
{
    G2SimTexelLayout layout = G2Sim_GetTexelLayout(c, o);
    const u32 *palette = G2Sim_GetObjPalette(c, o);
    bool window = o.mode == G2SIM_OBJ_MODE_WINDOW;
    u32 *row = window ? record->window : record->color;
    // Box columns first to last - 1 are on screen, and out[0] is the pixel of column first. With x
    // = -8 and a box 32 wide, first is 8, last is 32 and out points at screen column 0.
    int first = std::max(0, -o.x);
    int last = std::min(static_cast<int>(o.boxWidth), G2SIM_LAYER_WIDTH - o.x);
    u32 *out = row + o.x + first;
    u32 keep = o.mode == G2SIM_OBJ_MODE_SEMI_TRANSPARENT ? ~G2SIM_SEMI_TRANSPARENT_BIT : ~0u;
    auto put = [&](int k, u32 tx, u32 ty) {
        u32 rgba = G2Sim_FetchTexel<Kind>(c.engine, layout, palette, tx, ty);
        if (rgba != 0) {
            out[k] = window ? G2SIM_WHITE : rgba & keep;
        }
    };

    if (!o.affine) {
        u32 ty = o.vflip ? o.height - 1 - r : r;
        for (int k = 0; k < last - first; k++) {
            u32 column = static_cast<u32>(first + k);
            put(k, o.hflip ? o.width - 1 - column : column, ty);
        }
        return;
    }
    // The texel position at box column s, relative to the box centre.
    s32 dx = first - static_cast<s32>(o.boxWidth / 2);
    s32 dy = static_cast<s32>(r) - static_cast<s32>(o.boxHeight / 2);
    // Positions are in 1/256 texel, so width * 128 is the middle of the texels; pa = 512 steps two
    // texels per column.
    s32 tx = o.pa * dx + o.pb * dy + static_cast<s32>(o.width * 128);
    s32 ty = o.pc * dx + o.pd * dy + static_cast<s32>(o.height * 128);
    int begin = 0;
    int end = last - first;
    // Both axes are clipped before the loop, whose casts to u32 would turn a negative position
    // into a huge texel number.
    G2Sim_ClipSpan(tx, o.pa, o.pa != 0 ? 1.0 / o.pa : 0.0, static_cast<s32>(o.width * 256), &begin, &end);
    G2Sim_ClipSpan(ty, o.pc, o.pc != 0 ? 1.0 / o.pc : 0.0, static_cast<s32>(o.height * 256), &begin, &end);
    for (int k = begin; k < end; k++) {
        put(k, static_cast<u32>(tx + o.pa * k) >> 8, static_cast<u32>(ty + o.pc * k) >> 8);
    }
}

} // namespace

G2SimObjLineRecord *G2SIM_GetObjLineRecord(int engine)
{
    return &sRecords[engine & 1];
}

void G2SIM_ClearObjLineRecord(int engine)
{
    std::memset(&sRecords[engine & 1], 0, sizeof(G2SimObjLineRecord));
}

void G2SIM_DrawObjLine(int line, int engine, int priority)
{
    if (line < 0 || line >= G2SIM_SCREEN_LINES) {
        return;
    }
    G2SimObjContext c;
    G2Sim_MakeObjContext(engine, &c);
    if ((c.dispcnt & DISPCNT_OBJ_ON) == 0) {
        return;
    }
    G2SimObjLineRecord *record = &sRecords[engine & 1];
    // From the highest OAM index down, so that the lowest one drawn wins.
    for (int index = OAM_ENTRY_COUNT - 1; index >= 0; index--) {
        G2SimObj o;
        u32 r = 0;
        // G2Sim_ReadObj has to run first, as it fills the fields the other two tests read.
        if (!G2Sim_ReadObj(c, static_cast<u32>(index), &o) || o.priority != static_cast<u32>(priority)
            || !G2Sim_GetObjRow(o, line, &r)) {
            continue;
        }
        switch (G2Sim_GetTexelKind(o)) {
        case G2SIM_TEXEL_4BIT:
            DrawRow<G2SIM_TEXEL_4BIT>(c, o, r, record);
            break;
        case G2SIM_TEXEL_8BIT:
            DrawRow<G2SIM_TEXEL_8BIT>(c, o, r, record);
            break;
        case G2SIM_TEXEL_BITMAP:
            DrawRow<G2SIM_TEXEL_BITMAP>(c, o, r, record);
            break;
        }
    }
}
