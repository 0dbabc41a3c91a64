/*
 * Supplies what facility D's party and opponent screens share: sprite resources, movable icons,
 * window sets, background loading, text, and the building and freeing of a display.
 * FacilityDSprites_Init sets up the transfer managers and loads numbered resource sets, and those
 * set numbers are the ids later given to FacilityDSprites_AddSprite and FacilityDIcon_New. Tile,
 * tilemap and sprite loaders log a missing member and carry on, so a screen can run with parts
 * undrawn. Scheduled tilemap copies, queued transfers and OAM reach the hardware through
 * FacilityD_RunDisplayVBlank.
 */
#include "game/facilities/d/facility_d_screen_helpers.h"

#include "g2d_resource/g2d_records.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/engine/facility_script.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/wireless_icon.h"
#include "game/party_screens/party_menu/party_list_graphics.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "oam_manager/oam_manager.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u32 kHeap = FACILITY_D_SCREEN_HEAP;
// One whole unit in fixed point with 12 fraction bits (4096): one pixel in positions, a factor of
// 1 in scales and normal speed in animations.
constexpr s32 kFx = 1 << 12;
constexpr u32 kGraphicsArchive = 151;
constexpr u32 kFlashSequence = 11;

// Each row ends with the window's first tile, and width times height gives the tiles it takes: the
// first has 29 x 2 = 58 from tile 1, so the next starts at 59. Windows on one layer with
// overlapping ranges, such as the two at tile 1 or the two at 673, overwrite each other's tiles
// and cannot be shown together. After resizing a window, work out the later starts again.
constexpr WindowTemplate kPartyWindows[FACILITY_D_PARTY_WINDOWS] = {
    { 1, 2, 1, 29, 2, 13, 1 },
    { 1, 26, 19, 4, 3, 13, 59 },
    { 1, 0, 4, 32, 2, 13, 71 },
    { 1, 0, 9, 32, 2, 13, 135 },
    { 0, 5, 10, 24, 14, 13, 1 },
    { 0, 12, 2, 19, 12, 13, 1 },
    { 0, 2, 19, 27, 4, 12, 337 },
    { 0, 2, 19, 20, 4, 12, 445 },
    { 0, 2, 19, 17, 4, 12, 525 },
    { 0, 23, 13, 8, 10, 13, 593 },
    { 0, 20, 7, 11, 10, 13, 673 },
    { 0, 22, 9, 9, 8, 13, 673 },
    { 0, 5, 16, 27, 7, 12, 445 },
    { 0, 24, 13, 7, 4, 13, 634 },
    { 0, 24, 11, 7, 6, 13, 662 },
    { 0, 1, 1, 8, 4, 13, 704 },
    { 0, 1, 7, 10, 2, 13, 736 },
    { 0, 1, 13, 11, 2, 13, 756 },
};

// The same tile arithmetic holds here: 26 x 14 = 364 tiles from 1 lead to 365. The 8 x 8 window
// also starts at tile 1 and so shares tiles with the 26 x 14 one.
constexpr WindowTemplate kOpponentWindows[FACILITY_D_OPPONENT_WINDOWS] = {
    { 1, 2, 1, 29, 2, 13, 1 },
    { 1, 26, 19, 4, 3, 13, 59 },
    { 1, 0, 4, 32, 2, 13, 71 },
    { 1, 0, 9, 32, 2, 13, 135 },
    { 0, 4, 10, 26, 14, 13, 1 },
    { 0, 23, 15, 8, 8, 13, 1 },
    { 0, 22, 9, 9, 8, 13, 365 },
    { 0, 2, 19, 27, 4, 12, 437 },
    { 0, 2, 19, 20, 4, 12, 545 },
    { 0, 2, 19, 17, 4, 12, 625 },
    { 0, 24, 13, 7, 4, 13, 693 },
    { 0, 24, 11, 7, 6, 13, 721 },
};

// The position in this table is the number n that the window functions take: 0 for party, 1 for
// opponents.
constexpr FacilityDWindowSet kWindowSets[] = {
    { kPartyWindows, FACILITY_D_PARTY_WINDOWS },
    { kOpponentWindows, FACILITY_D_OPPONENT_WINDOWS },
};

