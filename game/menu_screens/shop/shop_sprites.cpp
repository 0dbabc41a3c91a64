// The shop's four sprites in a sprite set of its own over the map: the
// resources from the shop's resource lists, the sprites from its header
// list (header 0 the arrows, 1 the list cursor, 2 the item icon). Missing
// or short list files leave the sprites out (logged); the shop runs on.
#include "game/menu_screens/shop/shop_display.h"

#include "fs/fs_file.h"
#include "game/data/items/item_data.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/menu_screens/shop/shop.h"
#include "game/menu_screens/shop/shop_rules.h"
#include "game/system/files/archive.h"
#include "game/system/files/file_load.h"
#include "game/system/memory/heap.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = SHOP_HEAP;
// The index into this array is also the resource kind handed to LoadRow and the slot in the sprite
// set's counts, so the order must stay characters, palettes, cells, cell animations.
constexpr const char *kLists[4] = { "data/shop_chr.resdat", "data/shop_pal.resdat", "data/shop_cell.resdat",
    "data/shop_canm.resdat" };
constexpr const char *kHeaderList = "data/shop_h.cldat";
// A header row is eight 32-bit words. Add takes words 0 to 3 as resource ids, word 6 as the
// transfer setting and word 7 as the background priority.
constexpr u32 kHeaderRowWords = 8;
constexpr s32 kListEnd = -2;
// One whole unit in fixed point with 12 fraction bits: a pixel when positions are scaled, a frame
// when the arrows' animation is advanced.
constexpr s32 kStep = 4096;

enum Header : u32 {
    HEADER_ARROWS = 0,
    HEADER_CURSOR = 1,
    HEADER_ICON = 2,
    HEADER_COUNT = 3,
};

struct Place {
    s16 x;
    s16 y;
};
constexpr Place kUpArrow { 177, 8 };
constexpr Place kDownArrow { 177, 132 };
constexpr Place kUpArrowQuantity { 162, 108 };
constexpr Place kDownArrowQuantity { 162, 132 };
constexpr Place kCursor { 172, 24 };
constexpr Place kIcon { 22, 172 };

// Runs before anything is loaded, so a missing list leaves nothing to undo. It tests that the
// files exist, not what they hold.
bool ListsReadable()
{
    for (const char *path : kLists) {
        if (!FS_DataFileExists(path)) {
            std::fprintf(stderr, "shop: sprite list %s is missing\n", path);
            return false;
        }
    }
    if (!FS_DataFileExists(kHeaderList)) {
        std::fprintf(stderr, "shop: sprite list %s is missing\n", kHeaderList);
        return false;
    }
    return true;
}

void LoadRow(SpriteSet *set, u32 kind, const SpriteResourceTableRow &row)
{
    // The negative tests come before the casts, and the archive is known to exist before its
    // members are counted. A bad row is logged and skipped while the other rows still load.
    if (row.archive < 0 || row.member < 0 || !Archive_Exists(static_cast<u32>(row.archive))
        || static_cast<u32>(row.member) >= Archive_GetMemberCountById(static_cast<u32>(row.archive))) {
        std::fprintf(stderr, "shop: sprite resource %d/%d is missing\n", row.archive, row.member);
        return;
    }
    const u32 archive = static_cast<u32>(row.archive);
    const u32 member = static_cast<u32>(row.member);
    const u32 vram = row.vramType == 2 ? 2 : 1;
    switch (kind) {
    case SPRITE_RESOURCE_CHARS:
        SpriteSet_LoadChars(set, archive, member, row.compressed, vram, row.id);
        break;
    case SPRITE_RESOURCE_PALETTE:
        // A palette count outside 1 to 16 is replaced by 1.
        SpriteSet_LoadPalette(set, archive, member, row.compressed,
            row.paletteCount > 0 && row.paletteCount <= 16 ? static_cast<u32>(row.paletteCount) : 1, vram, row.id);
        break;
    case SPRITE_RESOURCE_CELL_BANK:
        SpriteSet_LoadCellBank(set, archive, member, row.compressed, row.id);
        break;
    default:
        SpriteSet_LoadCellAnimBank(set, archive, member, row.compressed, row.id);
        break;
    }
}

