// The box screen's sprites: one 128-sprite list on the main screen with the
// creature icons of the tray's two halves (archive 19, each icon in its own
// character slot), the hand with its shadow, the two arrows beside the box
// name and the button sprite (archive 18). A missing member leaves its
// sprites out (logged); a kind the icon archive has no picture for gets no
// icon while the creature stays in its slot.
#include "game/storage/box_display.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive.h"
#include "game/system/window/small_ui.h"
#include "game/system/memory/heap.h"
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_load.h"
#include "oam_manager/oam_manager.h"
#include "os/os_cache.h"
#include "image_proxy/vram_location.h"
#include "reg/reg_display.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kArchive = 18;
constexpr u32 kSpriteCount = 128;
constexpr s32 kFx = 4096;
// A 32 x 32 icon in 16 colours: 16 tiles of 32 bytes.
constexpr u32 kIconBytes = 512;
constexpr u32 kUnitBytes = 32;
constexpr u32 kCursorCharsByte = 0;
constexpr u32 kButtonCharsByte = 40192;
// Palettes are 32 bytes each, so byte 64 is OBJ palette 2 and byte 192 is palette 6. The additions
// of 2 and 6 to an icon's palette elsewhere in the code depend on these two offsets.
constexpr u32 kIconPaletteByte = 64;
constexpr u32 kTintPaletteByte = 192;
constexpr u16 kTintColour = 0x057F;
constexpr u32 kMainVram = 1;
constexpr u32 kSubVram = 2;
// The lower screen's two corner buttons that open the dial's wheels.
constexpr u32 kDialButtonChars = 138;
constexpr u32 kDialButtonCells = 139;
constexpr u32 kDialButtonAnims = 140;
constexpr u32 kDialPalette = 144;
constexpr s32 kSubScreenY = 384;
constexpr s32 kDialButtonY = 184;
// The second button is the first one mirrored about its origin, so an origin on the right edge
// puts it in the right corner.
constexpr s32 kDialButtonX[2] = { 0, 256 };
constexpr u32 kDialListPriority = 49;
constexpr u32 kDialOamPriority = 3;
constexpr u8 kFlipH = 1;
// The info panel's type icons: 32 x 16 characters in their own two slots,
// the three type palettes at OBJ palettes 10-12.
constexpr u32 kTypeCharsByte[2] = { 48128, 48384 };
constexpr u32 kTypeIconBytes = 256;
constexpr s32 kTypeIconX[2] = { 24, 60 };
constexpr u32 kTypePaletteBase = 10;
constexpr u32 kTypeListPriority = 46;
constexpr u32 kTypeOamPriority = 3;

// The values index kBankMembers and the cells, anims and file arrays of BoxSprites, so their order
// is fixed.
enum Bank : u32 {
    BANK_ICONS,
    BANK_CURSOR,
    BANK_BUTTONS,
};
// {characters, cells, animations} of archive 18 per bank; icons take their
// characters from archive 19.
constexpr u32 kBankMembers[3][3] = { { 0, 21, 22 }, { 12, 13, 14 }, { 9, 10, 11 } };

// Animation numbers within the cursor bank, which the hand, its shadow and the arrows all share.
enum CursorAnimation : u32 {
    ANIM_HAND_EMPTY = 0,
    ANIM_SHADOW = 5,
    ANIM_LEFT_ARROW = 6,
    ANIM_RIGHT_ARROW = 7,
    ANIM_HEADER_LEFT_ARROW = 8,
    ANIM_HEADER_RIGHT_ARROW = 9,
};

// Tests the archive, then the count, then the size, so no question is put to an archive or a
// member that does not exist.
bool IsReadable(u32 archive, u32 member)
{
    if (!Archive_Exists(archive) || member >= Archive_GetMemberCountById(archive)
        || Archive_GetMemberSizeById(archive, member) < 16) {
        std::fprintf(stderr, "storage box: archive %u member %u is missing or short\n", archive, member);
        return false;
    }
    return true;
}