// Returns a reference to the slot, so Load can assign through it. Slots lie set by set, with the
// kinds side by side within a set.
SpriteResource *&Resource(FacilityDSprites *sprites, u32 set, u32 kind)
{
    return sprites->resources[set * FACILITY_D_RESOURCE_KINDS + kind];
}

// Asks for at least 16 bytes, so a truncated member is turned away before a loader parses it.
bool HasMember(ArchiveHandle *handle, u32 member)
{
    return Archive_HasMember(handle, member, 16);
}

// A missing or short member leaves the slot empty (logged): the sprites
// that need it are then not made.
void Load(FacilityDSprites *sprites, ArchiveHandle *handle, u32 archive, u32 set, u32 kind, u32 member,
    int compressed, s32 paletteCount = 0)
{
    if (!HasMember(handle, member)) {
        Facility_Log("facility D screen: member %u of archive %u is missing or short", member, archive);
        return;
    }
    SpriteResourceCollection *c = sprites->collections[kind];
    // The set number doubles as the resource id, which is how FacilityDSprites_AddSprite can find
    // resources by set.
    const s32 id = static_cast<s32>(set);
    SpriteResource *r = nullptr;
    // Characters and palettes have loaders of their own because they also carry a VRAM
    // destination; cell and animation banks stay in main memory and share the general loader.
    if (kind == SPRITE_RESOURCE_CHARS) {
        r = SpriteResource_LoadCharsFromOpenArchive(c, handle, member, compressed, id, 1, kHeap);
    } else if (kind == SPRITE_RESOURCE_PALETTE) {
        r = SpriteResource_LoadPaletteFromOpenArchive(c, handle, member, compressed, id, 1, paletteCount, kHeap);
    } else {
        r = SpriteResource_LoadFromOpenArchive(c, handle, member, compressed, id, kind, kHeap);
    }
    if (r == nullptr) {
        Facility_Log("facility D screen: member %u of archive %u did not load", member, archive);
    }
    Resource(sprites, set, kind) = r;
}

void LoadSet0(FacilityDSprites *sprites)
{
    // The handle is opened once for the four members and closed at the end, as the loaded
    // resources no longer need it.
    ArchiveHandle *h = Archive_Exists(kGraphicsArchive) ? Archive_Open(kGraphicsArchive, kHeap) : nullptr;
    Load(sprites, h, kGraphicsArchive, 0, SPRITE_RESOURCE_CHARS, 15, 1);
    Load(sprites, h, kGraphicsArchive, 0, SPRITE_RESOURCE_PALETTE, 39, 0, 4);
    Load(sprites, h, kGraphicsArchive, 0, SPRITE_RESOURCE_CELL_BANK, 17, 1);
    Load(sprites, h, kGraphicsArchive, 0, SPRITE_RESOURCE_CELL_ANIM_BANK, 16, 1);
    if (h != nullptr) {
        Archive_Close(h);
    }
}

// Starts with item 0's picture and palette. FacilityDSprites_SetItemIcon and
// FacilityDSprites_SetItemIconPalette later swap the contents of these same two resources.
void LoadItemIconSet(FacilityDSprites *sprites)
{
    ArchiveHandle *h = Archive_Exists(ITEM_ICON_ARCHIVE) ? Archive_Open(ITEM_ICON_ARCHIVE, kHeap) : nullptr;
    Load(sprites, h, ITEM_ICON_ARCHIVE, 1, SPRITE_RESOURCE_CHARS, ItemTable_GetValue(0, 1), 0);
    Load(sprites, h, ITEM_ICON_ARCHIVE, 1, SPRITE_RESOURCE_PALETTE, ItemTable_GetValue(0, 2), 0, 3);
    Load(sprites, h, ITEM_ICON_ARCHIVE, 1, SPRITE_RESOURCE_CELL_BANK, ItemIcon_GetCellMemberIndex(), 0);
    Load(sprites, h, ITEM_ICON_ARCHIVE, 1, SPRITE_RESOURCE_CELL_ANIM_BANK, ItemIcon_GetAnimMemberIndex(), 0);
    if (h != nullptr) {
        Archive_Close(h);
    }
}

