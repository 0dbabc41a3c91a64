/*
 * Draws the moving pieces of the town map as sprites: the cursor, the player, the markers, one lit
 * trail mark and a button flash on the sub screen. Init loads the resources and sets map->sprites
 * as its last step, Build creates the sprites, Update copies the map's state onto them, and
 * Transfer sends pending data to video memory. While map->sprites is null the later calls do
 * nothing, so a failed Init needs no special handling by the caller. Free releases what Init made
 * and clears the pointer.
 */
#include "fs/fs_file.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/menu_screens/town_map/town_map_args.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char *kLists[] = { "data/tmapn_chr.resdat", "data/tmapn_pal.resdat", "data/tmapn_cell.resdat",
    "data/tmapn_canm.resdat" };
constexpr const char *kHeaderList = "data/tmapn_celact.cldat";
constexpr s32 kSpriteCount = 28;
constexpr u32 kVramTransfers = 32;
// Sub screen sprites share one coordinate space with the main screen and start 192 pixels down, so
// the flash at y 108 is placed at 300.
constexpr s32 kSubTop = 192;
constexpr s16 kFlashX = 128;
constexpr s16 kFlashY = 108;
// Fixed point with 4096 as one, so the cursor animates at speed 2.0.
constexpr s32 kCursorSpeed = 2 * 4096;

// Indexes into the list loaded from kHeaderList, so the values must match the order of its
// entries. Add checks only that the index is in range and the entry has an image.
enum Header : s32 {
    HEADER_FLASH = 0,
    HEADER_CURSOR = 1,
    HEADER_PLAYER = 2,
    HEADER_TRAIL = 3,
    HEADER_MARKER = 4,
};

const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 5, 1024, 1024, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };

} // namespace

// Any sprite pointer here may be null, either because its header is absent or because Build has
// not run. Show and Place accept null for that reason; other sprite calls need a test first.
struct TownMapSprites {
    SpriteSystem *system;
    SpriteManager *manager;
    Sprite *flash;
    Sprite *cursor;
    Sprite *player;
    Sprite *trail[TOWN_MAP_MAX_MARKS];
    Sprite *markers[TOWN_MAP_MARKER_COUNT];
    // Index of the visible trail mark, or -1 for none.
    s32 shownTrail;
    // The flash state last applied, kept so that Update starts the animation once per flash and
    // not on each frame.
    bool flashShown;
};

namespace {

// Runs before anything is allocated, so a missing file needs no cleanup. The default animation
// file is required too, although Init does not pass its path to the loader.
bool ListsReadable()
{
    for (const char *path : kLists) {
        if (!FS_DataFileExists(path)) {
            return false;
        }
    }
    return FS_DataFileExists(kHeaderList) && FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH);
}

