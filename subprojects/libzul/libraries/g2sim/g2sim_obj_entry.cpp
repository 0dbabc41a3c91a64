/*
 * Turns raw OAM entries into the G2SimObj form the drawers use, and works out where an OBJ's
 * texels lie. A context is made first, taking the display control value and converting the palette
 * once, and the other functions read from it. The layout depends on both the decoded OBJ and the
 * mapping bits in dispcnt.
 */
#include "g2sim/g2sim_obj_entry.h"

#include "reg/reg_oam.h"

namespace {

s32 AffineParameter(const G2SimObjContext &c, u32 set, u32 which)
{
    // A set is spread over attr3 of four entries in a row: parameter 2 of set 5 is in entry 22.
    // The cast keeps the sign, so 0xFF00 reads as -256, or -1.0.
    return static_cast<s16>(G2Sim_ReadOam(c.engine, set * 4 + which).attr3);
}

} // namespace

void G2Sim_MakeObjContext(int engine, G2SimObjContext *c)
{
    c->engine = G2Sim_GetEngine(engine);
    c->dispcnt = c->engine.registers->dispcnt;
    for (u32 i = 0; i < 256; i++) {
        u32 rgba = G2Sim_PaletteRgba(c->engine.objPalette, i);
        c->colors16[i] = (i & 15) != 0 ? rgba : 0;
        c->colors256[i] = i != 0 ? rgba : 0;
    }
}

bool G2Sim_ReadObj(const G2SimObjContext &c, u32 index, G2SimObj *o)
{
    OamEntry entry = G2Sim_ReadOam(c.engine, index);
    if (Oam_IsHidden(entry.attr0)) {
        return false;
    }
    o->mode = (entry.attr0 >> OAM_ATTR0_MODE_SHIFT) & 3;
    o->palette = entry.attr2 >> OAM_ATTR2_PALETTE_SHIFT;
    if (o->mode == G2SIM_OBJ_MODE_BITMAP) {
        bool prohibited = (c.dispcnt & DISPCNT_OBJ_BITMAP_256) != 0 && (c.dispcnt & DISPCNT_OBJ_BITMAP_1D) != 0;
        if (o->palette == 0 || prohibited) {
            return false;
        }
    }
    Oam_GetObjSize(entry.attr0 >> OAM_ATTR0_SHAPE_SHIFT, entry.attr1 >> OAM_ATTR1_SIZE_SHIFT, &o->width, &o->height);
    o->affine = (entry.attr0 & OAM_ATTR0_AFFINE) != 0;
    // The same bit hides a non-affine OBJ, so it means double size only together with affine.
    bool doubleSize = o->affine && (entry.attr0 & OAM_ATTR0_DOUBLE_OR_HIDE) != 0;
    o->boxWidth = doubleSize ? o->width * 2 : o->width;
    o->boxHeight = doubleSize ? o->height * 2 : o->height;
    o->x = Oam_GetX(entry.attr1);
    o->y = entry.attr0 & OAM_ATTR0_Y_MASK;
    if (o->x <= -static_cast<s32>(o->boxWidth)) {
        return false;
    }
    o->color256 = (entry.attr0 & OAM_ATTR0_COLOR_256) != 0;
    // In affine entries the flip bits belong to the parameter set number.
    o->hflip = !o->affine && (entry.attr1 & OAM_ATTR1_HFLIP) != 0;
    o->vflip = !o->affine && (entry.attr1 & OAM_ATTR1_VFLIP) != 0;
    o->character = entry.attr2 & OAM_ATTR2_CHAR_MASK;
    o->priority = (entry.attr2 >> OAM_ATTR2_PRIORITY_SHIFT) & 3;
    o->pa = 256;
    o->pb = 0;
    o->pc = 0;
    o->pd = 256;
    if (o->affine) {
        u32 set = (entry.attr1 & OAM_ATTR1_AFFINE_MASK) >> OAM_ATTR1_AFFINE_SHIFT;
        o->pa = AffineParameter(c, set, 0);
        o->pb = AffineParameter(c, set, 1);
        o->pc = AffineParameter(c, set, 2);
        o->pd = AffineParameter(c, set, 3);
    }
    return true;
}

G2SimTexelLayout G2Sim_GetTexelLayout(const G2SimObjContext &c, const G2SimObj &o)
{
    u32 t = o.character;
    if (o.mode == G2SIM_OBJ_MODE_BITMAP) {
        if ((c.dispcnt & DISPCNT_OBJ_BITMAP_1D) != 0) {
            u32 shift = 7 + ((c.dispcnt & DISPCNT_OBJ_BITMAP_BOUNDARY) != 0 ? 1 : 0);
            return { t << shift, o.width * 2 };
        }
        if ((c.dispcnt & DISPCNT_OBJ_BITMAP_256) == 0) {
            // A character is 8 texels of 2 bytes wide, 16 to a row of 256 bytes. Character 35
            // starts at 3 * 16 + 2 * 2048 = 4144.
            return { (t % 16) * 16 + (t / 16) * 2048, 256 };
        }
        return { (t % 32) * 16 + (t / 32) * 4096, 512 };
    }
    if ((c.dispcnt & DISPCNT_OBJ_CHAR_1D) != 0) {
        u32 boundary = (c.dispcnt >> DISPCNT_OBJ_CHAR_BOUNDARY_SHIFT) & 3;
        // With boundary 2, character 3 starts at byte 384.
        return { (t << boundary) * 32, (o.width / 8) * (o.color256 ? 64 : 32) };
    }
    return { t * 32, 1024 };
}
