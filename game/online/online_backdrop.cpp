/*
 * Puts one archive's palette and two pictures on the BG layers the caller names, then hands the
 * same archive to the colour cycle. OnlineBackdrop_Load checks each member before loading it, so
 * an absent one is skipped and the call still returns true; OnlineBackdrop_StartCycle runs apart
 * from it and reports for itself.
 */
#include "game/online/online_backdrop.h"

#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"

#include <cstdio>

namespace {

constexpr u32 kArchive = ONLINE_BACKDROP_ARCHIVE;
constexpr u32 kPalette = 3;
constexpr u32 kCyclePalette = 4;
constexpr u32 kMainTiles = 2;
constexpr u32 kMainTilemap = 5;
constexpr u32 kSubTiles = 10;
constexpr u32 kSubTilemap = 11;

} // namespace

bool OnlineBackdrop_Load(BgConfig *bg, u8 mainPictureLayer, u8 subPictureLayer, u32 heap, const char *screen)
{
    if (!Archive_Exists(kArchive)) {
        std::fprintf(stderr, "%s: archive %u is missing\n", screen, kArchive);
        return false;
    }
    if (Archive_HasMemberById(kArchive, kPalette, 8)) {
        Graphics_LoadPalette(kArchive, kPalette, GRAPHICS_PALETTE_MAIN_BG, 0, 0, heap);
        Graphics_LoadPalette(kArchive, kPalette, GRAPHICS_PALETTE_SUB_BG, 0, 0, heap);
    }
    const struct {
        u32 tiles;
        u32 tilemap;
        u8 layer;
    } pictures[] = { { kMainTiles, kMainTilemap, mainPictureLayer }, { kSubTiles, kSubTilemap, subPictureLayer } };
    for (const auto &p : pictures) {
        // Tiles and tilemap go in as a pair: a tilemap without its tiles would draw from whatever
        // the layer's character memory held.
        if (Archive_HasMemberById(kArchive, p.tiles, 8) && Archive_HasMemberById(kArchive, p.tilemap, 8)) {
            Graphics_LoadBgTiles(kArchive, p.tiles, bg, p.layer, 0, 0, 0, heap);
            Graphics_LoadBgTilemap(kArchive, p.tilemap, bg, p.layer, 0, 0, 0, heap);
        }
    }
    return true;
}

bool OnlineBackdrop_StartCycle(OnlineColourCycle *cycle, u8 mainTextLayer, u8 subTextLayer, u32 heap)
{
    return OnlineColourCycle_Start(cycle, kArchive, kCyclePalette, mainTextLayer, subTextLayer, heap);
}
