// The party menu's sprites from its resource lists: the cursor and the
// switch cursor, the confirm and cancel buttons, and per panel the ball,
// the creature's icon (its characters from the icon archive, moving by its
// HP), the status, held-item and capsule marks, and the lower screen's
// press effect. Each frame they follow the menu's state. Missing or short
// list files, or a header list without a sprite's header, leave those
// sprites out (logged); the menu runs on without them.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "fs/fs_file.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/items/item.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"

#include <cstdio>
#include <cstring>

namespace {

// The order is fixed: PartyMenu_InitSprites passes these by index as characters, palettes, cells
// and cell animations.
constexpr const char *kLists[] = { "data/plist_chr.resdat", "data/plist_pal.resdat", "data/plist_cell.resdat",
    "data/plist_canm.resdat" };
constexpr const char *kHeaderList = "data/plist_h.cldat";
// Two cursors, two buttons and the press effect make 5; ball, icon, status, item and capsule for
// six slots add 30. A new sprite needs this raised.
constexpr s32 kSpriteCount = 35;
constexpr u32 kVramTransfers = 16;

// Values are positions in the header list. The icons take 4 to 9, one per slot, so that each can
// hold its own image; the cursors, the buttons, and the item and capsule marks share a header and
// differ by animation.
enum Header : s32 {
    HEADER_BALL = 0,
    HEADER_CURSOR = 1,
    HEADER_BUTTON = 2,
    HEADER_STATUS = 3,
    HEADER_FIRST_ICON = 4,
    HEADER_MARK = 10,
    HEADER_PRESS = 11,
};

constexpr u32 kMailAnimation = 1;
constexpr u32 kCapsuleAnimation = 2;
constexpr s16 kCapsuleStep = 8;
// Tile column and row of each slot's button on the lower screen; UpdatePress turns them into
// pixels.
constexpr u8 kButtonTiles[PARTY_MENU_SLOTS][2] = { { 1, 3 }, { 26, 3 }, { 1, 10 }, { 26, 10 }, { 1, 17 }, { 26, 17 } };

const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 32, 0x8000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };

// Goes through all files even after a failure, so that the log names each missing one.
bool ListsReadable()
{
    bool readable = true;
    for (const char *path : kLists) {
        if (!FS_DataFileExists(path)) {
            std::fprintf(stderr, "party menu: sprite list %s is missing\n", path);
            readable = false;
        }
    }
    if (!FS_DataFileExists(kHeaderList)) {
        std::fprintf(stderr, "party menu: sprite list %s is missing\n", kHeaderList);
        readable = false;
    }
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        std::fprintf(stderr, "party menu: %s is missing\n", SPRITE_DEFAULT_ANIM_PATH);
        readable = false;
    }
    return readable;
}

// Gives null when the header is absent or the sprite can't be made. Callers store that null, and
// Show, Place and Animate skip it, so one absent sprite does not stop the rest.
Sprite *Add(PartyMenuSprites *sprites, s32 header, s16 x, s16 y, u16 animation, s32 priority, s32 palette,
    s32 screen)
{
    SpriteManager *manager = sprites->manager;
    if (manager->headerList == nullptr || header >= static_cast<s32>(manager->headerList->count)
        || manager->headerList->headers[header].imageProxy == nullptr) {
        std::fprintf(stderr, "party menu: sprite header %d is missing\n", header);
        return nullptr;
    }
    const SpriteHeaderTemplate t { header, x, y, 0, animation, priority, palette, screen };
    Sprite *sprite = SpriteSystem_AddSpriteFromHeaderList(sprites->system, manager, &t);
    if (sprite != nullptr) {
        // Automatic animation is off; frames move on only where this code calls
        // Sprite_UpdateAnimation.
        Sprite_SetAutoAnimate(sprite, 0);
    }
    return sprite;
}

