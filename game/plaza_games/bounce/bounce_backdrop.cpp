// The backgrounds under the meters: palette 0 of the main and sub
// backgrounds darkened toward black by (glowDim + groupDim) / 16, and the
// group meter's scroll that parts the layers while nobody falls.
#include "game/plaza_games/bounce/bounce_scenery.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_color.h"
#include "game/system/frame/vram_transfer.h"
#include "reg/reg_memory.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>

namespace {

constexpr u32 LINE_BYTES = 32;

// Layers by the scroll tween that moves them: the sub layer 7 down, the
// outer pair (sub 5, main 1) one way and the inner pair (sub 6, main 2)
// the other.
struct ScrollRow {
    u8 layer;
    u8 op;
    u8 tween;
};
const ScrollRow kScrolls[] = {
    { 7, BG_OP_SET_Y, 0 },
    { 5, BG_OP_SET_X, 1 },
    { 1, BG_OP_SET_X, 1 },
    { 6, BG_OP_SET_X, 2 },
    { 2, BG_OP_SET_X, 2 },
};

void Darken(BounceScenery *s, s32 dim)
{
    static const u32 kTargets[2] = { VRAM_TRANSFER_MAIN_BG_PALETTE, VRAM_TRANSFER_SUB_BG_PALETTE };
    for (u32 k = 0; k < 2; k++) {
        Palette_BlendColors(s->unfaded[k], s->faded[k], 16, static_cast<u32>(dim), 0);
        // Without room in the queue the step is tried again next frame.
        if (VramTransfer_Request(kTargets[k], 0, s->faded[k], LINE_BYTES) == 0) {
            return;
        }
    }
    s->dimShown = dim;
}

} // namespace

void BounceScenery_KeepBackdrop(BounceScenery *s, BgConfig *bg)
{
    s->bg = bg;
    std::memcpy(s->unfaded[0], PaletteImage + MAIN_BG_PALETTE_OFFSET, LINE_BYTES);
    std::memcpy(s->unfaded[1], PaletteImage + SUB_BG_PALETTE_OFFSET, LINE_BYTES);
    s->dimShown = 0;
    for (s32 &offset : s->scrollShown) {
        offset = 0;
    }
}

void BounceScenery_DrawBackdrop(BounceScenery *s, const BounceGame *game)
{
    const BounceEffectsState &fx = game->fx;
    s32 dim = fx.glowDim + fx.groupDim;
    dim = dim < 0 ? 0 : (dim > 16 ? 16 : dim);
    if (dim != s->dimShown) {
        Darken(s, dim);
    }
    if (s->bg == nullptr) {
        return;
    }
    for (u32 i = 0; i < 3; i++) {
        const s32 offset = fx.scroll[i].value >> 12;
        if (offset == s->scrollShown[i]) {
            continue;
        }
        for (const ScrollRow &row : kScrolls) {
            if (row.tween == i) {
                Bg_ScheduleSetOffset(s->bg, row.layer, row.op, offset);
            }
        }
        s->scrollShown[i] = offset;
    }
}
