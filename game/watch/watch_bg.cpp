/*
 * Writes a label and a number, digit by digit, as 2 x 2-tile glyphs into a layer's tilemap buffer;
 * the caller copies it to VRAM.
 */
#include "game/watch/watch_bg.h"

#include "game/graphics/bg/bg_config.h"

namespace {

constexpr u8 kRow = 11;

void PutGlyph(BgConfig *config, u32 layer, u32 glyph, u8 column)
{
    // Four glyphs fill two sheet rows, 16 tiles. Glyph 5 gives (8 + 1) * 2 = 18, so its tiles are
    // 18, 19, 26 and 27.
    const u16 top = static_cast<u16>(((glyph / 4) * 8 + glyph % 4) * 2);
    const u16 block[4] = { top, static_cast<u16>(top + 1), static_cast<u16>(top + 8), static_cast<u16>(top + 9) };
    Bg_WriteTilemapRect(config, layer, block, column, kRow, 2, 2);
}

} // namespace

void WatchBg_DrawLabeledNumber(BgConfig *config, u32 value, u32 layer)
{
    if (Bg_GetTilemapBuffer(config, layer) == nullptr) {
        return;
    }
    const u32 shown = value > 99 ? 99 : value;
    PutGlyph(config, layer, 1, 9);
    PutGlyph(config, layer, 2, 11);
    PutGlyph(config, layer, 3, 13);
    PutGlyph(config, layer, 4 + shown / 10, 15);
    PutGlyph(config, layer, 4 + shown % 10, 17);
}