void LoadMarkSet(FacilityDSprites *sprites)
{
    const u32 a = PARTY_LIST_GRAPHICS_ARCHIVE;
    ArchiveHandle *h = Archive_Exists(a) ? Archive_Open(a, kHeap) : nullptr;
    Load(sprites, h, a, 2, SPRITE_RESOURCE_CHARS, PartyListGraphics_GetMarkCharsMember(), 0);
    Load(sprites, h, a, 2, SPRITE_RESOURCE_PALETTE, PartyListGraphics_GetMarkPaletteMember(), 0, 3);
    Load(sprites, h, a, 2, SPRITE_RESOURCE_CELL_BANK, PartyListGraphics_GetMarkCellMember(), 0);
    Load(sprites, h, a, 2, SPRITE_RESOURCE_CELL_ANIM_BANK, PartyListGraphics_GetMarkAnimMember(), 0);
    if (h != nullptr) {
        Archive_Close(h);
    }
}

// Set 3 holds the one palette, cell bank and animation bank that all creature icons share, while
// characters go into sets 3 to 6, one per icon. An icon sprite therefore takes character id 3 + i
// but palette and cell id 3.
void LoadCreatureIconSets(FacilityDSprites *sprites, Party *party, u32 linked)
{
    ArchiveHandle *h = Archive_Exists(CREATURE_ICON_ARCHIVE) ? Archive_Open(CREATURE_ICON_ARCHIVE, kHeap) : nullptr;
    Load(sprites, h, CREATURE_ICON_ARCHIVE, 3, SPRITE_RESOURCE_PALETTE, CreatureIcon_GetPaletteMemberIndex(), 0, 3);
    Load(sprites, h, CREATURE_ICON_ARCHIVE, 3, SPRITE_RESOURCE_CELL_BANK, CreatureIcon_GetCellMemberIndex(), 0);
    Load(sprites, h, CREATURE_ICON_ARCHIVE, 3, SPRITE_RESOURCE_CELL_ANIM_BANK, CreatureIcon_GetAnimMemberIndex(), 0);
    const s32 count = party != nullptr ? Party_GetCount(party) : 0;
    for (u32 i = 0; i < 4; ++i) {
        // Unlinked parties have three creatures: the fourth set repeats slot 0.
        const s32 slot = i == 3 && linked == 0 ? 0 : static_cast<s32>(i);
        // With two creatures and no link, icons 0 and 1 load, icon 2 is skipped, and icon 3 loads
        // slot 0 again. A null party counts as empty, so all four are skipped.
        if (slot >= count) {
            Facility_Log("facility D screen: no creature in party slot %d for its icon", slot);
            continue;
        }
        Load(sprites, h, CREATURE_ICON_ARCHIVE, 3 + i, SPRITE_RESOURCE_CHARS, Creature_GetIconMember(Party_GetCreature(party, slot)), 0);
    }
    if (h != nullptr) {
        Archive_Close(h);
    }
}

// Turns whole pixels into fixed point: At(0, 192) has y = 192 x 4096 = 786432.
FixedVec3 At(s32 x, s32 y)
{
    return { x * kFx, y * kFx, 0 };
}

} // namespace

void FacilityDSprites_Init(FacilityDSprites *sprites, Party *party, u32 linked)
{
    // Clearing first makes unloaded slots null, which the transfer loops below and
    // FacilityDSprites_Free rely on.
    std::memset(sprites, 0, sizeof *sprites);
    VramTransfer_Init(32, kHeap);
    // The transfer managers must exist before any resource is sent to VRAM, since they hand out
    // the space.
    const CharTransferTemplate chars { 32, 1'024, 1'024, kHeap };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    PlttTransfer_Init(8, kHeap);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
    OamManager_ResetAll();
    // Both screens get the hardware's full 128 OAM entries and 32 affine sets.
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    sprites->spriteList = SpriteRenderer_NewSpriteList(FACILITY_D_SPRITE_CAPACITY, &sprites->renderer, kHeap);
    // One collection per resource kind, each with room for one resource from every set.
    for (u32 k = 0; k < FACILITY_D_RESOURCE_KINDS; ++k) {
        sprites->collections[k] = SpriteResource_NewCollection(FACILITY_D_SPRITE_SETS, k, kHeap);
    }
    LoadSet0(sprites);
    LoadItemIconSet(sprites);
    LoadMarkSet(sprites);
    LoadCreatureIconSets(sprites, party, linked);
    for (u32 set = 0; set < FACILITY_D_SPRITE_SETS; ++set) {
        if (SpriteResource *r = Resource(sprites, set, SPRITE_RESOURCE_CHARS); r != nullptr) {
            SpriteResource_TransferChars(r);
        }
    }
    // Palettes stop at the creature icon set because the character sets after it borrow that set's
    // palette. FacilityDSprites_Free must keep the same bounds as these two loops.
    for (u32 set = 0; set <= FACILITY_D_SET_CREATURE_ICON; ++set) {
        if (SpriteResource *r = Resource(sprites, set, SPRITE_RESOURCE_PALETTE); r != nullptr) {
            SpriteResource_TransferPaletteLinear(r);
        }
    }
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
}

