/*
 * Puts the pictures of the two exchanged creatures and their frame on background layers, and loads
 * the cell, image and palette data that the film's sprites are made from. A sprite comes about in
 * a fixed order: the cell and animation records are loaded, the image and palette proxies are
 * filled, a header gathers pointers to them, and the sprite is added from that header. The header
 * holds pointers alone, so the resource record and both proxies must stay in place while it is
 * used. A missing archive leads to empty tiles, an untouched tilemap or null records, and the
 * caller carries on.
 */
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_kit.h"

#include "g2d_resource/g2d_records.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kFrontFace = 2;
constexpr u32 kPictureTiles = 10;
constexpr u32 kTileBytes = 32;
constexpr u32 kFrameArchive = 7;
constexpr u32 kFrameMember = 262;
constexpr u32 kFrameMemberUnflipped = 263;
constexpr u32 kFrameMapWidth = 32;
constexpr u32 kPaletteBytes = 32;
constexpr u32 kSceneArchive = 93;
constexpr u32 kMainVram = 1;

} // namespace

void TradeAnim_LoadCreaturePictureToBg(TradeAnimApp *app, u32 which, u32 layer, u32 paletteSlot, u32 wide)
{
    const BoxCreatureRecord *creature
        = which == 0 ? TradeAnim_GetSentCreature(app) : TradeAnim_GetReceivedCreature(app);
    // Background palette memory holds 16 palettes of 32 bytes, so a slot past 15 would put the
    // colours beyond it.
    if (creature == nullptr || layer >= BG_LAYER_COUNT || paletteSlot > 15) {
        return;
    }
    const u32 width = wide != 0 ? 2 * kPictureTiles : kPictureTiles;
    // A single picture is 10 x 10 tiles of 32 bytes, 3200 bytes; the wide form is 20 tiles across
    // and takes 6400.
    const u32 size = width * kPictureTiles * kTileBytes;
    void *buffer = Heap_AllocFromTail(TRADE_ANIM_HEAP_ID, size);
    if (buffer == nullptr) {
        return;
    }
    // A missing picture leaves its tiles empty rather than stale.
    std::memset(buffer, 0, size);
    CreaturePictureSpec picture {};
    Creature_MakeSpriteTemplateForFace(&picture, creature, kFrontFace, CREATURE_PICTURE_SET_STANDARD);
    // The answer is kept because it is needed twice: without the archive the zeroed tiles are
    // still uploaded, but the palette slot keeps its old colours.
    const bool readable = Archive_Exists(picture.archive);
    if (readable) {
        // The buffer loader takes one frame in sprite order; both frames
        // side by side come as plain tile rows.
        if (wide != 0) {
            Graphics_LoadCreaturePictureChars(picture.archive, picture.characterMember, TRADE_ANIM_HEAP_ID, 0, 0,
                static_cast<s32>(width), static_cast<s32>(kPictureTiles), buffer, picture.personality, true,
                CREATURE_PICTURE_SPOT_MODE_SPOTS, picture.spotSpecies);
        } else {
            const PictureRect rect { 0, 0, static_cast<s32>(width), static_cast<s32>(kPictureTiles) };
            Graphics_LoadCreaturePictureRectToBuffer(picture.archive, picture.characterMember, TRADE_ANIM_HEAP_ID,
                &rect, buffer, picture.personality, false, CREATURE_PICTURE_SPOT_MODE_SPOTS, picture.spotSpecies);
        }
    }
    Bg_LoadTiles(TradeAnim_GetBgConfig(app), layer, buffer, size, 0);
    Heap_Free(buffer);
    if (readable) {
        // Layers 0 to 3 belong to the main screen and 4 to 7 to the sub screen. The palette offset
        // is in bytes: slot 3 starts at 96.
        const u32 target = layer < 4 ? GRAPHICS_PALETTE_MAIN_BG : GRAPHICS_PALETTE_SUB_BG;
        Graphics_LoadPalette(picture.archive, picture.paletteMember, target, paletteSlot * kPaletteBytes,
            kPaletteBytes, TRADE_ANIM_HEAP_ID);
    }
}

void TradeAnim_LoadPictureFrameTilemap(TradeAnimApp *app, u32 which, u32 layer, u32 palette, u32 x, u32 y)
{
    // The position is narrowed to 8 bits further down, where an x of 256 would wrap to column 0;
    // such values are turned away here.
    if (!Archive_Exists(kFrameArchive) || palette > 15 || x > 0xFF || y > 0xFF) {
        return;
    }
    const u32 member = which == 1 && TradeAnim_GetFlipClear(app) != 0 ? kFrameMemberUnflipped : kFrameMember;
    ScreenBlock *screen = nullptr;
    void *file = Graphics_GetScreenData(kFrameArchive, member, 0, &screen, TRADE_ANIM_HEAP_ID);
    if (file == nullptr) {
        return;
    }
    // The rectangle is read from a 32 x 32 map: a shorter one draws nothing.
    if (screen != nullptr && screen->size >= kFrameMapWidth * kFrameMapWidth * sizeof(u16)) {
        BgConfig *bg = TradeAnim_GetBgConfig(app);
        const auto cx = static_cast<u8>(x);
        const auto cy = static_cast<u8>(y);
        // Each map entry carries its own palette number, so the palette is set after the copy; in
        // the other order the copy would put the file's numbers back.
        Bg_CopyTilemapRect(bg, layer, cx, cy, kPictureTiles, kPictureTiles, screen->entries, 0, 0, kFrameMapWidth,
            kFrameMapWidth);
        Bg_SetTilemapRectPalette(bg, layer, cx, cy, kPictureTiles, kPictureTiles, static_cast<u8>(palette));
    }
    Heap_Free(file);
}