void Show(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

// Takes whole pixels and converts them to fixed point: x 128 becomes 128 * 4096 = 524288.
void Place(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        const FixedVec3 position { x * 4096, y * 4096, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

void PlaceOnBlock(Sprite *sprite, s32 blockX, s32 blockY)
{
    s32 x = 0;
    s32 y = 0;
    TownMap_BlockPixel(blockX, blockY, &x, &y);
    Place(sprite, x, y);
}

// A header the list does not have leaves its sprite out.
Sprite *Add(TownMapSprites *sprites, s32 header, s32 priority, s32 palette, s32 screen)
{
    SpriteManager *manager = sprites->manager;
    if (manager->headerList == nullptr || header >= static_cast<s32>(manager->headerList->count)
        || manager->headerList->headers[header].imageProxy == nullptr) {
        std::fprintf(stderr, "town map: sprite header %d is missing\n", header);
        return nullptr;
    }
    const SpriteHeaderTemplate t { header, 0, 0, 0, 0, priority, palette, screen };
    Sprite *sprite = SpriteSystem_AddSpriteFromHeaderList(sprites->system, manager, &t);
    if (sprite != nullptr) {
        // Sprites hold a still frame unless told otherwise; Build turns animation on for the
        // cursor and Update does so for the flash.
        Sprite_SetAutoAnimate(sprite, 0);
    }
    return sprite;
}

void AddMarkers(TownMap *map, TownMapSprites *sprites)
{
    for (u32 i = 0; i < TOWN_MAP_MARKER_COUNT; i++) {
        const TownMapMarker &marker = map->markers[i];
        Sprite *sprite = Add(sprites, HEADER_MARKER, 10, 5, SPRITE_SCREEN_MAIN);
        sprites->markers[i] = sprite;
        if (sprite == nullptr) {
            continue;
        }
        // A frame number beyond the sprite's animations is ignored, and the sprite keeps the
        // animation it started with.
        if (marker.row.frame < Sprite_GetAnimationCount(sprite)) {
            Sprite_SetAnimation(sprite, marker.row.frame);
        }
        // The row's position is shifted by a fixed offset: a row at (100, 80) puts the sprite at
        // (125, 46).
        Place(sprite, marker.row.x + 25, marker.row.y - 34);
    }
}

void AddTrail(TownMap *map, TownMapSprites *sprites)
{
    // The second test keeps i inside the trail array whatever count the map holds. Marks start
    // hidden because Update lights one at most.
    for (u32 i = 0; i < map->trail.count && i < TOWN_MAP_MAX_MARKS; i++) {
        Sprite *sprite = Add(sprites, HEADER_TRAIL, 2, 2, SPRITE_SCREEN_MAIN);
        sprites->trail[i] = sprite;
        PlaceOnBlock(sprite, map->trail.marks[i].x, map->trail.marks[i].y);
        Show(sprite, false);
    }
}

} // namespace

void TownMapSprites_Init(TownMap *map)
{
    map->sprites = nullptr;
    if (!ListsReadable()) {
        return;
    }
    auto *sprites = static_cast<TownMapSprites *>(Heap_AllocFromHead(TOWN_MAP_HEAP, sizeof(TownMapSprites)));
    if (sprites == nullptr) {
        return;
    }
    // Null sprite pointers let Update run even before Build.
    std::memset(sprites, 0, sizeof *sprites);
    // Zero would name the first trail mark as visible.
    sprites->shownTrail = -1;
    sprites->system = SpriteSystem_New(TOWN_MAP_HEAP);
    if (sprites->system == nullptr) {
        Heap_Free(sprites);
        return;
    }
    VramTransfer_Init(kVramTransfers, TOWN_MAP_HEAP);
    SpriteSystem_InitRendering(sprites->system, &kRendering, &kChars, 32);
    sprites->manager = SpriteSystem_NewManager(sprites->system);
    if (sprites->manager == nullptr) {
        // The system is reached through sprites, so the struct itself is freed last.
        SpriteSystem_Free(sprites->system);
        VramTransfer_Free();
        Heap_Free(sprites);
        return;
    }
    SpriteSystem_InitSpriteList(sprites->system, sprites->manager, kSpriteCount);
    const SpriteResourcePaths paths { { kLists[0], kLists[1], kLists[2], kLists[3], nullptr, nullptr }, kHeaderList };
    SpriteSystem_LoadResourcesFromTables(sprites->system, sprites->manager, &paths);
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(sprites->system), 0, kSubTop * 4096);
    map->sprites = sprites;
}

void TownMapSprites_Build(TownMap *map)
{
    TownMapSprites *sprites = map->sprites;
    if (sprites == nullptr) {
        return;
    }
    sprites->flash = Add(sprites, HEADER_FLASH, 0, 0, SPRITE_SCREEN_SUB);
    Place(sprites->flash, kFlashX, kFlashY + kSubTop);
    Show(sprites->flash, false);
    sprites->cursor = Add(sprites, HEADER_CURSOR, 0, 0, SPRITE_SCREEN_MAIN);
    if (sprites->cursor != nullptr) {
        Sprite_SetAnimSpeed(sprites->cursor, kCursorSpeed);
        Sprite_SetAutoAnimate(sprites->cursor, 1);
    }
    const u32 appearance = map->args->gender != 0 ? 1 : 0;
    // Gender 0 gets palette 1 with animation 0; any other value gets palette 0 with animation 1.
    sprites->player = Add(sprites, HEADER_PLAYER, 1, appearance == 0 ? 1 : 0, SPRITE_SCREEN_MAIN);
    if (sprites->player != nullptr && appearance < Sprite_GetAnimationCount(sprites->player)) {
        Sprite_SetAnimation(sprites->player, appearance);
    }
    PlaceOnBlock(sprites->cursor, map->cursorX, map->cursorY);
    PlaceOnBlock(sprites->player, map->playerX, map->playerY);
    AddMarkers(map, sprites);
    // In mode 2 the trail pointers stay null, and Update's calls to Show pass over them.
    if (map->mode != 2) {
        AddTrail(map, sprites);
    }
    // Applies the markers' hidden flags and palettes at once, before the first regular update.
    TownMapSprites_Update(map);
}

void TownMapSprites_Update(TownMap *map)
{
    TownMapSprites *sprites = map->sprites;
    if (sprites == nullptr) {
        return;
    }
    PlaceOnBlock(sprites->cursor, map->cursorX, map->cursorY);
    for (u32 i = 0; i < TOWN_MAP_MARKER_COUNT; i++) {
        if (Sprite *sprite = sprites->markers[i]) {
            Show(sprite, !map->markers[i].hidden);
            Sprite_SetExplicitPalette(sprite, map->markers[i].palette);
        }
    }
    // One recent mark lit at a time: the blink's last shown one.
    const s32 lit = map->trailTask && map->trail.shown ? static_cast<s32>(map->trail.previous) : -1;
    // Draw flags change only when the lit mark does. If previous goes from 3 to 4, mark 3 is
    // hidden and mark 4 shown; when the blink goes dark, lit is -1 and the old mark is only
    // hidden.
    if (lit != sprites->shownTrail) {
        if (sprites->shownTrail >= 0 && sprites->shownTrail < static_cast<s32>(TOWN_MAP_MAX_MARKS)) {
            Show(sprites->trail[sprites->shownTrail], false);
        }
        if (lit >= 0 && lit < static_cast<s32>(TOWN_MAP_MAX_MARKS)) {
            Show(sprites->trail[lit], true);
        }
        sprites->shownTrail = lit;
    }
    // The button's flash while its frames play.
    const bool flash = map->viewChangeToInfo != 0 && (map->viewChangeStep == 1 || map->viewChangeStep == 2);
    if (flash != sprites->flashShown && sprites->flash != nullptr) {
        Show(sprites->flash, flash);
        Sprite_SetAutoAnimate(sprites->flash, flash ? 1 : 0);
        if (flash) {
            // Animation 1 is the flash if the sprite has more than one; otherwise animation 0 has
            // to serve.
            Sprite_SetAnimation(sprites->flash, Sprite_GetAnimationCount(sprites->flash) > 1 ? 1 : 0);
        }
        sprites->flashShown = flash;
    }
    SpriteSystem_UpdateSprites(sprites->manager);
}

void TownMapSprites_Transfer(TownMap *map)
{
    if (map->sprites != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
}

void TownMapSprites_Free(TownMap *map)
{
    TownMapSprites *sprites = map->sprites;
    if (sprites == nullptr) {
        return;
    }
    // The manager is freed through its system, so it must go before the system does.
    SpriteSystem_FreeManagerFromTables(sprites->system, sprites->manager);
    SpriteSystem_Free(sprites->system);
    VramTransfer_Free();
    Heap_Free(sprites);
    map->sprites = nullptr;
}