// Undoes FacilityDSprites_Init. VRAM is released first, while the resources that describe it still
// exist; the transfer managers go last because those releases go through them.
void FacilityDSprites_Free(FacilityDSprites *sprites)
{
    for (u32 set = 0; set < FACILITY_D_SPRITE_SETS; ++set) {
        if (const SpriteResource *r = Resource(sprites, set, SPRITE_RESOURCE_CHARS); r != nullptr) {
            SpriteResource_ReleaseCharVram(r);
        }
    }
    for (u32 set = 0; set <= FACILITY_D_SET_CREATURE_ICON; ++set) {
        if (const SpriteResource *r = Resource(sprites, set, SPRITE_RESOURCE_PALETTE); r != nullptr) {
            SpriteResource_ReleasePaletteVram(r);
        }
    }
    // The loop variable is a reference, so setting it to null clears the field itself.
    for (SpriteResourceCollection *&c : sprites->collections) {
        if (c != nullptr) {
            SpriteResource_FreeCollection(c);
            c = nullptr;
        }
    }
    // The collections owned these resources, so the pointers are stale from here on and are wiped.
    std::memset(sprites->resources, 0, sizeof sprites->resources);
    if (sprites->spriteList != nullptr) {
        SpriteList_Delete(sprites->spriteList);
        sprites->spriteList = nullptr;
    }
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
}

// Makes a sprite from resources already loaded under the given ids; cellId serves for both the
// cell bank and the animation bank. Returns null when the sprite list, a resource or the sprite
// itself is not to be had, so callers must check.
Sprite *FacilityDSprites_AddSprite(FacilityDSprites *sprites, u32 charId, u32 paletteId, u32 cellId, u32 animation,
    u32 listPriority, u32 bgPriority, u32 screen)
{
    if (sprites->spriteList == nullptr) {
        return nullptr;
    }
    SpriteResourceHeader header {};
    if (!SpriteResource_MakeHeader(&header, static_cast<s32>(charId), static_cast<s32>(paletteId),
            static_cast<s32>(cellId), static_cast<s32>(cellId), SPRITE_RESOURCE_NONE, SPRITE_RESOURCE_NONE, 0,
            bgPriority, sprites->collections[0], sprites->collections[1], sprites->collections[2],
            sprites->collections[3], nullptr, nullptr)) {
        Facility_Log("facility D screen: no sprite of resources %u/%u/%u", charId, paletteId, cellId);
        return nullptr;
    }
    SpriteTemplate t {};
    t.list = sprites->spriteList;
    t.header = &header;
    // The lower screen's sprites begin 192 pixels down, one screen height below the upper one's.
    // Whoever moves such a sprite has to add that offset.
    t.position = At(0, screen == 0 ? 0 : 192);
    t.affineScale = { kFx, kFx, kFx };
    t.rotation = 0;
    t.priority = static_cast<s32>(listPriority);
    t.vramType = screen == 0 ? 1 : 2;
    t.heapId = kHeap;
    Sprite *sprite = Sprite_Add(&t);
    if (sprite == nullptr) {
        return nullptr;
    }
    Sprite_SetAutoAnimate(sprite, 1);
    Sprite_SetAnimSpeed(sprite, kFx);
    // An animation number past the end falls back to 0 instead of indexing outside the bank.
    Sprite_SetAnimation(sprite, animation < Sprite_GetAnimationCount(sprite) ? animation : 0);
    return sprite;
}