// Clears the record before anything can fail, so a missing archive leaves one that
// TradeSpriteRes_Free accepts. Both files are on the scene heap and belong to the record until
// that call.
void TradeSpriteRes_LoadCells(TradeSpriteRes *res, u32 archive, u32 cellMember, u32 animMember)
{
    *res = {};
    if (!Archive_Exists(archive)) {
        return;
    }
    res->cellFile = Graphics_GetCellBank(archive, cellMember, 1, &res->cells, TRADE_ANIM_SCENE_HEAP_ID);
    res->animFile = Graphics_GetCellAnimBank(archive, animMember, 1, &res->anims, TRADE_ANIM_SCENE_HEAP_ID);
    // A record pointer is kept only together with its file, so callers can test cells and anims
    // alone.
    if (res->cellFile == nullptr) {
        res->cells = nullptr;
    }
    if (res->animFile == nullptr) {
        res->anims = nullptr;
    }
}

// False can come back with one or both cell files already held, for instance when only the image
// load fails, so the record needs TradeSpriteRes_Free after a failure too. The proxies are
// initialised before the first test and are therefore in a defined state on each return.
bool TradeSpriteRes_LoadBall(TradeSpriteRes *res, ImageProxy *image, PaletteProxy *palette)
{
    TradeSpriteRes_LoadCells(res, kSceneArchive, 7, 8);
    ImageProxy_Init(image);
    PaletteProxy_Init(palette);
    if (res->cells == nullptr || res->anims == nullptr || !Archive_Exists(kSceneArchive)) {
        return false;
    }
    if (Graphics_LoadObjImageToProxy(kSceneArchive, 9, 1, GRAPHICS_IMAGE_LOADER_1D, 0, kMainVram, 0,
            TRADE_ANIM_HEAP_ID, image)
        == 0) {
        return false;
    }
    Graphics_LoadPaletteToProxy(kSceneArchive, 10, kMainVram, 0, TRADE_ANIM_HEAP_ID, palette);
    return true;
}

// The record is cleared at the end, which makes a second call harmless.
void TradeSpriteRes_Free(TradeSpriteRes *res)
{
    if (res->cellFile != nullptr) {
        Heap_Free(res->cellFile);
    }
    if (res->animFile != nullptr) {
        Heap_Free(res->animFile);
    }
    *res = {};
}

void TradeSpriteRes_MakeHeader(SpriteResourceHeader *header, const TradeSpriteRes *res, ImageProxy *image,
    PaletteProxy *palette, u32 priority)
{
    *header = {};
    header->imageProxy = image;
    header->paletteProxy = palette;
    header->cellBank = res->cells;
    header->cellAnimBank = res->anims;
    header->bgPriority = static_cast<u8>(priority);
}

Sprite *TradeAnim_AddSprite(TradeAnimApp *app, const SpriteResourceHeader *header, s32 x, s32 y, s32 priority,
    s32 vramType)
{
    if (app->sprites == nullptr || header == nullptr) {
        return nullptr;
    }
    // Positions come in as whole pixels and are stored as 20.12 fixed point: x = 128 becomes
    // 524288. The animation speed of 4096 set below is 1.0 in the same form.
    const SpriteSimpleTemplate sprite { app->sprites, header, { x * 4096, y * 4096, 0 }, priority, vramType,
        TRADE_ANIM_HEAP_ID };
    Sprite *made = Sprite_AddSimple(&sprite);
    if (made != nullptr) {
        Sprite_SetAutoAnimate(made, 1);
        Sprite_SetAnimSpeed(made, 4096);
    }
    return made;
}

// Makes two sprites in the same column, ten lines apart, and hides both; they appear once a caller
// sets their draw flag. Either pointer can come back null.
void TradeAnim_AddRingSprites(TradeAnimApp *app, const SpriteResourceHeader *header, Sprite **lower, Sprite **upper)
{
    *lower = TradeAnim_AddSprite(app, header, 128, 100, 0, kMainVram);
    *upper = TradeAnim_AddSprite(app, header, 128, 90, 0, kMainVram);
    for (Sprite *sprite : { *lower, *upper }) {
        if (sprite != nullptr) {
            Sprite_SetDrawFlag(sprite, 0);
        }
    }
    if (*upper != nullptr) {
        Sprite_SetOamPriority(*upper, 1);
    }
}