// Builds a sprite from one header row, whose first four words name resources already loaded into
// the set. The position goes in as whole pixels here, while Move has to scale it.
Sprite *Add(ShopWork *work, const s32 *header, Place place, u16 animation)
{
    SpriteSetTemplate t {};
    t.x = place.x;
    t.y = place.y;
    t.animation = animation;
    t.vramType = 1;
    for (u32 i = 0; i < 4; i++) {
        t.resourceIds[i] = header[i];
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    t.vramTransfer = static_cast<u32>(header[6]);
    // Keeps the low two bits, so the priority stays within 0 to 3; a word of 5 would give 1.
    t.bgPriority = static_cast<u32>(header[7]) & 3;
    return SpriteSet_AddSprite(&work->sprites, &t);
}

// Accepts a null sprite, as Show does, so callers need no test for a sprite that could not be
// added.
void Move(Sprite *sprite, Place place)
{
    if (sprite != nullptr) {
        const FixedVec3 position { place.x * kStep, place.y * kStep, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

void Show(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

} // namespace

// Does nothing without a background config or when the sprites already exist. The lists are read
// into temporary tables, which are freed again on both the failing and the successful path.
void ShopSprites_Create(ShopWork *work)
{
    if (work->config == nullptr || work->spritesMade || !ListsReadable()) {
        return;
    }
    SpriteResourceTable tables[4] {};
    SpriteSetCounts counts {};
    for (u32 kind = 0; kind < 4; kind++) {
        void *file = File_LoadByPath(kHeap, kLists[kind]);
        if (file != nullptr) {
            SpriteResourceTable_Load(file, Heap_GetBlockSize(file), &tables[kind], kHeap);
            Heap_Free(file);
        }
        const s32 count = SpriteResourceTable_GetCount(&tables[kind]);
        // The slot is a single byte, so a count outside 1 to 254 becomes 1 instead of being cut by
        // the cast; 300 would otherwise turn into 44.
        counts.counts[kind] = static_cast<u8>(count > 0 && count < 255 ? count : 1);
    }
    s32 headers[HEADER_COUNT][kHeaderRowWords];
    u32 headerCount = 0;
    if (void *file = File_LoadByPath(kHeap, kHeaderList); file != nullptr) {
        const u32 rows = Heap_GetBlockSize(file) / (kHeaderRowWords * 4);
        const auto *words = static_cast<const s32 *>(file);
        // The row count is tested before the end marker is read, which keeps that read inside the
        // file. Rows beyond the three needed are ignored.
        while (headerCount < rows && headerCount < HEADER_COUNT && words[headerCount * kHeaderRowWords] != kListEnd) {
            // Copied out because the file is freed before the sprites are made.
            std::memcpy(headers[headerCount], words + headerCount * kHeaderRowWords, sizeof headers[0]);
            headerCount++;
        }
        Heap_Free(file);
    }
    // The set is only initialised once all three headers were read. On failure spritesMade stays
    // false, which turns the later calls into no-ops.
    if (headerCount < HEADER_COUNT || !SpriteSet_Init(&work->sprites, &counts, 4, kHeap)) {
        std::fprintf(stderr, "shop: the sprites' headers are missing\n");
        for (SpriteResourceTable &table : tables) {
            SpriteResourceTable_Free(&table);
        }
        return;
    }
    // Has to be set before ShopSprites_FollowList is called below, as that returns at once without
    // it.
    work->spritesMade = true;
    for (u32 kind = 0; kind < 4; kind++) {
        // Resources go into the set before any sprite is added, because the sprite templates refer
        // to them by id.
        for (s32 n = 0; n < SpriteResourceTable_GetCount(&tables[kind]); n++) {
            LoadRow(&work->sprites, kind, tables[kind].rows[n]);
        }
        SpriteResourceTable_Free(&tables[kind]);
    }
    // Both arrows share one header row and differ only in place and animation number.
    work->upArrow = Add(work, headers[HEADER_ARROWS], kUpArrow, 0);
    work->downArrow = Add(work, headers[HEADER_ARROWS], kDownArrow, 1);
    work->cursorSprite = Add(work, headers[HEADER_CURSOR], kCursor, 0);
    work->icon = Add(work, headers[HEADER_ICON], kIcon, 0);
    // Keeps the ids of the icon's characters and palette, so that ShopSprites_FollowList can find
    // these resources and replace their contents for another item.
    work->iconChars = headers[HEADER_ICON][0];
    work->iconPalette = headers[HEADER_ICON][1];
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    ShopSprites_FollowList(work);
}

void ShopSprites_Free(ShopWork *work)
{
    if (!work->spritesMade) {
        return;
    }
    SpriteSet_Free(&work->sprites);
    work->spritesMade = false;
    // ShopSprites_Shown reads these pointers without testing spritesMade, so they must not outlive
    // the set.
    work->upArrow = nullptr;
    work->downArrow = nullptr;
    work->cursorSprite = nullptr;
    work->icon = nullptr;
}

// Brings the sprites in line with scroll and cursor, and also undoes ShopSprites_StartQuantity,
// ShopSprites_Choose and ShopSprites_Hide: the arrows return to the list, the cursor gets palette
// 0 again and the draw flags are set anew.
void ShopSprites_FollowList(ShopWork *work)
{
    if (!work->spritesMade) {
        return;
    }
    Move(work->upArrow, kUpArrow);
    Move(work->downArrow, kDownArrow);
    Show(work->upArrow, work->scroll > 0);
    // The extra entry is the closing row. With 7 wares there are 8 entries, so the arrow shows at
    // scroll 0 and goes at scroll 1.
    Show(work->downArrow, Shop_ShowsDownArrow(work->count + 1, work->scroll));
    // Rows are 16 pixels apart and the cursor counts from the top visible row, so cursor 3 sits at
    // 24 + 48 = 72.
    Move(work->cursorSprite, { kCursor.x, static_cast<s16>(kCursor.y + 16 * work->cursor) });
    Show(work->cursorSprite, true);
    if (work->cursorSprite != nullptr) {
        Sprite_SetExplicitPalette(work->cursorSprite, 0);
    }
    // The icon: item kinds load the highlighted item's, goods and seals none.
    const u32 index = work->scroll + work->cursor;
    const bool items = work->kind == SHOP_KIND_ITEMS || work->kind == SHOP_KIND_EXCHANGE;
    // On the closing row the index equals the count, so wares is not read and the icon is hidden
    // below.
    const u16 id = index < work->count ? work->wares[index] : 0;
    const bool iconShown = items && index < work->count && id < ITEM_COUNT && Archive_Exists(ITEM_ICON_ARCHIVE);
    // The graphics are only loaded when the highlighted item differs from the last one loaded;
    // otherwise just the draw flag changes.
    if (iconShown && id != work->iconItem) {
        const u32 chars = ItemTable_GetValue(id, ITEM_TABLE_ICON_MEMBER);
        const u32 palette = ItemTable_GetValue(id, ITEM_TABLE_ICON_PALETTE_MEMBER);
        const u32 members = Archive_GetMemberCountById(ITEM_ICON_ARCHIVE);
        SpriteResource *charRes = SpriteResource_FindById(work->sprites.collections[SPRITE_RESOURCE_CHARS],
            work->iconChars);
        SpriteResource *paletteRes = SpriteResource_FindById(work->sprites.collections[SPRITE_RESOURCE_PALETTE],
            work->iconPalette);
        // The new characters replace the old ones under the same resource id, and are sent to
        // video memory again only if the replacement worked. The palette below follows the same
        // pattern on its own.
        if (charRes != nullptr && chars < members
            && SpriteResource_ReplaceChars(work->sprites.collections[SPRITE_RESOURCE_CHARS], charRes,
                ITEM_ICON_ARCHIVE, chars, 0, kHeap)) {
            SpriteResource_RetransferChars(charRes);
        }
        if (paletteRes != nullptr && palette < members
            && SpriteResource_ReplacePalette(work->sprites.collections[SPRITE_RESOURCE_PALETTE], paletteRes,
                ITEM_ICON_ARCHIVE, palette, 0, kHeap)) {
            SpriteResource_RetransferPalette(paletteRes);
        }
        // Set even when a replacement failed, so the same item is not tried again on the next
        // call.
        work->iconItem = id;
    }
    Show(work->icon, iconShown);
}

// Both arrows show whatever the scroll is, since they now belong to the quantity. They stay there
// until ShopSprites_FollowList moves them back.
void ShopSprites_StartQuantity(ShopWork *work)
{
    if (!work->spritesMade) {
        return;
    }
    Move(work->upArrow, kUpArrowQuantity);
    Move(work->downArrow, kDownArrowQuantity);
    Show(work->upArrow, true);
    Show(work->downArrow, true);
}

// The cursor stays visible in palette 1 to mark the chosen row, while the arrows go.
void ShopSprites_Choose(ShopWork *work)
{
    if (!work->spritesMade) {
        return;
    }
    Show(work->upArrow, false);
    Show(work->downArrow, false);
    if (work->cursorSprite != nullptr) {
        Sprite_SetExplicitPalette(work->cursorSprite, 1);
    }
}

// Only clears the draw flags; the sprites and their resources stay loaded until ShopSprites_Free.
void ShopSprites_Hide(ShopWork *work)
{
    if (!work->spritesMade) {
        return;
    }
    for (Sprite *sprite : { work->upArrow, work->downArrow, work->cursorSprite, work->icon }) {
        Show(sprite, false);
    }
}

void ShopSprites_Update(ShopWork *work, bool animateArrows)
{
    if (!work->spritesMade) {
        return;
    }
    if (animateArrows) {
        for (Sprite *arrow : { work->upArrow, work->downArrow }) {
            if (arrow != nullptr) {
                Sprite_UpdateAnimation(arrow, kStep);
            }
        }
    }
    // Runs even when the arrows are held still; animateArrows only governs their animation.
    SpriteList_Update(work->sprites.spriteList);
}

bool ShopSprites_Shown(const ShopWork *work, ShopSprite which)
{
    // The order here has to match the values of ShopSprite, which index it. A value of 4 or more
    // answers false.
    const Sprite *sprites[] = { work->upArrow, work->downArrow, work->cursorSprite, work->icon };
    const Sprite *sprite = which < 4 ? sprites[which] : nullptr;
    return sprite != nullptr && Sprite_GetDrawFlag(sprite) != 0;
}