// Replaces the characters inside the loaded resource and sends them to VRAM again, so sprites
// using this set change picture without being remade. The palette is separate: call
// FacilityDSprites_SetItemIconPalette for the same item too. If the member is out of range, the
// old icon stays.
void FacilityDSprites_SetItemIcon(FacilityDSprites *sprites, u32 item)
{
    SpriteResource *r = Resource(sprites, FACILITY_D_SET_ITEM_ICON, SPRITE_RESOURCE_CHARS);
    const u32 member = ItemTable_GetValue(item, 1);
    if (r == nullptr || !Archive_Exists(ITEM_ICON_ARCHIVE) || member >= Archive_GetMemberCountById(ITEM_ICON_ARCHIVE)) {
        Facility_Log("facility D screen: no icon for item %u", item);
        return;
    }
    if (SpriteResource_ReplaceChars(sprites->collections[SPRITE_RESOURCE_CHARS], r, ITEM_ICON_ARCHIVE, member, 0,
            kHeap)) {
        SpriteResource_RetransferChars(r);
    }
}

void FacilityDSprites_SetItemIconPalette(FacilityDSprites *sprites, u32 item)
{
    SpriteResource *r = Resource(sprites, FACILITY_D_SET_ITEM_ICON, SPRITE_RESOURCE_PALETTE);
    const u32 member = ItemTable_GetValue(item, 2);
    if (r == nullptr || !Archive_Exists(ITEM_ICON_ARCHIVE) || member >= Archive_GetMemberCountById(ITEM_ICON_ARCHIVE)) {
        Facility_Log("facility D screen: no icon palette for item %u", item);
        return;
    }
    // The VRAM copy is refreshed only after the replacement succeeded; otherwise the previous
    // palette remains in use.
    if (SpriteResource_ReplacePalette(sprites->collections[SPRITE_RESOURCE_PALETTE], r, ITEM_ICON_ARCHIVE, member, 0,
            kHeap)) {
        SpriteResource_RetransferPalette(r);
    }
}

// Creates the sprite first, then the small record that remembers its home position. The icon is on
// the upper screen with list priority 0. The caller owns the result and gives it back to
// FacilityDIcon_Free.
FacilityDIcon *FacilityDIcon_New(FacilityDSprites *sprites, u32 charId, u32 paletteId, u32 cellId, u32 animation,
    s16 x, s16 y, u32 bgPriority)
{
    Sprite *sprite = FacilityDSprites_AddSprite(sprites, charId, paletteId, cellId, animation, 0, bgPriority, 0);
    if (sprite == nullptr) {
        return nullptr;
    }
    auto *icon = static_cast<FacilityDIcon *>(Heap_TryAllocFromHead(kHeap, sizeof(FacilityDIcon)));
    if (icon == nullptr) {
        // Without a record nobody could reach the sprite again, so it is removed here.
        Sprite_Remove(sprite);
        return nullptr;
    }
    std::memset(icon, 0, sizeof *icon);
    icon->homeX = x;
    icon->homeY = y;
    icon->sprite = sprite;
    const FixedVec3 at = At(x, y);
    Sprite_SetPosition(sprite, &at);
    return icon;
}