// The character resource an icon header draws from: the one whose image
// its header holds.
s32 IconCharId(PartyMenuSprites *sprites, u32 slot)
{
    SpriteManager *manager = sprites->manager;
    const s32 header = HEADER_FIRST_ICON + static_cast<s32>(slot);
    const SpriteResourceList *list = manager->lists[SPRITE_RESOURCE_CHARS];
    if (manager->headerList == nullptr || header >= static_cast<s32>(manager->headerList->count) || list == nullptr) {
        return -1;
    }
    // Images are matched by address, so the header and the resource must point to the same proxy.
    // The returned id tells SpriteSystem_ReplaceChars which characters to overwrite.
    const ImageProxy *image = manager->headerList->headers[header].imageProxy;
    for (u32 i = 0; i < list->capacity; ++i) {
        // The list is walked to its capacity, as unused slots can lie between used ones.
        if (list->slots[i] != nullptr && SpriteResource_GetImageProxy(list->slots[i]) == image) {
            return SpriteResource_GetId(list->slots[i]);
        }
    }
    return -1;
}

// The creature's icon image into the slot's icon characters; false when
// the icon member is missing or short (the old image stays).
bool LoadIcon(PartyMenuSprites *sprites, const PartyMenuPanel &panel, u32 slot)
{
    const u32 member = CreatureIcon_GetMemberIndex(panel.species, panel.egg, panel.form);
    // The archive is tested before its member count, and the count before the size, so each query
    // is made only for something that exists.
    if (!Archive_Exists(CREATURE_ICON_ARCHIVE) || member >= Archive_GetMemberCountById(CREATURE_ICON_ARCHIVE)
        || Archive_GetMemberSizeById(CREATURE_ICON_ARCHIVE, member) < 16) {
        std::fprintf(stderr, "party menu: icon member %u is missing or short\n", member);
        return false;
    }
    const s32 id = IconCharId(sprites, slot);
    if (id < 0) {
        std::fprintf(stderr, "party menu: icon %u has no characters of its own\n", slot);
        return false;
    }
    u8 first = 0;
    Archive_ReadMemberPartById(&first, CREATURE_ICON_ARCHIVE, member, 0, 1);
    // The member's first byte decides the flag passed on: 1 for 0x10, otherwise 0. The size test
    // above makes sure that byte is there.
    SpriteSystem_ReplaceChars(sprites->system, sprites->manager, CREATURE_ICON_ARCHIVE, member, first == 0x10 ? 1 : 0,
        id);
    return true;
}

// Packs what decides the icon's image into one number: species in the low bits, egg in bit 15,
// form from bit 16. Species 25 as an egg in form 2 gives 0x28019. UpdateIcon uses 0 for an empty
// slot.
u32 IconKey(const PartyMenuPanel &panel)
{
    return panel.species | (panel.egg != 0 ? 1u << 15 : 0) | static_cast<u32>(panel.form) << 16;
}

void SetIconPalette(PartyMenuSprites *sprites, const PartyMenuPanel &panel, u32 slot)
{
    if (sprites->icons[slot] != nullptr && panel.present != 0) {
        const u32 palette = CreatureIcon_GetPaletteIndex(panel.species, panel.form, panel.egg);
        // Icon palettes start at 3, so index 2 selects palette 5; an index past the count falls
        // back to 3.
        Sprite_SetExplicitPalette(sprites->icons[slot], 3 + (palette < CREATURE_ICON_PALETTE_COUNT ? palette : 0));
    }
}

