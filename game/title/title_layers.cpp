/*
 * Sets up the three background layers of the title screens and fills them from archive members.
 * The config comes first, with its layers blank and hidden. A load then reads a row's files to the
 * heap, writes them to video memory if all that were named could be read, and frees them again.
 * Whether a layer is shown afterwards therefore tells whether its row loaded.
 */
#include "game/title/title_layers.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstdio>

namespace {

// 16 colours of 2 bytes.
constexpr u32 kPaletteRowBytes = 32;
// 32 x 32 map entries of 2 bytes: 1024 * 2 = 2048.
constexpr u32 kTilemapBytes = 0x800;

const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, GX_VRAM_C, 0, 0, 0, 0, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
const u8 kLayers[] = { TITLE_LAYER_MAIN_TEXT, TITLE_LAYER_MAIN_PICTURE, TITLE_LAYER_SUB_PICTURE };

// The two main layers get different bases so that text and picture do not overwrite each other.
// The sub layer belongs to the other screen's engine and can reuse the picture's bases.
BgTemplate LayerTemplate(u8 layer)
{
    BgTemplate t {};
    t.bufferSize = kTilemapBytes;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    bool text = layer == TITLE_LAYER_MAIN_TEXT;
    t.screenBase = text ? 0 : 1;
    t.charBase = text ? 6 : 1;
    t.priority = text ? 0 : 1;
    return t;
}

// Pairs the block to free with the typed pointer used to read it. The record starts zeroed, so a
// null file means not named or not read, and it can be freed after a read that stopped halfway.
struct LayerFiles {
    void *tilesFile;
    CharacterData *tiles;
    void *tilemapFile;
    ScreenBlock *tilemap;
    void *paletteFile;
    PaletteBlock *palette;
};

void Report(const char *screen, const TitleLayerMembers &row, u16 member, const char *kind)
{
    std::printf("%s: archive %u member %u is no usable %s; layer %u stays empty\n", screen, row.archiveId, member,
        kind, row.layer);
}

// Each named member must unpack; false after the report of the first that
// does not.
bool ReadLayer(const TitleLayerMembers &row, u32 heapId, const char *screen, LayerFiles *files)
{
    if (row.tiles != TITLE_LAYER_NO_MEMBER) {
        files->tilesFile = Graphics_GetCharData(row.archiveId, row.tiles, 0, &files->tiles, heapId);
        if (files->tilesFile == nullptr) {
            Report(screen, row, row.tiles, "character file");
            return false;
        }
    }
    if (row.tilemap != TITLE_LAYER_NO_MEMBER) {
        files->tilemapFile = Graphics_GetScreenData(row.archiveId, row.tilemap, 0, &files->tilemap, heapId);
        if (files->tilemapFile == nullptr) {
            Report(screen, row, row.tilemap, "screen file");
            return false;
        }
    }
    if (row.palette != TITLE_LAYER_NO_MEMBER) {
        files->paletteFile = Graphics_GetPaletteData(row.archiveId, row.palette, &files->palette, heapId);
        if (files->paletteFile == nullptr) {
            Report(screen, row, row.palette, "palette file");
            return false;
        }
    }
    return true;
}

void FreeLayerFiles(LayerFiles *files)
{
    for (void *file : { files->tilesFile, files->tilemapFile, files->paletteFile }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
}

void WriteLayer(BgConfig *config, const TitleLayerMembers &row, const LayerFiles &files)
{
    if (files.tiles != nullptr) {
        Bg_LoadTiles(config, row.layer, files.tiles->data, files.tiles->size, 0);
    }
    if (files.tilemap != nullptr) {
        u32 size = files.tilemap->size;
        // A layer with a buffer gets its map through it, so that a later copy of the buffer does
        // not bring the old map back.
        if (Bg_GetTilemapBuffer(config, row.layer) != nullptr) {
            Bg_LoadTilemapBuffer(config, row.layer, files.tilemap->entries, size);
            Bg_CopyTilemapToVram(config, row.layer);
        } else {
            Bg_LoadTilemapToVram(config, row.layer, files.tilemap->entries, size, 0);
        }
    }
    if (files.palette != nullptr) {
        // The inner minimum keeps the unsigned subtraction from wrapping: row 8 gives offset 256
        // and room for 256 bytes, while row 16 or more gives room for none.
        u32 offset = row.paletteRow * kPaletteRowBytes;
        // The layer's palette holds 16 rows of 16 colours.
        u32 size = std::min<u32>(files.palette->size, 16 * kPaletteRowBytes - std::min<u32>(offset, 16 * kPaletteRowBytes));
        Bg_LoadPalette(row.layer, files.palette->colors, size, offset);
    }
}

} // namespace

BgConfig *TitleLayers_NewConfig(u32 heapId)
{
    Display_SetVramBanks(&kBanks);
    BgConfig *config = Bg_NewConfig(heapId);
    if (config == nullptr) {
        return nullptr;
    }
    Bg_SetGraphicsModes(&kModes);
    for (u8 layer : kLayers) {
        const BgTemplate t = LayerTemplate(layer);
        Bg_InitLayer(config, layer, &t, BG_TYPE_TEXT);
        // The blank map reaches video memory before the layer can be shown, so no leftovers
        // appear.
        Bg_ClearTilemap(config, layer);
        Bg_CopyTilemapToVram(config, layer);
        Bg_ToggleLayer(layer, 0);
    }
    return config;
}

void TitleLayers_FreeConfig(BgConfig *config)
{
    if (config == nullptr) {
        return;
    }
    for (u8 layer : kLayers) {
        Bg_ToggleLayer(layer, 0);
        // The tilemap buffers are reached through the config, so they go before it.
        Bg_FreeTilemapBuffer(config, layer);
    }
    Heap_Free(config);
}

u32 TitleLayers_Load(BgConfig *config, const TitleLayerMembers *rows, u32 count, u32 heapId, const char *screen)
{
    u32 loaded = 0;
    // A row that fails does not stop the rows after it.
    for (u32 i = 0; i < count; i++) {
        const TitleLayerMembers &row = rows[i];
        LayerFiles files {};
        bool whole = ReadLayer(row, heapId, screen, &files);
        if (whole) {
            WriteLayer(config, row, files);
            loaded++;
        }
        // On failure this also hides a picture the layer showed before.
        Bg_ToggleLayer(row.layer, whole ? 1 : 0);
        FreeLayerFiles(&files);
    }
    return loaded;
}