u32 FacilityDIcon_Free(FacilityDIcon *icon)
{
    // Null asserts here, whereas the other icon functions quietly ignore it, so icons that failed
    // to be made can be passed to those but not to this one.
    if (icon == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    Sprite_Remove(icon->sprite);
    Heap_Free(icon);
    return 0;
}

void FacilityDIcon_SetVisible(FacilityDIcon *icon, u32 visible)
{
    if (icon != nullptr) {
        Sprite_SetDrawFlag(icon->sprite, visible != 0 ? 1 : 0);
    }
}

// Moves the sprite but leaves the home position alone, so a later FacilityDIcon_PlaceAtHome brings
// it back. The depth is read from the sprite and kept.
void FacilityDIcon_SetPosition(FacilityDIcon *icon, u16 x, u16 y)
{
    if (icon == nullptr) {
        return;
    }
    const FixedVec3 at = { x * kFx, y * kFx, Sprite_GetPosition(icon->sprite)->z };
    Sprite_SetPosition(icon->sprite, &at);
}

// Only records the position; the sprite moves at the next FacilityDIcon_PlaceAtHome.
void FacilityDIcon_SetHome(FacilityDIcon *icon, s16 x, s16 y)
{
    if (icon != nullptr) {
        icon->homeX = x;
        icon->homeY = y;
    }
}

void FacilityDIcon_PlaceAtHome(FacilityDIcon *icon, u32 hop)
{
    if (icon == nullptr) {
        return;
    }
    s32 y = icon->homeY;
    if (hop == 1) {
        // The hop follows the icon's own animation: with home y 80, frame 0 draws at 77 and other
        // frames at 81. Because it is reckoned from home each time, repeated calls do not drift.
        y += Sprite_GetAnimFrame(icon->sprite) == 0 ? -3 : 1;
    }
    const FixedVec3 at = At(icon->homeX, y);
    Sprite_SetPosition(icon->sprite, &at);
}

// Starts animation n from its beginning even if it is already the current one, and uses 0 when n
// is out of range. To keep a running animation undisturbed, use FacilityDIcon_ChangeAnimation.
void FacilityDIcon_SetAnimation(FacilityDIcon *icon, u32 n)
{
    if (icon == nullptr) {
        return;
    }
    Sprite_SetAnimSpeed(icon->sprite, kFx);
    Sprite_SetAnimation(icon->sprite, n < Sprite_GetAnimationCount(icon->sprite) ? n : 0);
    Sprite_RestartAnimation(icon->sprite);
}

void FacilityDIcon_ChangeAnimation(FacilityDIcon *icon, u32 n)
{
    // Leaving early when n is already playing lets this be called every frame without restarting
    // the animation. An n out of range changes nothing.
    if (icon == nullptr || n >= Sprite_GetAnimationCount(icon->sprite) || Sprite_GetAnimation(icon->sprite) == n) {
        return;
    }
    Sprite_SetAnimFrame(icon->sprite, 0);
    Sprite_SetAnimation(icon->sprite, n);
    Sprite_UpdateAnimation(icon->sprite, kFx);
}

// A null icon counts as finished, so code waiting for the animation does not hang on an icon that
// was never made.
bool FacilityDIcon_IsAnimating(const FacilityDIcon *icon)
{
    return icon != nullptr && Sprite_IsAnimating(icon->sprite);
}

void FacilityDIcon_SetBgPriority(FacilityDIcon *icon, u32 priority)
{
    if (icon != nullptr) {
        // The OAM priority field is two bits wide, hence the mask: 0 to 3 pass through and 4
        // becomes 0.
        Sprite_SetOamPriority(icon->sprite, static_cast<u8>(priority & 3));
    }
}

// Creature icons share one palette resource, so each is told which palette within it suits its
// creature. Without this call the icon keeps the colours of the default offset.
void FacilityDIcon_SetCreaturePalette(FacilityDIcon *icon, const CreatureRecord *creature)
{
    if (icon != nullptr && creature != nullptr) {
        Sprite_SetPaletteOffsetFromBase(icon->sprite, CreatureIcon_GetCreaturePalette(creature));
    }
}

// Sets the animation and place before showing the icon, so it does not appear with its old frame
// or position. Nothing here hides it afterwards. Both sounds play even when the icon is null.
void FacilityDIcon_PlayFlash(FacilityDIcon *icon, u16 x, u16 y)
{
    FacilityDIcon_SetAnimation(icon, kFlashSequence);
    FacilityDIcon_SetPosition(icon, x, y);
    FacilityDIcon_SetVisible(icon, 1);
    Sound_PlayEffect(1507);
    Sound_PlayEffect(1622);
}

const FacilityDWindowSet *FacilityD_GetWindowSet(u32 n)
{
    return n < std::size(kWindowSets) ? &kWindowSets[n] : nullptr;
}

// The windows array must have room for the whole set n. An unknown n or a null array adds nothing.
void FacilityD_AddWindows(BgConfig *config, Window *windows, u32 n)
{
    const FacilityDWindowSet *set = FacilityD_GetWindowSet(n);
    if (set == nullptr || windows == nullptr) {
        return;
    }
    for (u32 i = 0; i < set->count; ++i) {
        Window_AddFromTemplate(config, &windows[i], &set->templates[i]);
        // Colour 0 is transparent, so a fresh window lets the layers behind show through until
        // something is drawn.
        Window_FillColor(&windows[i], 0);
    }
}

void FacilityD_RemoveWindows(Window *windows, u32 n)
{
    const FacilityDWindowSet *set = FacilityD_GetWindowSet(n);
    if (set == nullptr || windows == nullptr) {
        return;
    }
    for (u32 i = 0; i < set->count; ++i) {
        // Skipping windows not in use allows a set that was only partly added, or partly removed
        // before. The array itself is not freed here.
        if (Window_IsInUse(&windows[i])) {
            Window_Remove(&windows[i]);
        }
    }
}

void FacilityD_DrawStandardFrame(BgConfig *config, Window *window)
{
    // The frame tiles sit above the window tiles, whose highest range in the tables ends at 673 +
    // 11 x 10 - 1 = 782. Keep new windows on these layers clear of the frames at 985 and 1015.
    constexpr u16 kTile = 1015;
    constexpr u8 kPalette = 11;
    WindowFrame_LoadGraphics(config, Window_GetLayer(window), kTile, kPalette, 0, kHeap);
    WindowFrame_DrawStandard(window, 0, kTile, kPalette);
}

void FacilityD_DrawMessageBoxFrame(Window *window, u32 style)
{
    constexpr u16 kTile = 985;
    constexpr u8 kPalette = 10;
    WindowFrame_LoadMessageBoxGraphics(Window_GetBgConfig(window), Window_GetLayer(window), kTile, kPalette,
        static_cast<u8>(style), kHeap);
    // The inside is filled with colour 15, which erases earlier text, so the message has to be
    // printed after this call.
    Window_FillColor(window, 15);
    WindowFrame_DrawMessageBox(window, 0, kTile, kPalette);
    Window_ScheduleCopyToVram(window);
}

bool FacilityD_HasMember(ArchiveHandle *archive, u32 member, u32 least)
{
    return Archive_HasMember(archive, member, least);
}

namespace {

// Tells packed members from raw ones by their first byte: 0x10 marks LZ77 data as the console's
// BIOS unpacks it. If nothing is read, first stays 0 and the member counts as raw.
int Compression(ArchiveHandle *archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPart(archive, member, 0, 1, &first);
    return first == 0x10 ? 1 : 0;
}

} // namespace

// Returns false, with the layer's tiles untouched, when the member has fewer than 8 bytes.
bool FacilityD_LoadTiles(BgConfig *config, ArchiveHandle *archive, u32 layer, u32 member, const char *screen)
{
    if (!FacilityD_HasMember(archive, member, 8)) {
        Facility_Log("facility D's %s: tiles %u missing or short, not drawn", screen, member);
        return false;
    }
    Graphics_LoadBgTilesFromOpenArchive(archive, member, config, layer, 0, 0, Compression(archive, member), kHeap);
    return true;
}

bool FacilityD_LoadTilemap(BgConfig *config, ArchiveHandle *archive, u32 layer, u32 member, const char *screen)
{
    // Clearing comes first, and the copy is scheduled on every path, so a tilemap that cannot be
    // loaded leaves the layer blank instead of showing the previous one.
    Bg_ClearTilemap(config, layer);
    bool drawn = false;
    if (!FacilityD_HasMember(archive, member, 8)) {
        Facility_Log("facility D's %s: tilemap %u missing or short, not drawn", screen, member);
    } else {
        ScreenBlock *block = nullptr;
        void *file = Graphics_GetScreenDataFromOpenArchive(archive, member, Compression(archive, member), &block, kHeap);
        if (file != nullptr && block != nullptr) {
            // The block gives its size in pixels and a tile is 8 across: 256 x 192 becomes 32 x 24
            // entries of two bytes, so at least 1536 bytes must be present. Maps wider or taller
            // than 32 tiles are refused.
            const u32 w = block->width / 8;
            const u32 h = block->height / 8;
            drawn = w != 0 && w <= 32 && h != 0 && h <= 32 && block->size >= w * h * 2;
            if (drawn) {
                Bg_WriteTilemapRect(config, layer, block->entries, 0, 0, static_cast<u8>(w), static_cast<u8>(h));
            } else {
                Facility_Log("facility D's %s: tilemap %u of another size, not drawn", screen, member);
            }
        }
        // The entries are read through block, so the file may only be freed after the rectangle is
        // written.
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    Bg_ScheduleTilemapCopy(config, layer);
    return drawn;
}

void FacilityD_PrintText(Window *window, u32 font, const String *text, s32 x, u32 y, u32 align, u32 colours)
{
    const s32 width = Font_GetStringWidth(0, text, 0);
    // Align 1 centres the text on x and 2 ends it there; other values start at x. For a width of
    // 41 and x = 100 these give 79, 59 and 100. A start left of the window is moved to 0.
    if (align == 1) {
        x -= (width + 1) / 2;
    } else if (align == 2) {
        x -= width;
    }
    TextPrinter_AddWithColors(window, font, text, static_cast<u32>(x > 0 ? x : 0), y, TEXT_PRINTER_INSTANT_NO_COPY,
        colours, nullptr);
}

u16 FacilityD_GetRank(SaveData *save, u32 mode, u32 kind)
{
    // Checked before the casts to u8, which would otherwise turn mode 256 into mode 0 and read
    // another mode's rank.
    if (mode > 255 || kind > 255) {
        return 0;
    }
    return FacilityD_ReadRank(save, static_cast<u8>(mode), static_cast<u8>(kind));
}

void FacilityD_SetPartnerName(StringTemplate *stringTemplate, u32 slot)
{
    // With two players the net ids are 0 and 1, so flipping the lowest bit gives the other player.
    // Without a profile the template slot keeps what it had.
    const TrainerInfo *profile = CommInfo_GetPlayerProfile(Comm_GetCurrentNetId() ^ 1);
    if (profile != nullptr) {
        StringTemplate_SetPlayerName(stringTemplate, slot, profile);
    }
}

void FacilityD_PlayListSound(intptr_t listResult, u32 sound)
{
    if (listResult != MENU_NOTHING_CHOSEN) {
        Sound_PlayEffect(sound);
    }
}

u8 FacilityD_GetPartySlot(u8, u8 position)
{
    return position;
}

u8 FacilityD_PositionFromChoice(u8 count, u8 code)
{
    // Folds two runs of codes onto the same positions: with count 3, codes 0 to 2 stay as they are
    // and 3 to 5 become 0 to 2. The result is a valid position only for codes below twice the
    // count.
    return code < count ? code : static_cast<u8>(code - count);
}

// Takes down a display, skipping null parts, so a half-built one can be passed as well. Windows go
// before the background config they were added to, and each layer is switched off before its
// tilemap buffer is freed.
void FacilityD_FreeDisplayParts(const FacilityDDisplayParts &parts)
{
    if (parts.numbers != nullptr) {
        NumberFont_Free(parts.numbers);
    }
    if (parts.strings != nullptr) {
        StringTemplate_Free(parts.strings);
    }
    for (String *str : { parts.raw, parts.text }) {
        if (str != nullptr) {
            String_Free(str);
        }
    }
    if (parts.windows != nullptr) {
        FacilityD_RemoveWindows(parts.windows, parts.windowSet);
        Window_FreeArray(parts.windows, parts.windowCount);
    }
    if (parts.bg != nullptr) {
        for (u8 layer : { 3, 2, 0, 1, 4 }) {
            Bg_ToggleLayer(layer, 0);
            Bg_FreeTilemapBuffer(parts.bg, layer);
        }
        Heap_Free(parts.bg);
    }
    if (parts.archive != nullptr) {
        Archive_Close(parts.archive);
    }
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
}

// Returns a zeroed block that the caller owns, with a new background config in bg. On failure it
// returns null, bg is null too, and the display registers have not been touched.
void *FacilityD_NewDisplay(u32 heapId, size_t size, const char *what, BgConfig **bg)
{
    *bg = nullptr;
    void *display = Heap_AllocFromHead(heapId, size);
    if (display == nullptr) {
        Facility_Log("no room for %s", what);
        return nullptr;
    }
    std::memset(display, 0, size);
    // The old VBlank callback is removed before the layers go dark, so it cannot run while the new
    // display is being set up.
    VBlank_SetCallback(nullptr, nullptr);
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    *bg = Bg_NewConfig(heapId);
    return display;
}

// BG0 is put in front with priority 0. BG2 is left out of the main layers here, so it stays hidden
// until someone turns it on.
void FacilityD_ShowDisplayLayers(bool linked)
{
    Bg_SetPriority(0, 0);
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ);
    if (linked) {
        CommIcon_ShowIfConnected();
    }
}

// Scheduled background updates and queued VRAM transfers run before OAM is applied, so sprites are
// shown with their new graphics in place. A null config skips only the background part.
void FacilityD_RunDisplayVBlank(BgConfig *bg)
{
    if (bg != nullptr) {
        Bg_RunScheduledUpdates(bg);
    }
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
}