int IsCompressed(u32 archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Changes only the mapping bits and keeps the rest of the display register. With this mapping a
// character name counts steps of 64 bytes, so each byte offset handed to LoadChars has to be a
// multiple of 64; 2816, the first icon slot, is step 44.
void SetMainObjMapping64K()
{
    DisplayRegisters.main.dispcnt = (DisplayRegisters.main.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_64K;
}

// Both members must be there before either is loaded. After a failure the bank's pointers stay
// null from the memset in BoxSprites_Create, and Add refuses to make sprites from it, which is why
// the result can go unused there. The files stay loaded as long as the sprites use their cells and
// animations.
bool LoadBank(BoxSprites *sprites, u32 bank)
{
    const u32 cells = kBankMembers[bank][1];
    const u32 anims = kBankMembers[bank][2];
    if (!IsReadable(kArchive, cells) || !IsReadable(kArchive, anims)) {
        return false;
    }
    sprites->cellFiles[bank] = Graphics_GetCellBank(kArchive, cells, IsCompressed(kArchive, cells),
        &sprites->cells[bank], BOX_DISPLAY_HEAP);
    sprites->animFiles[bank] = Graphics_GetCellAnimBank(kArchive, anims, IsCompressed(kArchive, anims),
        &sprites->anims[bank], BOX_DISPLAY_HEAP);
    return sprites->cells[bank] != nullptr && sprites->anims[bank] != nullptr;
}

bool LoadChars(u32 archive, u32 member, u32 byte, u32 size, ImageProxy *proxy)
{
    // The proxy is reset before the check, so a failed load leaves one without a VRAM location,
    // and that is what Add looks for.
    ImageProxy_Init(proxy);
    if (!IsReadable(archive, member)) {
        return false;
    }
    return Graphics_LoadObjImageToProxyWithCurrentMapping(archive, member, IsCompressed(archive, member),
               GRAPHICS_IMAGE_LOADER_1D, size, kMainVram, byte, BOX_DISPLAY_HEAP, proxy)
        != 0;
}

// The panel's decoration: its own cells with the icon set's animations.
void AddDecoration(BoxSprites *sprites)
{
    // Needs the icon bank's animations, so it has to run after the LoadBank loop.
    if (!IsReadable(kArchive, 16) || !LoadChars(kArchive, 15, 47360, 0, &sprites->decorationImage)) {
        return;
    }
    sprites->decorationCellFile = Graphics_GetCellBank(kArchive, 16, IsCompressed(kArchive, 16),
        &sprites->decorationCells, BOX_DISPLAY_HEAP);
    if (sprites->list == nullptr || sprites->decorationCells == nullptr || sprites->anims[0] == nullptr) {
        return;
    }
    SpriteResourceHeader header {};
    header.imageProxy = &sprites->decorationImage;
    header.paletteProxy = &sprites->palettes;
    header.cellBank = sprites->decorationCells;
    header.cellAnimBank = sprites->anims[0];
    header.bgPriority = 3;
    const SpriteSimpleTemplate t { sprites->list, &header, { 56 * kFx, 176 * kFx, 0 }, 47,
        static_cast<s32>(kMainVram), BOX_DISPLAY_HEAP };
    sprites->decoration = Sprite_AddSimple(&t);
}

// The common way to a main-screen sprite. It returns null when the list, the bank or the image is
// missing; Place, Show and Animate accept null, so callers can store the result without a check.
// Positions come in whole pixels and are scaled to 12 fractional bits: x 108 becomes 442368.
Sprite *Add(BoxSprites *sprites, u32 bank, ImageProxy *image, s32 x, s32 y, u32 listPriority, u32 oamPriority,
    u32 animation)
{
    if (sprites->list == nullptr || sprites->cells[bank] == nullptr || sprites->anims[bank] == nullptr
        || !ImageProxy_HasVramLocation(image, VRAM_KIND_MAIN_OBJ)) {
        return nullptr;
    }
    SpriteResourceHeader header {};
    header.imageProxy = image;
    header.paletteProxy = &sprites->palettes;
    header.cellBank = sprites->cells[bank];
    header.cellAnimBank = sprites->anims[bank];
    header.bgPriority = static_cast<u8>(oamPriority);
    const SpriteSimpleTemplate t { sprites->list, &header, { x * kFx, y * kFx, 0 }, static_cast<s32>(listPriority),
        static_cast<s32>(kMainVram), BOX_DISPLAY_HEAP };
    Sprite *sprite = Sprite_AddSimple(&t);
    if (sprite == nullptr) {
        return nullptr;
    }
    Sprite_SetAutoAnimate(sprite, 1);
    Sprite_SetAnimSpeed(sprite, kFx);
    // An animation the file does not have is passed over, and the sprite keeps the one it was
    // created with.
    if (animation < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimation(sprite, animation);
    }
    return sprite;
}

// All or nothing: if one of the three members is missing, typeCells and typeAnims stay null and
// BoxSprites_ShowTypeIcons draws no icons at all.
void LoadTypeIconBanks(BoxSprites *sprites)
{
    const u32 archive = TypeIcon_GetArchiveId();
    const u32 cells = TypeIcon_GetCellMember();
    const u32 anims = TypeIcon_GetAnimMember();
    const u32 palette = TypeIcon_GetPaletteMember();
    if (!IsReadable(archive, cells) || !IsReadable(archive, anims) || !IsReadable(archive, palette)) {
        return;
    }
    sprites->typeCellFile = Graphics_GetCellBank(archive, cells, IsCompressed(archive, cells), &sprites->typeCells,
        BOX_DISPLAY_HEAP);
    sprites->typeAnimFile = Graphics_GetCellAnimBank(archive, anims, IsCompressed(archive, anims), &sprites->typeAnims,
        BOX_DISPLAY_HEAP);
    // Three palettes of 32 bytes starting at byte 320, which puts them behind the tinted icon
    // palettes at 6-8.
    Graphics_LoadPalette(archive, palette, GRAPHICS_PALETTE_MAIN_OBJ, kTypePaletteBase * 32, 3 * 32,
        BOX_DISPLAY_HEAP);
}

// The lower screen's counterpart of SetMainObjMapping64K. It has to run before the button
// characters are loaded, because the loader goes by the mapping in force at that moment.
void SetSubObjMapping32K()
{
    DisplayRegisters.sub.dispcnt = (DisplayRegisters.sub.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
}

// The box button at the lower screen's left corner and the mark button,
// its mirror image, at the right; the mark button lit in the item mode.
void AddDialButtons(BoxDisplay *display)
{
    BoxSprites *sprites = display->sprites;
    // One missing member drops both buttons, before anything has been loaded.
    const u32 members[] = { kDialButtonChars, kDialButtonCells, kDialButtonAnims, kDialPalette };
    for (u32 member : members) {
        if (!IsReadable(kArchive, member)) {
            return;
        }
    }
    SetSubObjMapping32K();
    sprites->dialCellFile = Graphics_GetCellBank(kArchive, kDialButtonCells, IsCompressed(kArchive, kDialButtonCells),
        &sprites->dialCells, BOX_DISPLAY_HEAP);
    sprites->dialAnimFile = Graphics_GetCellAnimBank(kArchive, kDialButtonAnims,
        IsCompressed(kArchive, kDialButtonAnims), &sprites->dialAnims, BOX_DISPLAY_HEAP);
    PaletteProxy_Init(&sprites->dialPalettes);
    Graphics_LoadPaletteToProxy(kArchive, kDialPalette, kSubVram, 0, BOX_DISPLAY_HEAP, &sprites->dialPalettes);
    PaletteProxy_SetVramLocation(&sprites->dialPalettes, VRAM_KIND_SUB_OBJ, 0);
    ImageProxy_Init(&sprites->dialImage);
    const bool chars = Graphics_LoadObjImageToProxyWithCurrentMapping(kArchive, kDialButtonChars,
                           IsCompressed(kArchive, kDialButtonChars), GRAPHICS_IMAGE_LOADER_1D, 0, kSubVram, 0,
                           BOX_DISPLAY_HEAP, &sprites->dialImage)
        != 0;
    // Files already loaded are not freed on this way out. Their pointers are in the sprites block,
    // and BoxSprites_Free releases them.
    if (!chars || sprites->dialCells == nullptr || sprites->dialAnims == nullptr || sprites->list == nullptr) {
        return;
    }
    for (u32 i = 0; i < 2; i++) {
        SpriteResourceHeader header {};
        header.imageProxy = &sprites->dialImage;
        header.paletteProxy = &sprites->dialPalettes;
        header.cellBank = sprites->dialCells;
        header.cellAnimBank = sprites->dialAnims;
        header.bgPriority = kDialOamPriority;
        const SpriteSimpleTemplate t { sprites->list, &header,
            { kDialButtonX[i] * kFx, (kDialButtonY + kSubScreenY) * kFx, 0 }, static_cast<s32>(kDialListPriority),
            static_cast<s32>(kSubVram), BOX_DISPLAY_HEAP };
        Sprite *sprite = Sprite_AddSimple(&t);
        sprites->dialButtons[i] = sprite;
        if (sprite == nullptr) {
            continue;
        }
        // Only the mark button is flipped, and it is lit only when the bank really has a second
        // animation.
        if (i == 1) {
            Sprite_SetFlipMode(sprite, kFlipH);
            if (StorageBox_GetMode(display->view) == STORAGE_MODE_ITEMS && Sprite_GetAnimationCount(sprite) > 1) {
                Sprite_SetAnimation(sprite, 1);
            }
        }
    }
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
}

// Takes whole pixels and ignores a missing sprite.
void Place(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        const FixedVec3 position { x * kFx, y * kFx, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

void Show(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

// Safe to call on each update: an animation that is already running is not started again, and a
// number past the end of the bank is ignored.
void Animate(Sprite *sprite, u32 animation)
{
    if (sprite != nullptr && animation < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimationIfChanged(sprite, animation);
    }
}

// The icon palettes at OBJ palettes 2-4 and their copies blended half-way
// towards the selection colour at 6-8.
void LoadIconPalettes()
{
    const u32 member = CreatureIcon_GetPaletteMemberIndex();
    if (!IsReadable(CREATURE_ICON_ARCHIVE, member)) {
        return;
    }
    PaletteBlock *palette = nullptr;
    void *file = Graphics_GetPaletteData(CREATURE_ICON_ARCHIVE, member, &palette, BOX_DISPLAY_HEAP);
    if (file == nullptr || palette == nullptr) {
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    // Sixteen colours per palette, for the normal and the tinted set alike.
    constexpr u32 kColours = CREATURE_ICON_PALETTE_COUNT * 16;
    u16 normal[kColours] = {};
    u16 tinted[kColours] = {};
    // A short palette file leaves the remaining colours at zero, and a long one is cut off, so the
    // copy cannot run past the array.
    const u32 stored = palette->size / 2 < kColours ? palette->size / 2 : kColours;
    std::memcpy(normal, palette->colors, stored * 2);
    BoxDisplay_BlendPalette(normal, tinted, kColours, kTintColour, 8);
    // The colours were written by the CPU and may still sit in its data cache. Without the flush
    // the load could pick up stale memory; the same goes for the tinted set.
    OS_FlushDataCacheRange(normal, sizeof normal);
    GX_LoadMainObjPalette(normal, kIconPaletteByte, sizeof normal);
    OS_FlushDataCacheRange(tinted, sizeof tinted);
    GX_LoadMainObjPalette(tinted, kTintPaletteByte, sizeof tinted);
    Heap_Free(file);
}

// Each icon has a fixed place of 16 units of 32 bytes, so a half can be refilled while the other
// is still on screen. Half 1, slot 2 gives (88 + 480 + 32) * 32 = 19200. The distance of 480 units
// between the halves is room for 30 slots.
u32 IconSlotByte(u32 half, u32 slot)
{
    return (88 + 480 * half + 16 * slot) * kUnitBytes;
}

// The arrows have a second look for when the cursor is on the box name; all other areas share the
// plain one.
s32 ArrowAnimation(u32 area, bool right)
{
    if (area == STORAGE_AREA_HEADER) {
        return right ? ANIM_HEADER_RIGHT_ARROW : ANIM_HEADER_LEFT_ARROW;
    }
    return right ? ANIM_RIGHT_ARROW : ANIM_LEFT_ARROW;
}

} // namespace

// Builds the block, the list, the palettes and the banks before any sprite, since Add needs them
// all. On an early return display->sprites is not set, and the functions that work on the sprites
// check that pointer and do nothing when it is null.
void BoxSprites_Create(BoxDisplay *display)
{
    // A sprite list needs the default animation file.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        std::fprintf(stderr, "storage box: %s is missing: no sprites\n", SPRITE_DEFAULT_ANIM_PATH);
        return;
    }
    auto *sprites = static_cast<BoxSprites *>(Heap_AllocFromHead(BOX_DISPLAY_HEAP, sizeof(BoxSprites)));
    if (sprites == nullptr) {
        std::fprintf(stderr, "storage box: no room for the sprites\n");
        return;
    }
    // The zeroes matter: null pointers here stand for sprites and files that were not made, both
    // in the checks elsewhere and in BoxSprites_Free.
    std::memset(sprites, 0, sizeof *sprites);
    // Set this early because the helpers called below take the display and find the sprites
    // through it.
    display->sprites = sprites;
    // An OAM set up by someone else is used as it is. ownsOam records whether this screen created
    // it, so that BoxSprites_Free takes down only its own.
    if (!GlobalOam_Exists()) {
        OamManager_ResetAll();
        GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, BOX_DISPLAY_HEAP);
        sprites->ownsOam = 1;
    }
    sprites->list = SpriteRenderer_NewSpriteList(kSpriteCount, &sprites->renderer, BOX_DISPLAY_HEAP);
    SpriteRenderer_SetSubSurfacePosition(&sprites->renderer, 0, 384 * kFx);
    // Has to come before the first LoadChars, since the image loader works with the current
    // mapping.
    SetMainObjMapping64K();
    PaletteProxy_Init(&sprites->palettes);
    if (IsReadable(kArchive, 26)) {
        Graphics_LoadPaletteToProxy(kArchive, 26, kMainVram, 0, BOX_DISPLAY_HEAP, &sprites->palettes);
    }
    PaletteProxy_SetVramLocation(&sprites->palettes, VRAM_KIND_MAIN_OBJ, 0);
    // Comes after the shared palette file, so the icon colours win at palettes 2-4 and 6-8 should
    // that file reach so far.
    LoadIconPalettes();
    for (u32 bank = 0; bank < 3; bank++) {
        LoadBank(sprites, bank);
    }
    LoadChars(kArchive, kBankMembers[BANK_CURSOR][0], kCursorCharsByte, 0, &sprites->cursorImage);
    LoadChars(kArchive, kBankMembers[BANK_BUTTONS][0], kButtonCharsByte, 0, &sprites->buttonImage);

    const u32 area = StorageBox_GetCursorArea(display->view);
    const s32 shift = BoxDisplay_GetXShift(display);
    const BoxCursorModel &cursor = display->cursor;
    // The hand has list priority 1, ahead of the icons' numbers, while the shadow, the arrows and
    // the button come after them from 42 on. Its OAM priority is 1 instead of 2 when the screen
    // opens with the cursor in the party.
    sprites->hand = Add(sprites, BANK_CURSOR, &sprites->cursorImage, cursor.x, cursor.y, 1,
        area == STORAGE_AREA_PARTY ? 1 : 2, ANIM_HAND_EMPTY);
    sprites->shadow = Add(sprites, BANK_CURSOR, &sprites->cursorImage, cursor.x, cursor.y + 24, 42, 2, ANIM_SHADOW);
    sprites->leftArrow = Add(sprites, BANK_CURSOR, &sprites->cursorImage, 108 + shift, 20, 43, 2,
        static_cast<u32>(ArrowAnimation(area, false)));
    sprites->rightArrow = Add(sprites, BANK_CURSOR, &sprites->cursorImage, 236 + shift, 20, 43, 2,
        static_cast<u32>(ArrowAnimation(area, true)));
    sprites->button = Add(sprites, BANK_BUTTONS, &sprites->buttonImage, 183 + shift, 176, 44, 2, 0);
    if (sprites->button != nullptr) {
        Sprite_SetExplicitPalette(sprites->button, 1);
    }
    BoxSprites_SetHandColour(display);
    // The type icons and the decoration belong to the info panel and are left out when there is
    // none.
    if (display->info.exists != 0) {
        LoadTypeIconBanks(sprites);
        AddDecoration(sprites);
    }
    if (StorageBox_GetMode(display->view) != STORAGE_MODE_COMPARE) {
        AddDialButtons(display);
        BoxDial_LoadScreen(display);
    } else {
        ComparePanel_LoadScreen(display);
    }
    BoxTray_AddBoxIcons(display, display->tray.half, StorageBox_GetShownBox(display->view), 0);
    BoxItemIcons_Create(display);
    BoxItemIcons_ShowInitial(display);
    // One update puts everything in place before the OBJ layer is switched on, so no half-built
    // state is shown.
    BoxSprites_Update(display);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
}

// The parts that keep their own sprites go first, while the block and the list still exist. The
// list is deleted next, and only then the cell and animation files its sprites were built on. The
// dial and the compare panel are both freed whatever the mode. A second call finds a null pointer
// and returns.
void BoxSprites_Free(BoxDisplay *display)
{
    BoxSprites *sprites = display->sprites;
    if (sprites == nullptr) {
        return;
    }
    BoxItemIcons_Free(display);
    BoxDial_Free(display);
    ComparePanel_Free(display);
    if (sprites->list != nullptr) {
        SpriteList_Delete(sprites->list);
    }
    for (void *file : { sprites->typeCellFile, sprites->typeAnimFile, sprites->dialCellFile, sprites->dialAnimFile,
             sprites->decorationCellFile }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    for (u32 bank = 0; bank < 3; bank++) {
        if (sprites->cellFiles[bank] != nullptr) {
            Heap_Free(sprites->cellFiles[bank]);
        }
        if (sprites->animFiles[bank] != nullptr) {
            Heap_Free(sprites->animFiles[bank]);
        }
    }
    if (sprites->ownsOam != 0) {
        GlobalOam_Free();
    }
    Heap_Free(sprites);
    display->sprites = nullptr;
}

// Palette 1 marks the quick mode and palette 0 the normal one, so this has to be called again
// whenever that mode changes.
void BoxSprites_SetHandColour(BoxDisplay *display)
{
    BoxSprites *sprites = display->sprites;
    if (sprites != nullptr && sprites->hand != nullptr) {
        Sprite_SetExplicitPalette(sprites->hand, StorageBox_IsQuickMode(display->view) != 0 ? 1 : 0);
    }
}

// The look is an animation number of the button bank; one that does not exist leaves the button as
// it is.
void BoxSprites_SetButtonLook(BoxDisplay *display, u32 look)
{
    if (display->sprites != nullptr) {
        Animate(display->sprites->button, look);
    }
}

namespace {

constexpr s32 kObjModeNormal = 0;
constexpr s32 kObjModeSemiTransparent = 1;

// Works on a copy because the accessor gets a modifiable address while the stored record must stay
// untouched. The two values are kept in the icon so that a change of filter need not read the
// record again.
void ReadFilterValues(BoxIcon *icon, const BoxCreatureRecord *creature)
{
    BoxCreatureRecord copy = *creature;
    icon->item = static_cast<u16>(BoxCreature_GetValue(&copy, CREATURE_VALUE_HELD_ITEM, nullptr));
    icon->markings = static_cast<u8>(BoxCreature_GetValue(&copy, CREATURE_VALUE_MARKINGS, nullptr));
}

} // namespace

// Refills one half with the icons of a box and returns how many sprites were made, which can be
// fewer than the creatures in it. xOffset moves only the starting position of the sprites, for a
// half that comes in from the side.
u32 BoxTray_AddBoxIcons(BoxDisplay *display, u32 half, u32 box, s32 xOffset)
{
    BoxSprites *sprites = display->sprites;
    const BoxStorage *boxes = StorageBox_GetBoxStorage(display->view);
    if (sprites == nullptr || boxes == nullptr || half > 1 || box >= BOX_STORAGE_BOX_COUNT) {
        return 0;
    }
    const s32 shift = BoxDisplay_GetXShift(display);
    u32 made = 0;
    for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
        BoxIcon &icon = sprites->icons[half][slot];
        // The old icon goes before the new creature is looked at, so a slot that is now empty, or
        // whose icon cannot be loaded, does not keep its former picture.
        if (icon.sprite != nullptr) {
            Sprite_Remove(icon.sprite);
        }
        icon = BoxIcon {};
        BoxCreatureRecord creature = boxes->creatures[box][slot];
        const u32 kind = BoxCreature_GetValue(&creature, CREATURE_FIELD_SPECIES, nullptr);
        if (kind == 0) {
            continue;
        }
        // A kind past the table or a member past the archive draws nothing;
        // the creature itself is left as it is.
        const u32 member = kind <= SPECIES_COUNT ? BoxCreature_GetIconMember(&creature) : CREATURE_ICON_NONE;
        if (kind > SPECIES_COUNT || !Archive_Exists(CREATURE_ICON_ARCHIVE)
            || member >= Archive_GetMemberCountById(CREATURE_ICON_ARCHIVE)) {
            continue;
        }
        // Counts attempts to read an icon, including those that then fail.
        sprites->iconReads++;
        if (!LoadChars(CREATURE_ICON_ARCHIVE, member, IconSlotByte(half, slot), kIconBytes, &icon.image)) {
            continue;
        }
        const u32 palette = BoxCreature_GetIconPalette(&creature);
        icon.member = member;
        // A palette number outside the icon palettes falls back to 0, so the tinted range and the
        // palettes behind it are never picked by mistake.
        icon.palette = static_cast<u16>(palette < CREATURE_ICON_PALETTE_COUNT ? palette : 0);
        icon.kind = static_cast<u16>(kind);
        const u32 column = slot % STORAGE_BOX_COLUMNS;
        const u32 row = slot / STORAGE_BOX_COLUMNS;
        // With six columns, no shift and no offset, slot 8 is column 2 of row 1: x is 112 + 48 =
        // 160 and y is 40 + 24 = 64.
        const s32 x = xOffset + 112 + 24 * static_cast<s32>(column) + shift;
        const s32 y = 40 + 24 * static_cast<s32>(row);
        // Kept without xOffset but with the panel shift of this moment. BoxSprites_Update adds the
        // scroll to it and does not add the shift again.
        icon.baseX = x - xOffset;
        ReadFilterValues(&icon, &creature);
        // Each slot gets its own list priority, since 32-pixel icons only 24 pixels apart overlap.
        // Numbers run from 11 at the right end of the top row, growing leftwards and by 6 per row:
        // slot 8 has 11 + 6 + 3 = 20.
        icon.sprite = Add(sprites, BANK_ICONS, &icon.image, x, y, 11 + 6 * row + (5 - column), 2, 0);
        if (icon.sprite != nullptr) {
            Sprite_SetExplicitPalette(icon.sprite, icon.palette + 2u);
            BoxIcon_ApplyFilter(&icon, StorageBox_GetMarkingFilter(display->view));
            made++;
        }
    }
    return made;
}

// Empties one half, for instance after its box has scrolled out. The character slots are fixed
// places in VRAM, so there is nothing else to release.
void BoxTray_DeleteIcons(BoxDisplay *display, u32 half)
{
    BoxSprites *sprites = display->sprites;
    if (sprites == nullptr || half > 1) {
        return;
    }
    for (BoxIcon &icon : sprites->icons[half]) {
        if (icon.sprite != nullptr) {
            Sprite_Remove(icon.sprite);
        }
        icon = BoxIcon {};
    }
}

// A valid slot returns its entry even when no icon is there, so callers also have to look at the
// sprite pointer. The entry lives in the sprites block and is gone after BoxSprites_Free.
const BoxIcon *BoxTray_GetIcon(const BoxDisplay *display, u32 half, u32 slot)
{
    if (display->sprites == nullptr || half > 1 || slot >= BOX_STORAGE_SLOT_COUNT) {
        return nullptr;
    }
    return &display->sprites->icons[half][slot];
}

// Brings all sprites in line with the cursor and tray models, then updates the list and finally
// applies the OAM. Anything moved after the list update is seen only with the next call.
void BoxSprites_Update(BoxDisplay *display)
{
    BoxSprites *sprites = display->sprites;
    if (sprites == nullptr) {
        return;
    }
    const BoxCursorModel &cursor = display->cursor;
    const BoxTrayModel &tray = display->tray;
    // The dip lowers the hand alone; the shadow stays 24 pixels below the cursor's resting height.
    Place(sprites->hand, cursor.x, cursor.y + cursor.dip);
    Place(sprites->shadow, cursor.x, cursor.y + 24);
    // While the hand travels, the model's own area decides about the shadow. The arrows wait until
    // it has arrived.
    const u32 area = cursor.moving != 0 ? cursor.area : StorageBox_GetCursorArea(display->view);
    Show(sprites->shadow, area == STORAGE_AREA_GRID);
    if (cursor.moving == 0) {
        Animate(sprites->leftArrow, static_cast<u32>(ArrowAnimation(area, false)));
        Animate(sprites->rightArrow, static_cast<u32>(ArrowAnimation(area, true)));
    }
    // Icons ride with the wallpaper: each half's icons sit where its
    // wallpaper is, and show only between the tray's limits.
    const s32 shift = BoxDisplay_GetXShift(display);
    const s32 left = 72 + shift;
    const s32 right = 272 + shift;
    // The tray position has 12 fractional bits, so the shift gives whole pixels travelled since
    // the scroll began.
    const s32 moved = tray.scrollDone != 0 ? 0 : (tray.position >> 12) - tray.scrollStartX;
    for (u32 half = 0; half < 2; half++) {
        // During a scroll tray.half already means the incoming half, which starts incomingX away.
        // With incomingX 184 and 100 pixels moved, an icon with baseX 112 is at 196 in the new
        // half and at 12 in the old one, where it is hidden. Once scrollDone is set both halves
        // get the same place, so the old icons must have been deleted by then.
        const s32 origin = tray.scrollDone != 0 ? 0 : (half == tray.half ? tray.incomingX : 0);
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
            BoxIcon &icon = sprites->icons[half][slot];
            if (icon.sprite == nullptr) {
                continue;
            }
            // Worked out afresh from baseX each time, so no error builds up over a scroll. The
            // height is taken from the sprite and stays as it is.
            const s32 x = icon.baseX + origin - moved;
            const FixedVec3 *position = Sprite_GetPosition(icon.sprite);
            Place(icon.sprite, x, position->y / kFx);
            Show(icon.sprite, x > left && x < right);
        }
    }
    BoxHand_PlaceIcons(display);
    // The hand's look: closed while it holds something.
    if (StorageBox_GetMode(display->view) != STORAGE_MODE_ITEMS) {
        Animate(sprites->hand, display->hand.count != 0 ? 2u : 0u);
    }
    if (sprites->list != nullptr) {
        SpriteList_Update(sprites->list);
    }
    GlobalOam_ApplyAll();
}

// Replaces the icons on display with those of the given types. Hiding the old ones comes first, so
// they disappear even when the new ones cannot be drawn, and the character slots are free to be
// overwritten.
void BoxSprites_ShowTypeIcons(BoxDisplay *display, u32 type1, u32 type2, s32 y)
{
    BoxSprites *sprites = display->sprites;
    BoxSprites_HideTypeIcons(display);
    if (sprites == nullptr || sprites->list == nullptr || sprites->typeCells == nullptr || sprites->typeAnims == nullptr) {
        return;
    }
    const u32 archive = TypeIcon_GetArchiveId();
    for (u32 i = 0; i < 2; i++) {
        // Two equal types show one icon.
        if (i == 1 && type2 == type1) {
            break;
        }
        const u32 type = i == 0 ? type1 : type2;
        if (!LoadChars(archive, TypeIcon_GetCharMember(type), kTypeCharsByte[i], kTypeIconBytes,
                &sprites->typeImages[i])) {
            continue;
        }
        SpriteResourceHeader header {};
        header.imageProxy = &sprites->typeImages[i];
        header.paletteProxy = &sprites->palettes;
        header.cellBank = sprites->typeCells;
        header.cellAnimBank = sprites->typeAnims;
        header.bgPriority = kTypeOamPriority;
        const SpriteSimpleTemplate t { sprites->list, &header, { kTypeIconX[i] * kFx, y * kFx, 0 },
            static_cast<s32>(kTypeListPriority), static_cast<s32>(kMainVram), BOX_DISPLAY_HEAP };
        Sprite *sprite = Sprite_AddSimple(&t);
        if (sprite != nullptr) {
            // The type's own index picks one of the three palettes loaded at 10: index 2 gives OBJ
            // palette 12.
            Sprite_SetExplicitPalette(sprite, TypeIcon_GetPaletteIndex(type) + kTypePaletteBase);
        }
        sprites->typeIcons[i] = sprite;
    }
}

// The distance is relative to where the icons are now, so repeated calls add up.
void BoxSprites_MoveTypeIcons(BoxDisplay *display, s32 dy)
{
    if (display->sprites == nullptr) {
        return;
    }
    for (Sprite *sprite : display->sprites->typeIcons) {
        if (sprite != nullptr) {
            const FixedVec3 *at = Sprite_GetPosition(sprite);
            Place(sprite, at->x / kFx, at->y / kFx + dy);
        }
    }
}

void BoxSprites_HideTypeIcons(BoxDisplay *display)
{
    if (display->sprites == nullptr) {
        return;
    }
    // The loop takes the pointers by reference because it has to clear them in the block;
    // otherwise the next call would remove the same sprite twice.
    for (Sprite *&sprite : display->sprites->typeIcons) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
            sprite = nullptr;
        }
    }
}

// Returns null for an index past 1 as well as for an icon that is not shown, such as the second
// one of a creature with two equal types.
const Sprite *BoxSprites_GetTypeIcon(const BoxDisplay *display, u32 index)
{
    return display->sprites != nullptr && index < 2 ? display->sprites->typeIcons[index] : nullptr;
}

const Sprite *BoxSprites_GetDialButton(const BoxDisplay *display, u32 index)
{
    return display->sprites != nullptr && index < 2 ? display->sprites->dialButtons[index] : nullptr;
}

// Makes one icon outside the tray's slots, with the caller choosing its character bytes. Those
// must be 512 bytes at a multiple of 64 that no other visible sprite uses. The icon is overwritten
// without removing an earlier sprite, so call BoxSprites_DeleteIcon first if it may hold one.
// After a failure its sprite is null.
void BoxSprites_MakeIcon(BoxDisplay *display, BoxIcon *icon, const BoxCreatureRecord *creature, u32 charByte, s32 x,
    s32 y, u32 listPriority, u32 oamPriority)
{
    *icon = BoxIcon {};
    BoxSprites *sprites = display->sprites;
    if (sprites == nullptr || creature == nullptr) {
        return;
    }
    BoxCreatureRecord copy = *creature;
    const u32 kind = BoxCreature_GetValue(&copy, CREATURE_FIELD_SPECIES, nullptr);
    // The icon member is looked up only for a kind within the table; empty records and kinds
    // beyond it end at the check that follows.
    const u32 member = kind != 0 && kind <= SPECIES_COUNT ? BoxCreature_GetIconMember(&copy) : CREATURE_ICON_NONE;
    if (kind == 0 || kind > SPECIES_COUNT || !Archive_Exists(CREATURE_ICON_ARCHIVE)
        || member >= Archive_GetMemberCountById(CREATURE_ICON_ARCHIVE)) {
        return;
    }
    sprites->iconReads++;
    if (!LoadChars(CREATURE_ICON_ARCHIVE, member, charByte, kIconBytes, &icon->image)) {
        return;
    }
    const u32 palette = BoxCreature_GetIconPalette(&copy);
    icon->member = member;
    icon->palette = static_cast<u16>(palette < CREATURE_ICON_PALETTE_COUNT ? palette : 0);
    icon->kind = static_cast<u16>(kind);
    icon->baseX = x;
    ReadFilterValues(icon, &copy);
    icon->sprite = Add(sprites, BANK_ICONS, &icon->image, x, y, listPriority, oamPriority, 0);
    if (icon->sprite != nullptr) {
        Sprite_SetExplicitPalette(icon->sprite, icon->palette + 2u);
        BoxIcon_ApplyFilter(icon, StorageBox_GetMarkingFilter(display->view));
    }
}

// Bit 0 of the mask asks for a held item and bits 1-6 for markings 0-5. An icon that lacks any one
// of them is dimmed. With mask 5, a creature that holds an item but has only marking 0 is dimmed,
// because bit 2 asks for marking 1. A mask of 0 dims nothing.
void BoxIcon_ApplyFilter(BoxIcon *icon, u32 mask)
{
    if (icon == nullptr || icon->sprite == nullptr) {
        return;
    }
    bool dim = (mask & 1u) != 0 && icon->item == 0;
    for (u32 k = 0; k < 6 && !dim; k++) {
        dim = (mask & 1u << (k + 1)) != 0 && (icon->markings & 1u << k) == 0;
    }
    Sprite_SetObjMode(icon->sprite, dim ? kObjModeSemiTransparent : kObjModeNormal);
}

// Reads item and markings again from the records, because they can have changed since the icons
// were made, and then applies the current mask. This covers the current tray half and the party.
// The other half is not touched.
void BoxDisplay_RefreshFilter(BoxDisplay *display)
{
    BoxSprites *sprites = display->sprites;
    if (sprites == nullptr) {
        return;
    }
    const u32 mask = StorageBox_GetMarkingFilter(display->view);
    const BoxStorage *boxes = StorageBox_GetBoxStorage(display->view);
    const u32 box = display->tray.box;
    for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT && display->tray.half < 2; slot++) {
        BoxIcon &icon = sprites->icons[display->tray.half][slot];
        if (icon.sprite != nullptr && boxes != nullptr && box < BOX_STORAGE_BOX_COUNT) {
            BoxCreatureRecord creature = boxes->creatures[box][slot];
            ReadFilterValues(&icon, &creature);
        }
        BoxIcon_ApplyFilter(&icon, mask);
    }
    const Party *party = display->view->party;
    for (u32 place = 0; place < PARTY_TRAY_PLACES; place++) {
        BoxIcon &icon = display->party.icons[place];
        // The check against the party count keeps an icon left in a place beyond the party's end
        // from reading a creature that is not there.
        if (icon.sprite != nullptr && party != nullptr && place < Party_GetCount(party)) {
            ReadFilterValues(&icon, Creature_GetBoxForm(Party_GetCreature(party, place)));
        }
        BoxIcon_ApplyFilter(&icon, mask);
    }
    // The hand's icons are judged by the values read when they were made.
    for (BoxIcon &icon : display->hand.icons) {
        BoxIcon_ApplyFilter(&icon, mask);
    }
}

// Works on an empty icon too, and leaves the entry fully reset so it can be handed to
// BoxSprites_MakeIcon.
void BoxSprites_DeleteIcon(BoxIcon *icon)
{
    if (icon->sprite != nullptr) {
        Sprite_Remove(icon->sprite);
    }
    *icon = BoxIcon {};
}

// Switches between the two palette sets that LoadIconPalettes stored four palettes apart. An icon
// with palette 1 uses OBJ palette 3 normally and 7 when tinted, so no colours have to be loaded.
void BoxSprites_TintIcon(BoxIcon *icon, u32 tinted)
{
    if (icon->sprite != nullptr) {
        Sprite_SetExplicitPalette(icon->sprite, icon->palette + (tinted != 0 ? 6u : 2u));
    }
}