void Show(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

void Place(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        // Positions are fixed point with 12 fraction bits, so one pixel is 4096.
        const FixedVec3 position { x * 4096, y * 4096, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

// A number past the sprite's animations is ignored and the current one stays. The if-changed
// setter suits callers that pass the same animation each frame.
void Animate(Sprite *sprite, u32 animation)
{
    if (sprite != nullptr && animation < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimationIfChanged(sprite, animation);
    }
}

// The cursor's look for a panel: the first panel's shape is its own.
u32 CursorShape(const PartyMenu *menu, u32 slot)
{
    // With a nonzero layout the second panel has the first panel's shape too.
    return slot == 0 || (slot == 1 && menu->layout != 0) ? 1 : 0;
}

// Loads the slot's image only when its key changes, then runs the animation and places the icon.
void UpdateIcon(PartyMenu *menu, PartyMenuSprites *sprites, u32 slot)
{
    const PartyMenuPanel &panel = menu->panels[slot];
    Sprite *icon = sprites->icons[slot];
    if (icon == nullptr) {
        return;
    }
    // A switch or a change of form brings another creature into the slot.
    const u32 key = panel.present != 0 ? IconKey(panel) : 0;
    if (key != sprites->iconKeys[slot]) {
        // The key is stored even when loading fails, so a bad member is tried and logged once, not
        // each frame; the icon stays hidden until the key changes or PartyMenu_ReloadIcon
        // succeeds.
        sprites->iconKeys[slot] = key;
        sprites->iconLoaded[slot] = key != 0 && LoadIcon(sprites, panel, slot);
        SetIconPalette(sprites, panel, slot);
    }
    const bool shown = panel.present != 0 && sprites->iconLoaded[slot];
    Show(icon, shown);
    if (!shown) {
        return;
    }
    // A new sequence starts from its beginning, an unchanged nonzero one advances by one frame,
    // and an unchanged 0 stands still.
    if (panel.iconSequence != sprites->iconSequences[slot]) {
        sprites->iconSequences[slot] = panel.iconSequence;
        if (panel.iconSequence < Sprite_GetAnimationCount(icon)) {
            Sprite_SetAnimation(icon, panel.iconSequence);
        }
        Sprite_RestartAnimation(icon);
    } else if (panel.iconSequence != 0) {
        Sprite_UpdateAnimation(icon, 4096);
    }
    s32 y = panel.iconY;
    // The chosen creature hops while its icon moves.
    if (slot == menu->cursor && panel.iconSequence != 0 && panel.iconSequence != 5) {
        y += Sprite_GetAnimFrame(icon) == 0 ? -3 : 1;
    }
    Place(icon, panel.iconX + panel.slide, y);
}

// Brings one slot's sprites in line with its panel. The same slide is added to each x, so the
// parts move sideways together.
void UpdatePanel(PartyMenu *menu, PartyMenuSprites *sprites, u32 slot)
{
    const PartyMenuPanel &panel = menu->panels[slot];
    const bool present = panel.present != 0;
    const s16 slide = panel.slide;
    UpdateIcon(menu, sprites, slot);
    Show(sprites->balls[slot], present);
    Animate(sprites->balls[slot], panel.ballAnimation);
    // The ball uses the place stored at setup, so later changes to iconX or iconY move the icon
    // but not the ball.
    Place(sprites->balls[slot], sprites->ballX[slot] + slide, sprites->ballY[slot]);
    const u16 kind = panel.statusWord & PARTY_MENU_STATUS_KIND_MASK;
    // Both 0 and the none value hide the mark; other kinds serve directly as the animation number.
    const bool status = present && kind != PARTY_MENU_STATUS_NONE && kind != 0;
    Show(sprites->status[slot], status);
    if (status) {
        Animate(sprites->status[slot], kind);
    }
    Place(sprites->status[slot], panel.statusX + slide, panel.statusY);
    const bool item = present && panel.heldItem != 0;
    Show(sprites->items[slot], item);
    // The item is looked up only when one is held.
    if (item) {
        Animate(sprites->items[slot], Item_IsMail(panel.heldItem) ? kMailAnimation : 0);
    }
    Place(sprites->items[slot], panel.itemX + slide, panel.itemY);
    Show(sprites->capsules[slot], present && panel.capsule != 0);
    Place(sprites->capsules[slot], panel.itemX + kCapsuleStep + slide, panel.itemY);
}

// Follows the menu's cursor, its switch source and the two buttons.
void UpdateCursors(PartyMenu *menu, PartyMenuSprites *sprites)
{
    Show(sprites->cursor, menu->cursorShown);
    // Values from 6 up are the buttons, not panels, so there the cursor sprite keeps its last
    // shape and place.
    if (menu->cursorShown && menu->cursor < PARTY_MENU_SLOTS) {
        Animate(sprites->cursor, CursorShape(menu, menu->cursor));
        Place(sprites->cursor, menu->cursorX, menu->cursorY);
    }
    // This setter is called directly, without the null check the helpers have.
    if (sprites->cursor != nullptr) {
        Sprite_SetExplicitPalette(sprites->cursor, menu->cursorPalette);
    }
    const u8 source = menu->flags & PARTY_MENU_FLAG_SLOT_MASK;
    // The slot bits of flags name the creature being moved. They can hold a value past the last
    // slot, and the table can be absent, so both are tested before indexing.
    const bool switching = menu->switchCursorShown && source < PARTY_MENU_SLOTS && menu->cursorTable != nullptr;
    Show(sprites->switchCursor, switching);
    if (switching) {
        // The switch cursor's two shapes follow the normal ones: 0 and 1 become 2 and 3.
        Animate(sprites->switchCursor, CursorShape(menu, source) + 2);
        Place(sprites->switchCursor, menu->cursorTable[source].x, menu->cursorTable[source].y);
    }
    // Both buttons toggle between a pair of looks; alone, the cancel
    // button takes the single-button pair.
    Show(sprites->confirm, menu->confirmShown);
    Animate(sprites->confirm, 2 + (menu->cursor == 6 ? 1 : 0));
    Show(sprites->cancel, menu->cancelShown);
    // With confirm shown and the cursor on 7 this gives 3; alone and not under the cursor it gives
    // 0.
    Animate(sprites->cancel, (menu->confirmShown ? 2 : 0) + (menu->cursor == 7 ? 1 : 0));
    // Confirm sits at y 168, so cancel goes below it at 184, or midway at 176 when alone.
    Place(sprites->cancel, 232, menu->confirmShown ? 184 : 176);
}

// A touch starts the effect; later calls run it out and hide it.
void UpdatePress(PartyMenu *menu, PartyMenuSprites *sprites)
{
    Sprite *press = sprites->press;
    if (press == nullptr) {
        return;
    }
    if (menu->touchState == 1 && menu->touchSlot < PARTY_MENU_SLOTS) {
        const u8 *tile = kButtonTiles[menu->touchSlot];
        // Tiles are 8 pixels and the effect's centre lies 20 further in. The added 192 is the
        // lower screen's offset set in PartyMenu_InitSprites: slot 3 at tile (26, 10) gives (228,
        // 292).
        Place(press, tile[0] * 8 + 20, tile[1] * 8 + 20 + 192);
        Sprite_SetAnimation(press, 0);
        Sprite_RestartAnimation(press);
        Show(press, true);
        sprites->pressShown = true;
    } else if (sprites->pressShown) {
        Sprite_UpdateAnimation(press, 4096);
        // Frames 0 and 1 are shown; reaching frame 2 ends the effect, and clearing pressShown
        // stops further updates.
        if (Sprite_GetAnimFrame(press) >= 2) {
            Show(press, false);
            sprites->pressShown = false;
        }
    }
}

} // namespace

// Builds the sprite system, loads the lists, creates the sprites and runs a first update. On an
// early exit what was made so far is released and menu->sprites stays null, which the other entry
// points take as nothing to do.
void PartyMenu_InitSprites(PartyMenu *menu)
{
    menu->sprites = nullptr;
    if (!ListsReadable()) {
        return;
    }
    auto *sprites = static_cast<PartyMenuSprites *>(Heap_AllocFromHead(PARTY_MENU_HEAP, sizeof(PartyMenuSprites)));
    if (sprites == nullptr) {
        return;
    }
    // Zeroing gives null sprites and keys of 0, so the first update sees each present creature as
    // new and loads its icon.
    std::memset(sprites, 0, sizeof(*sprites));
    sprites->system = SpriteSystem_New(PARTY_MENU_HEAP);
    if (sprites->system == nullptr) {
        Heap_Free(sprites);
        return;
    }
    // The icons' characters go to VRAM in the V-blank.
    VramTransfer_Init(kVramTransfers, PARTY_MENU_HEAP);
    SpriteSystem_InitRendering(sprites->system, &kRendering, &kChars, 16);
    sprites->manager = SpriteSystem_NewManager(sprites->system);
    if (sprites->manager == nullptr) {
        SpriteSystem_Free(sprites->system);
        VramTransfer_Free();
        Heap_Free(sprites);
        return;
    }
    SpriteSystem_InitSpriteList(sprites->system, sprites->manager, kSpriteCount);
    const SpriteResourcePaths paths { { kLists[0], kLists[1], kLists[2], kLists[3], nullptr, nullptr }, kHeaderList };
    // The tables must be loaded before the first Add, which looks up its headers in them.
    SpriteSystem_LoadResourcesFromTables(sprites->system, sprites->manager, &paths);
    // Lower-screen sprites start 192 pixels down, so one coordinate space covers both screens.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(sprites->system), 0, 192 * 4096);
    menu->sprites = sprites;

    sprites->cursor = Add(sprites, HEADER_CURSOR, 64, 24, 1, 3, 0, SPRITE_SCREEN_MAIN);
    sprites->switchCursor = Add(sprites, HEADER_CURSOR, 64, 72, 2, 2, 0, SPRITE_SCREEN_MAIN);
    Show(sprites->switchCursor, false);
    sprites->confirm = Add(sprites, HEADER_BUTTON, 232, 168, 2, 1, 0, SPRITE_SCREEN_MAIN);
    sprites->cancel = Add(sprites, HEADER_BUTTON, 232, 184, 2, 1, 0, SPRITE_SCREEN_MAIN);
    sprites->press = Add(sprites, HEADER_PRESS, 0, 0, 0, 0, 0, SPRITE_SCREEN_SUB);
    Show(sprites->press, false);
    for (u32 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        const PartyMenuPanel &panel = menu->panels[slot];
        // The ball sits 14 left and 2 up of the icon in every layout.
        const s16 iconX = panel.iconX;
        const s16 iconY = panel.iconY;
        sprites->ballX[slot] = static_cast<s16>(iconX - 14);
        sprites->ballY[slot] = static_cast<s16>(iconY - 2);
        sprites->status[slot] = Add(sprites, HEADER_STATUS, panel.statusX, panel.statusY, 0, 1, 2, SPRITE_SCREEN_MAIN);
        sprites->items[slot] = Add(sprites, HEADER_MARK, panel.itemX, panel.itemY, 0, 0, 6, SPRITE_SCREEN_MAIN);
        // Shares the item mark's header and is told apart by its fixed animation, which
        // UpdatePanel does not change.
        sprites->capsules[slot] = Add(sprites, HEADER_MARK, static_cast<s16>(panel.itemX + kCapsuleStep), panel.itemY,
            kCapsuleAnimation, 0, 6, SPRITE_SCREEN_MAIN);
        sprites->balls[slot] = Add(sprites, HEADER_BALL, sprites->ballX[slot], sprites->ballY[slot], 0, 1, 0,
            SPRITE_SCREEN_MAIN);
        sprites->icons[slot] = Add(sprites, HEADER_FIRST_ICON + static_cast<s32>(slot), iconX, iconY, 0, 0, 3,
            SPRITE_SCREEN_MAIN);
        // No match for a panel's usual sequence, so the first update sets and restarts the
        // animation.
        sprites->iconSequences[slot] = 0xFF;
    }
    PartyMenu_UpdateSprites(menu);
}

// Run once a frame. Sprite states are set first and handed to the sprite system last, so that
// changes show in the same frame.
void PartyMenu_UpdateSprites(PartyMenu *menu)
{
    auto *sprites = static_cast<PartyMenuSprites *>(menu->sprites);
    if (sprites == nullptr) {
        return;
    }
    UpdateCursors(menu, sprites);
    for (u32 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        UpdatePanel(menu, sprites, slot);
    }
    UpdatePress(menu, sprites);
    SpriteSystem_UpdateSprites(sprites->manager);
}

// Loads the image even if the key is unchanged, for use when the icon's characters must be written
// again. Storing the key keeps the next update from loading it a second time.
void PartyMenu_ReloadIcon(PartyMenu *menu, u32 slot)
{
    auto *sprites = static_cast<PartyMenuSprites *>(menu->sprites);
    if (sprites == nullptr || slot >= PARTY_MENU_SLOTS || sprites->icons[slot] == nullptr) {
        return;
    }
    const PartyMenuPanel &panel = menu->panels[slot];
    sprites->iconKeys[slot] = panel.present != 0 ? IconKey(panel) : 0;
    sprites->iconLoaded[slot] = panel.present != 0 && LoadIcon(sprites, panel, slot);
    SetIconPalette(sprites, panel, slot);
}

// Belongs in the V-blank: it sends the queued icon characters, then the sprite attributes.
void PartyMenu_TransferSprites(PartyMenu *menu)
{
    if (menu->sprites != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
}

void PartyMenu_FreeSprites(PartyMenu *menu)
{
    auto *sprites = static_cast<PartyMenuSprites *>(menu->sprites);
    if (sprites == nullptr) {
        return;
    }
    // The manager goes before the system it came from, and the struct last, as it holds both
    // pointers.
    SpriteSystem_FreeManagerFromTables(sprites->system, sprites->manager);
    SpriteSystem_Free(sprites->system);
    VramTransfer_Free();
    Heap_Free(sprites);
    // Updates, transfers or a second free after this find null and return.
    menu->sprites = nullptr;
}
