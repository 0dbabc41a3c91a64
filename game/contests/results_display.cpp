// The results screen's drawn parts: the stage layout (main BG3 the stage,
// BG0 the creatures' pictures in 3D, the stage sprites; sub BG0 the stage's
// lower screen) and the results layout (BG3 the rows, BG2 the band inside
// the two windows, the bar segments, badges and confetti as main sprites;
// the lower screen black). Everything here is skipped when undrawn.
#include "game/contests/results_screen.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstring>
#include <initializer_list>

namespace {

// Banks A and B hold the 3D pictures' textures and F and G the textures' palettes; this must agree
// with the space taken later by Gfd_AllocTexVram and Gfd_AllocPlttVram in SetUpPictures.
const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
// Both screens run in BG mode 0, with text layers only. The last 1 hands main BG0 to the 3D
// engine, which is why BG0 has no row in kLayers.
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

constexpr u32 kMessageLayer = 1;
constexpr u32 kBandLayer = 2;
constexpr u32 kBackLayer = 3;
// Layer numbers run on across the screens: 0 to 3 are the main screen's, so 4 is BG0 of the lower
// one.
constexpr u32 kSubLayer = 4;

// Member numbers inside CONTEST_RESULTS_BG_ARCHIVE. There is one tile set for the rows and the
// band together; WINDOW_PALETTE is the one member the setup can do without.
enum BgMember : u32 {
    SUB_TILES = 19,
    SUB_MAP = 20,
    STAGE_MAP = 22,
    STAGE_TILES = 23,
    ROWS_MAP = 25,
    BAND_MAP = 26,
    ROWS_TILES = 27,
    SUB_PALETTE = 34,
    STAGE_PALETTE = 35,
    WINDOW_PALETTE = 36,
    ROWS_PALETTE = 39,
};

// Member numbers inside CONTEST_RESULTS_OBJ_ARCHIVE. Badges, bars and confetti each need their own
// animations, cells and characters.
enum ObjMember : u32 {
    OBJ_PALETTE = 10,
    BAR_PALETTE = 11,
    BADGE_ANIMS = 82,
    BADGE_CELLS = 83,
    BADGE_CHARS = 84,
    BAR_ANIMS = 85,
    BAR_CELLS = 86,
    BAR_CHARS = 87,
    CONFETTI_ANIMS = 100,
    CONFETTI_CELLS = 101,
    CONFETTI_CHARS = 102,
};

// Ids under which loaded resources are found again. They need to be unique only within one
// resource type, so a palette and a set of cells may share a number: 33004 is both the bar's
// palette and the confetti's cells.
enum ResourceId : s32 {
    ID_OBJ_PALETTE = 33001,
    ID_STAGE = 33001,
    ID_STAGE_PALETTE = 33002,
    ID_BADGE_CELLS = 33003,
    ID_CONFETTI_CELLS = 33004,
    ID_BAR_PALETTE = 33004,
    ID_BAR_CELLS = 33005,
    ID_BADGE_CHARS = 33006,
    ID_CONFETTI_CHARS = 33007,
    ID_BAR_CHARS = 33008,
};

// These fit into the gaps of ResourceId. Characters take one id per slot, 33002 to 33005 for four
// slots, ending just below ID_BADGE_CHARS at 33006; a fifth slot would collide with it.
enum IconId : s32 {
    ID_ICON_CELLS = 33002,
    ID_ICON_CHARS = 33002, // + slot
    ID_ICON_PALETTE = 33003,
};

// Window 0 is the message box, 1 to 4 the nicknames by row and 5 to 8 the trainers' names by row.
constexpr u32 kWindows = 9;
constexpr u32 kMessageWindow = 0;
// Palette 13 starts at colour 13 * 16 = 208, the offset at which ContestResults_SetUpStage loads
// WINDOW_PALETTE.
constexpr u8 kWindowPalette = 13;
// The frame's tiles start here and must end before tile 31, where the message window's own tiles
// begin.
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 14;
constexpr u32 kMessageFont = 1;
constexpr u32 kNameFont = 0;
// Packed as text colour, shadow colour and background. The background 0 matches the colour
// PrintNames fills the windows with.
constexpr u32 kNameColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kTextLength = 320;
constexpr u32 kIconTaskPriority = 51000;

// Position and size are in cells of 8 pixels; the window's pixels take width * height tiles from
// baseTile on.
struct WindowRow {
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u16 baseTile;
};
// The tile ranges follow each other without gaps: the message box takes 27 * 4 = 108 tiles from
// 31, so the next window starts at 139, and each name takes 8 * 3 = 24 more. Changing a size means
// moving every later baseTile, or windows will draw over each other's tiles.
constexpr WindowRow kWindowRows[kWindows] = {
    { 2, 19, 27, 4, 31 },
    { 6, 1, 8, 3, 139 }, { 6, 5, 8, 3, 163 }, { 6, 9, 8, 3, 187 }, { 6, 13, 8, 3, 211 },
    { 16, 1, 8, 3, 235 }, { 16, 5, 8, 3, 259 }, { 16, 9, 8, 3, 283 }, { 16, 13, 8, 3, 307 },
};

// The bufferSize is the tilemap's copy in main memory: 32 * 32 cells of 2 bytes are 0x800. Screen
// bases count in steps of 2 KB and character bases in steps of 16 KB, so the sub layer's map at 15
// lies at 0x7800, the last 2 KB of the 32 KB bank H. A lower priority number is drawn in front.
struct LayerRow {
    u32 layer;
    u32 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};

// Each layer is held as 32 x 32 cells: the screens' maps are that size.
constexpr LayerRow kLayers[] = {
    { kMessageLayer, 0x800, BG_SCREEN_SIZE_32x32, 0, 5, 2 },
    { kBandLayer, 0x800, BG_SCREEN_SIZE_32x32, 2, 1, 1 },
    { kBackLayer, 0x800, BG_SCREEN_SIZE_32x32, 6, 1, 3 },
    { kSubLayer, 0x800, BG_SCREEN_SIZE_32x32, 15, 0, 3 },
};

// Indexed by row, not by slot. The pictures stand 56 pixels apart, with 44 pixels left at either
// edge of the 256 pixel screen.
constexpr s32 kPictureX[CONTEST_SLOTS] = { 44, 100, 156, 212 };
constexpr s32 kPictureY = 70;
constexpr s32 kWinnerY = 96;
// The same face must go into the picture's template and into the height lookup, since the offset
// depends on it.
constexpr u32 kPictureFace = 2;
constexpr u32 kTextureBytes = 0x8000;
// 0xC0 bytes are 96 colours, or six palettes of 16.
constexpr u32 kTexturePaletteBytes = 0xC0;
// Inside both windows every layer with the effect; outside all but BG2.
constexpr u16 kWindowInside = 0x3F;
// Bits 0 to 3 stand for BG0 to BG3, bit 4 for sprites and bit 5 for the colour effect; 0x3B is
// 0x3F with bit 2, BG2, taken out.
constexpr u16 kWindowOutside = 0x3B;
// Gives the sprite system the hardware's full tables for both screens: 128 sprites and 32 affine
// sets each.
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
// The sizes 0x10000 and 0x4000 are those of VRAM banks E (64 KB) and I (16 KB) named in kBanks;
// change them together.
const SpriteCharTemplate kChars { 96, 0x10000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 96, 32, 64, 64, 8, 8 };

// The order of the tests matters: the archive must exist before its members are counted, and the
// index must be in range before its size is asked for. A member of 4 bytes or fewer counts as
// missing.
bool HasMember(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) > 4;
}

// Stops at the first missing member, so a group of resources is either loaded as a whole or not
// begun.
bool HasObjMembers(std::initializer_list<u32> members)
{
    for (u32 member : members) {
        if (!HasMember(CONTEST_RESULTS_OBJ_ARCHIVE, member)) {
            return false;
        }
    }
    return true;
}

bool HasBgMembers(std::initializer_list<u32> members)
{
    for (u32 member : members) {
        if (!HasMember(CONTEST_RESULTS_BG_ARCHIVE, member)) {
            return false;
        }
    }
    return true;
}

// Shared maker of the icons, badges, bar segments and confetti. The resources named by the ids
// must already be loaded. It returns null when there is no manager or the sprite cannot be made,
// and callers store or test that null.
SpriteHandle *NewSprite(ContestResultsWork *work, s32 chars, s32 palette, s32 cells, u32 paletteIndex, u32 priority,
    s32 x, s32 y)
{
    if (work->spriteManager == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = static_cast<s16>(x);
    t.y = static_cast<s16>(y);
    t.priority = static_cast<s32>(priority);
    t.palette = static_cast<s32>(paletteIndex);
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = palette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
    // Cells and their animations go by one id here, so each pair of cell bank and animation bank
    // must be loaded under the same number.
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = cells;
    // -1 marks a resource type this sprite does not use.
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(work->spriteSystem, work->spriteManager, &t);
    // A handle can come back without a sprite inside; it is deleted here so that callers need to
    // test only for null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    return handle;
}

// Reverses rowOrder, which maps a row to its slot: with an order of 2, 0, 3, 1, slot 3 is found in
// row 2. A slot that is not in the order gives row 0.
u32 RowOf(const ContestResultsWork *work, u32 slot)
{
    for (u32 row = 0; row < CONTEST_SLOTS; row++) {
        if (work->results.rowOrder[row] == slot) {
            return row;
        }
    }
    return 0;
}

// Fails only when the system or its manager cannot be made. Missing stage sprites are logged and
// the screen goes on without them.
bool SetUpSprites(ContestResultsWork *work)
{
    work->spriteSystem = SpriteSystem_New(CONTEST_RESULTS_HEAP);
    work->spriteManager = work->spriteSystem != nullptr ? SpriteSystem_NewManager(work->spriteSystem) : nullptr;
    if (work->spriteManager == nullptr) {
        return false;
    }
    // Reached only once a manager exists; ContestResults_FreeScreens relies on this and calls
    // VramTransfer_Free only when there is a manager.
    VramTransfer_Init(64, CONTEST_RESULTS_HEAP);
    SpriteSystem_InitRendering(work->spriteSystem, &kRendering, &kChars, 32);
    SpriteSystem_InitSpriteList(work->spriteSystem, work->spriteManager, 128);
    // The resource tables must be set up before the first load below.
    SpriteSystem_InitResources(work->spriteSystem, work->spriteManager, kCapacities);
    SpriteSystem *system = work->spriteSystem;
    SpriteManager *manager = work->spriteManager;
    // Each step runs only if the one before it succeeded, as the sprites need the palette,
    // characters and cells. A palette load reports failure with a negative number. The flag later
    // decides whether there is a stage to delete.
    work->stageLoaded = SpriteSystem_LoadPalette(system, manager, CONTEST_RESULTS_OBJ_ARCHIVE, CONTEST_STAGE_PALETTE,
                            0, 1, SPRITE_SCREEN_MAIN, ID_STAGE_PALETTE) >= 0
            && ContestStageSprites_LoadResources(system, manager, nullptr, ID_STAGE, -1, ID_STAGE, ID_STAGE)
            && ContestStageSprites_Create(&work->stage, system, manager, ID_STAGE, ID_STAGE_PALETTE, ID_STAGE,
                ID_STAGE, 0, 200, 3, 50000)
        ? 1
        : 0;
    if (work->stageLoaded == 0) {
        Contest_Log("results: the stage sprites cannot be shown");
    }
    return true;
}

// Pictures are optional: without a manager the array stays unfilled and the later calls that use
// it skip null entries.
void SetUpPictures(ContestResultsWork *work)
{
    // Pictures load their files while drawing; without the shadows there are none.
    work->pictures = Archive_Exists(CREATURE_SHADOW_ARCHIVE) ? CreatureSprite_NewManager(CONTEST_RESULTS_HEAP) : nullptr;
    if (work->pictures == nullptr) {
        Contest_Log("results: the creatures' pictures cannot be shown");
        return;
    }
    // A key of 0 means no video memory was given; that range is then not passed on, and
    // FreePictures has nothing to release for it.
    work->textureKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
    work->paletteKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
    if (work->textureKey != 0) {
        CreatureSprite_SetTextureVram(work->pictures, TexVramKey_GetAddress(work->textureKey),
            TexVramKey_GetSize(work->textureKey));
    }
    if (work->paletteKey != 0) {
        CreatureSprite_SetPaletteVram(work->pictures, PlttVramKey_GetAddress(work->paletteKey),
            PlttVramKey_GetSize(work->paletteKey));
    }
    // Walks by row to find the place on screen but stores by slot, so that
    // ContestResults_MoveWinner can find a picture without knowing its row.
    for (u32 row = 0; row < CONTEST_SLOTS; row++) {
        const u32 slot = work->results.rowOrder[row];
        const CreatureRecord *creature = work->manager->creatures[slot];
        if (creature == nullptr) {
            continue;
        }
        CreaturePictureSpec spec {};
        Creature_MakeSpriteTemplate(&spec, creature, kPictureFace);
        // The lookup gives a height correction for this species, gender, form and personality,
        // added to the common height of 70.
        const u32 offset = CreatureSprite_GetYOffset(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr),
            Creature_GetValue(creature, CREATURE_VALUE_GENDER, nullptr), kPictureFace,
            Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr),
            Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr));
        // Row 0 gets a depth of -512 where the other rows get -640.
        work->creaturePictures[slot] = CreatureSprite_Add(work->pictures, &spec, kPictureX[row],
            kPictureY + static_cast<s32>(offset), row == 0 ? -512 : -640, row, nullptr, nullptr);
    }
}

// The manager goes before the texture and palette memory its pictures draw from. All pointers and
// keys are reset, so a second call finds nothing to free.
void FreePictures(ContestResultsWork *work)
{
    if (work->pictures != nullptr) {
        CreatureSprite_FreeManager(work->pictures);
        work->pictures = nullptr;
    }
    // The pictures were added to the manager just freed, so their pointers are only cleared, not
    // deleted one by one.
    for (CreatureSprite *&picture : work->creaturePictures) {
        picture = nullptr;
    }
    if (work->textureKey != 0) {
        Gfd_FreeTexVram(work->textureKey);
        work->textureKey = 0;
    }
    if (work->paletteKey != 0) {
        Gfd_FreePlttVram(work->paletteKey);
        work->paletteKey = 0;
    }
}

// Needs work->bg, since the windows and the frame's tiles belong to its message layer. The loader,
// the words or the text may end up null; ContestResults_PrintMessage tests for all three.
void SetUpText(ContestResultsWork *work)
{
    work->windows = Window_NewArray(CONTEST_RESULTS_HEAP, kWindows);
    if (work->windows != nullptr) {
        for (u32 i = 0; i < kWindows; i++) {
            const WindowRow &r = kWindowRows[i];
            Window_Add(work->bg, &work->windows[i], kMessageLayer, r.left, r.top, r.width, r.height, kWindowPalette,
                r.baseTile);
        }
    }
    work->messages = HasMember(ARCHIVE_ID_MESSAGES, CONTEST_RESULTS_BANK)
        ? MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, CONTEST_RESULTS_BANK, CONTEST_RESULTS_HEAP)
        : nullptr;
    work->words = StringTemplate_New(CONTEST_RESULTS_HEAP);
    work->text = String_New(kTextLength, CONTEST_RESULTS_HEAP);
    // Without options the first frame style, 0, is used.
    const u32 style = work->manager->options != nullptr ? Options_GetFrame(work->manager->options) : 0;
    WindowFrame_LoadMessageBoxGraphics(work->bg, kMessageLayer, kFrameTile, kFramePalette, static_cast<u8>(style),
        CONTEST_RESULTS_HEAP);
}

// Each window is removed before the array that holds them is freed. Needs to run while work->bg
// still exists, as the windows were added to it.
void FreeText(ContestResultsWork *work)
{
    if (work->windows != nullptr) {
        for (u32 i = 0; i < kWindows; i++) {
            if (Window_IsInUse(&work->windows[i])) {
                Window_Remove(&work->windows[i]);
            }
        }
        Heap_Free(work->windows);
        work->windows = nullptr;
    }
    if (work->messages != nullptr) {
        MessageLoader_Free(work->messages);
        work->messages = nullptr;
    }
    if (work->words != nullptr) {
        StringTemplate_Free(work->words);
        work->words = nullptr;
    }
    if (work->text != nullptr) {
        String_Free(work->text);
        work->text = nullptr;
    }
}

// The one way the rest of the code reaches a window: a failed array, an index out of range and a
// window not in use all give null.
Window *WindowAt(ContestResultsWork *work, u32 i)
{
    return work->windows != nullptr && i < kWindows && Window_IsInUse(&work->windows[i]) ? &work->windows[i] : nullptr;
}

// Writes both columns from rowOrder: row 2 uses window 3 for the nickname and window 7 for the
// trainer.
void PrintNames(ContestResultsWork *work)
{
    String *name = String_New(kTextLength, CONTEST_RESULTS_HEAP);
    if (name == nullptr) {
        return;
    }
    for (u32 row = 0; row < CONTEST_SLOTS; row++) {
        const u32 slot = work->results.rowOrder[row];
        Window *nickname = WindowAt(work, row + 1);
        Window *trainer = WindowAt(work, row + 5);
        if (nickname != nullptr) {
            // Cleared even when the slot has no creature, so the window shows up empty rather than
            // with stale pixels.
            Window_FillColor(nickname, 0);
            if (const CreatureRecord *creature = work->manager->creatures[slot]) {
                Creature_GetValue(creature, CREATURE_VALUE_NICKNAME, name);
                // The text must be drawn within this call, because the next row overwrites the
                // same string and it is freed after the loop.
                TextPrinter_AddWithColors(nickname, kNameFont, name, 0, 3, TEXT_PRINTER_INSTANT, kNameColours, nullptr);
            }
            Window_PutAndCopy(nickname);
        }
        if (trainer != nullptr) {
            Window_FillColor(trainer, 0);
            if (work->manager->names[slot] != nullptr) {
                TextPrinter_AddWithColors(trainer, kNameFont, work->manager->names[slot], 0, 3, TEXT_PRINTER_INSTANT,
                    kNameColours, nullptr);
            }
            Window_PutAndCopy(trainer);
        }
    }
    String_Free(name);
}

// Task step that moves the icons' animations on by one. Slots whose icon could not be made are
// null and skipped.
void IconStep(SysTask *, void *data)
{
    for (SpriteHandle *icon : static_cast<ContestResultsWork *>(data)->icons) {
        if (icon != nullptr) {
            SpriteHandle_UpdateAnimation(icon, 1);
        }
    }
}

// The palettes, cells and animations are shared by the four icons and loaded once; if one of them
// is missing there are no icons and no task. Characters are loaded per slot, so one missing
// picture costs only that icon.
void SetUpIcons(ContestResultsWork *work)
{
    SpriteSystem *system = work->spriteSystem;
    SpriteManager *manager = work->spriteManager;
    const u32 a = CREATURE_ICON_ARCHIVE;
    const bool shared = HasMember(a, CreatureIcon_GetPaletteMemberIndex())
        && HasMember(a, CreatureIcon_GetCellMemberIndex()) && HasMember(a, CreatureIcon_GetAnimMemberIndex())
        && SpriteSystem_LoadPalette(system, manager, a, CreatureIcon_GetPaletteMemberIndex(), 0,
               CREATURE_ICON_PALETTE_COUNT, SPRITE_SCREEN_MAIN, ID_ICON_PALETTE) >= 0
        && SpriteSystem_LoadCellBank(system, manager, a, CreatureIcon_GetCellMemberIndex(), 0, ID_ICON_CELLS)
        && SpriteSystem_LoadCellAnimBank(system, manager, a, CreatureIcon_GetAnimMemberIndex(), 0, ID_ICON_CELLS);
    if (!shared) {
        Contest_Log("results: archive 19 has no icon palettes or cells; the icons are left out");
        return;
    }
    for (u32 row = 0; row < CONTEST_SLOTS; row++) {
        const u32 slot = work->results.rowOrder[row];
        const CreatureRecord *creature = work->manager->creatures[slot];
        const u32 member = creature != nullptr ? Creature_GetIconMember(creature) : CREATURE_ICON_NONE;
        // Slot 0 uses id 33002 and slot 3 uses 33005.
        const s32 id = ID_ICON_CHARS + static_cast<s32>(slot);
        if (!HasMember(a, member) || !SpriteSystem_LoadChars(system, manager, a, member, 0, SPRITE_SCREEN_MAIN, id)) {
            Contest_Log("results: icon member %u is missing or short", member);
            continue;
        }
        const u32 palette = creature != nullptr ? CreatureIcon_GetCreaturePalette(creature) : 0;
        // A palette number out of range falls back to 0. The height follows the name windows: row
        // 0's window starts at cell 1, pixel 8, and is 24 pixels high, so its middle is at 20;
        // each further row lies 4 cells, 32 pixels, lower.
        work->icons[slot] = NewSprite(work, id, ID_ICON_PALETTE, ID_ICON_CELLS,
            palette < CREATURE_ICON_PALETTE_COUNT ? palette : 0, 100, 28, 20 + 32 * static_cast<s32>(row));
        if (work->icons[slot] != nullptr) {
            SpriteHandle_SetAnimation(work->icons[slot], 1);
            SpriteHandle_UpdateAnimation(work->icons[slot], 1);
        }
    }
    // Works on `work` until it is removed, so ContestResults_FreeScreens must remove it before the
    // icons go.
    work->iconTask = SysTask_Create(IconStep, work, kIconTaskPriority);
}

} // namespace

// Builds the stage and returns false if the backgrounds, the BG system or the sprite system cannot
// be had; missing pictures, stage sprites or text do not fail it. The members are tested before
// the display is touched. What was made before a late failure stays in `work` for
// ContestResults_FreeScreens to release.
bool ContestResults_SetUpStage(ContestResultsWork *work)
{
    if (!HasBgMembers({ SUB_TILES, SUB_MAP, STAGE_MAP, STAGE_TILES, SUB_PALETTE, STAGE_PALETTE })) {
        return false;
    }
    ArchiveHandle *archive = Archive_Open(CONTEST_RESULTS_BG_ARCHIVE, CONTEST_RESULTS_HEAP);
    if (archive == nullptr) {
        return false;
    }
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    work->bg = Bg_NewConfig(CONTEST_RESULTS_HEAP);
    if (work->bg == nullptr) {
        // The handle is local, so this exit must close it itself.
        Archive_Close(archive);
        return false;
    }
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = row.bufferSize;
        t.screenSize = row.screenSize;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(work->bg, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(work->bg, row.layer);
    }
    // BG0 gets the same priority as the band. On a tie the hardware puts the lower layer number in
    // front, so the 3D pictures are drawn over BG2.
    Bg_SetPriority(0, 1);
    BgConfig *bg = work->bg;
    Graphics_LoadBgTilesFromOpenArchive(archive, STAGE_TILES, bg, kBackLayer, 0, 0, 1, CONTEST_RESULTS_HEAP);
    Graphics_LoadBgTilemapFromOpenArchive(archive, STAGE_MAP, bg, kBackLayer, 0, 0, 1, CONTEST_RESULTS_HEAP);
    Graphics_LoadBgTilesFromOpenArchive(archive, SUB_TILES, bg, kSubLayer, 0, 0, 1, CONTEST_RESULTS_HEAP);
    Graphics_LoadBgTilemapFromOpenArchive(archive, SUB_MAP, bg, kSubLayer, 0, 0, 1, CONTEST_RESULTS_HEAP);
    Graphics_LoadPaletteFromOpenArchive(archive, STAGE_PALETTE, GRAPHICS_PALETTE_MAIN_BG, 0, 0, CONTEST_RESULTS_HEAP);
    if (HasMember(CONTEST_RESULTS_BG_ARCHIVE, WINDOW_PALETTE)) {
        // Offset and size are in bytes: 208 colours of 2 bytes, then 32 bytes for one palette of
        // 16.
        Graphics_LoadPaletteFromOpenArchive(archive, WINDOW_PALETTE, GRAPHICS_PALETTE_MAIN_BG, 208 * 2, 32,
            CONTEST_RESULTS_HEAP);
    }
    Graphics_LoadPaletteFromOpenArchive(archive, SUB_PALETTE, GRAPHICS_PALETTE_SUB_BG, 0, 0, CONTEST_RESULTS_HEAP);
    Archive_Close(archive);
    for (const LayerRow &row : kLayers) {
        Bg_CopyTilemapToVram(bg, row.layer);
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    SetUpText(work);
    if (!SetUpSprites(work)) {
        return false;
    }
    SetUpPictures(work);
    return true;
}

// Follows ContestResults_SetUpStage and reuses its layers, windows and sprite system. Rows, icons
// and results sprites are tested separately, so a missing group leaves out its own part and the
// others still appear.
void ContestResults_ShowResultsLayout(ContestResultsWork *work)
{
    if (work->stageLoaded != 0) {
        ContestStageSprites_Delete(&work->stage);
        ContestStageSprites_UnloadResources(work->spriteManager, ID_STAGE, ID_STAGE_PALETTE, ID_STAGE, ID_STAGE);
        // Clearing the flag keeps ContestResults_FreeScreens from deleting the stage a second
        // time.
        work->stageLoaded = 0;
    }
    for (CreatureSprite *picture : work->creaturePictures) {
        if (picture != nullptr) {
            // Hidden rather than deleted, since ContestResults_MoveWinner shows one of them again
            // later.
            CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_HIDDEN, 1);
        }
    }
    BgConfig *bg = work->bg;
    if (bg != nullptr && HasBgMembers({ ROWS_MAP, BAND_MAP, ROWS_TILES, ROWS_PALETTE })) {
        ArchiveHandle *archive = Archive_Open(CONTEST_RESULTS_BG_ARCHIVE, CONTEST_RESULTS_HEAP);
        if (archive != nullptr) {
            // Loaded through the back layer, yet the band's map uses these tiles too: both layers
            // have character base 1 in kLayers.
            Graphics_LoadBgTilesFromOpenArchive(archive, ROWS_TILES, bg, kBackLayer, 0, 0, 1, CONTEST_RESULTS_HEAP);
            Graphics_LoadBgTilemapFromOpenArchive(archive, ROWS_MAP, bg, kBackLayer, 0, 0, 1, CONTEST_RESULTS_HEAP);
            Graphics_LoadBgTilemapFromOpenArchive(archive, BAND_MAP, bg, kBandLayer, 0, 0, 1, CONTEST_RESULTS_HEAP);
            Graphics_LoadPaletteFromOpenArchive(archive, ROWS_PALETTE, GRAPHICS_PALETTE_MAIN_BG, 0, 0,
                CONTEST_RESULTS_HEAP);
            Archive_Close(archive);
        }
        // Must come before PrintNames, which puts the name windows' cells into this same tilemap.
        Bg_ClearTilemap(bg, kMessageLayer);
        Bg_ScheduleTilemapCopy(bg, kBackLayer);
        PrintNames(work);
        if (Window *message = WindowAt(work, kMessageWindow)) {
            WindowFrame_DrawMessageBox(message, 0, kFrameTile, kFramePalette);
            // Colour 15 is also the background colour ContestResults_PrintMessage prints with; the
            // two must match or the letters would stand in boxes.
            Window_FillColor(message, 15);
            Window_PutAndCopy(message);
        }
        Bg_ScheduleTilemapCopy(bg, kBandLayer);
        Bg_ScheduleTilemapCopy(bg, kMessageLayer);
    } else {
        Contest_Log("results: archive 45 has no results rows; the stage stays behind them");
    }
    // BG2 (the band) shows only inside the windows, which start empty.
    DisplayRegisters.main.winin = static_cast<u16>(kWindowInside | kWindowInside << 8);
    DisplayRegisters.main.winout = kWindowOutside;
    std::memset(work->window0, 0, sizeof work->window0);
    std::memset(work->window1, 0, sizeof work->window1);
    // Bits 0 and 1 turn on both windows. This comes after the inside and outside masks are set, so
    // the windows never work with old masks.
    GX_SetVisibleWindows(3);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
    SpriteSystem *system = work->spriteSystem;
    SpriteManager *manager = work->spriteManager;
    const u32 a = CONTEST_RESULTS_OBJ_ARCHIVE;
    if (manager != nullptr
        && HasObjMembers({ OBJ_PALETTE, BAR_PALETTE, BADGE_ANIMS, BADGE_CELLS, BADGE_CHARS, BAR_ANIMS, BAR_CELLS,
            BAR_CHARS, CONFETTI_ANIMS, CONFETTI_CELLS, CONFETTI_CHARS })) {
        // All palettes, characters and cells must load for the flag to become 1; while it is 0,
        // badges, bars and confetti are not created. Four palettes are needed from OBJ_PALETTE, as
        // the badges use palette 3 and the confetti palette 2.
        work->resultsSprites = SpriteSystem_LoadPalette(system, manager, a, OBJ_PALETTE, 0, 4, SPRITE_SCREEN_MAIN,
                                   ID_OBJ_PALETTE) >= 0
                && SpriteSystem_LoadChars(system, manager, a, CONFETTI_CHARS, 1, SPRITE_SCREEN_MAIN, ID_CONFETTI_CHARS)
                && SpriteSystem_LoadCellBank(system, manager, a, CONFETTI_CELLS, 0, ID_CONFETTI_CELLS)
                && SpriteSystem_LoadCellAnimBank(system, manager, a, CONFETTI_ANIMS, 0, ID_CONFETTI_CELLS)
                && SpriteSystem_LoadChars(system, manager, a, BADGE_CHARS, 1, SPRITE_SCREEN_MAIN, ID_BADGE_CHARS)
                && SpriteSystem_LoadCellBank(system, manager, a, BADGE_CELLS, 0, ID_BADGE_CELLS)
                && SpriteSystem_LoadCellAnimBank(system, manager, a, BADGE_ANIMS, 0, ID_BADGE_CELLS)
                && SpriteSystem_LoadPalette(system, manager, a, BAR_PALETTE, 0, 1, SPRITE_SCREEN_MAIN, ID_BAR_PALETTE)
                    >= 0
                && SpriteSystem_LoadChars(system, manager, a, BAR_CHARS, 1, SPRITE_SCREEN_MAIN, ID_BAR_CHARS)
                && SpriteSystem_LoadCellBank(system, manager, a, BAR_CELLS, 0, ID_BAR_CELLS)
                && SpriteSystem_LoadCellAnimBank(system, manager, a, BAR_ANIMS, 0, ID_BAR_CELLS)
            ? 1
            : 0;
    }
    if (manager != nullptr) {
        SetUpIcons(work);
    }
    if (work->resultsSprites == 0) {
        Contest_Log("results: archive 46 has no bar, badge or confetti sprites; they run unseen");
    } else {
        for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
            // Stored by slot but placed by row: a slot in row 2 gets its badge at 13 + 64 = 77.
            work->badges[slot] = NewSprite(work, ID_BADGE_CHARS, ID_OBJ_PALETTE, ID_BADGE_CELLS, 3, 100, 232,
                13 + 32 * static_cast<s32>(RowOf(work, slot)));
            if (work->badges[slot] != nullptr) {
                // Stays hidden until ContestResults_ShowBadge gives it a place.
                SpriteHandle_SetDrawFlag(work->badges[slot], 0);
            }
        }
    }
    // The lower screen goes black.
    for (u16 *colours : { PaletteRam_GetSubBg(), PaletteRam_GetSubObj() }) {
        // 256 colours of 2 bytes. Colour 0 of the BG palette is the backdrop, so the screen is
        // black even with its layer off.
        std::memset(colours, 0, 256 * sizeof(u16));
    }
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 0);
}

// Releases whatever exists, so it also serves after a setup that stopped halfway. The order
// counts: the task before the icons it steps, the windows before the BG config, and the stage
// sprites before their manager.
void ContestResults_FreeScreens(ContestResultsWork *work)
{
    if (work->iconTask != nullptr) {
        SysTask_Remove(work->iconTask);
        work->iconTask = nullptr;
    }
    FreeText(work);
    FreePictures(work);
    if (work->spriteSystem != nullptr) {
        if (work->stageLoaded != 0) {
            ContestStageSprites_Delete(&work->stage);
        }
        // A system can exist without a manager when SetUpSprites failed early; the transfer queue
        // was then not set up either.
        if (work->spriteManager != nullptr) {
            SpriteSystem_FreeManager(work->spriteSystem, work->spriteManager);
            VramTransfer_Free();
        }
        SpriteSystem_Free(work->spriteSystem);
        work->spriteSystem = nullptr;
        work->spriteManager = nullptr;
    }
    // Badges, icons and bar segments were made by the manager and are not deleted singly; only
    // their pointers are cleared here.
    std::memset(work->badges, 0, sizeof work->badges);
    std::memset(work->icons, 0, sizeof work->icons);
    std::memset(work->barSprites, 0, sizeof work->barSprites);
    if (work->bg != nullptr) {
        for (const LayerRow &row : kLayers) {
            // The tilemap buffers go first, while the config that leads to them still exists.
            Bg_FreeTilemapBuffer(work->bg, row.layer);
        }
        Heap_Free(work->bg);
        work->bg = nullptr;
    }
}

// Runs once per frame outside the vertical blank. The 3D state is reset before the pictures are
// drawn, and the swap is asked for after them, even when there are no pictures.
void ContestResults_DrawFrame(ContestResultsWork *work)
{
    Render3D_ResetGeometry();
    Sprite2D_SetupView();
    if (work->pictures != nullptr) {
        CreatureSprite_DrawAll(work->pictures);
    }
    Render3D_RequestSwapBuffers(1, 0);
    if (work->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(work->spriteManager);
    }
}

// Meant for the vertical blank, when the hardware lets sprite and video memory be written freely.
// It carries out what the frame only prepared, including the tilemap and window copies scheduled
// elsewhere.
void ContestResults_VBlankUploads(ContestResultsWork *work)
{
    if (work->pictures != nullptr) {
        CreatureSprite_UploadToVram(work->pictures);
    }
    if (work->spriteManager != nullptr) {
        // Queued graphics go up in the same blank as the sprite table.
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
    if (work->bg != nullptr) {
        Bg_RunScheduledUpdates(work->bg);
    }
}

// The place serves directly as the animation number. The animation is set and stepped before the
// badge is made visible, so it does not appear with the wrong picture.
void ContestResults_ShowBadge(ContestResultsWork *work, u32 slot, u32 place)
{
    SpriteHandle *badge = slot < CONTEST_SLOTS ? work->badges[slot] : nullptr;
    if (badge != nullptr) {
        SpriteHandle_SetAnimation(badge, place);
        SpriteHandle_UpdateAnimation(badge, 1);
        SpriteHandle_SetDrawFlag(badge, 1);
    }
}

// Can be called again each time the bar changes: missing segments are created and existing ones
// get their new frame and position. Only the first bar.segments entries are touched. Neither round
// nor slot is checked, so both must be in range.
void ContestResults_PlaceBarSprites(ContestResultsWork *work, u32 slot, u32 round)
{
    if (work->resultsSprites == 0) {
        return;
    }
    const ContestResultsBar &bar = work->bars[round][slot];
    for (u32 k = 0; k < bar.segments; k++) {
        // A reference into `work`, so a new sprite is remembered there. If making it fails, the
        // entry stays null and the next call tries again.
        SpriteHandle *&segment = work->barSprites[round][slot][k];
        if (segment == nullptr) {
            segment = NewSprite(work, ID_BAR_CHARS, ID_BAR_PALETTE, ID_BAR_CELLS, 0, 110, bar.x[k], bar.y);
        }
        if (segment != nullptr) {
            SpriteHandle_SetAnimation(segment, bar.frames[k]);
            SpriteHandle_SetPosition(segment, bar.x[k], bar.y);
            SpriteHandle_UpdateAnimation(segment, 1);
        }
    }
}

// The fixed height of 96 replaces the row's height and the creature's own offset. A slot out of
// range or without a picture is ignored.
void ContestResults_MoveWinner(ContestResultsWork *work, u32 slot, s32 x, bool shown)
{
    CreatureSprite *picture = slot < CONTEST_SLOTS ? work->creaturePictures[slot] : nullptr;
    if (picture != nullptr) {
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_X, x);
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_Y, kWinnerY);
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_HIDDEN, shown ? 0 : 1);
    }
}

// Returns the text printer's id, or 0xFF when no text was started. Kinds 1 to 6 stand for entries
// 0 to 5 of the message bank, so kind 0 is refused before the subtraction below could wrap round.
u8 ContestResults_PrintMessage(ContestResultsWork *work, u32 kind, u32 subject, u32 number, bool drawFrame)
{
    Window *window = WindowAt(work, kMessageWindow);
    if (window == nullptr || kind == 0 || kind > 6 || subject >= CONTEST_SLOTS) {
        return 0xFF;
    }
    if (drawFrame) {
        WindowFrame_DrawMessageBox(window, 1, kFrameTile, kFramePalette);
        Bg_ScheduleTilemapCopy(work->bg, kMessageLayer);
    }
    Window_FillColor(window, 15);
    // Even without text the filled window is still copied, so the previous message disappears.
    if (work->messages == nullptr || work->words == nullptr || work->text == nullptr) {
        Window_ScheduleCopyToVram(window);
        return 0xFF;
    }
    String *entry = MessageLoader_GetNewString(work->messages, kind - 1);
    if (entry == nullptr) {
        Window_ScheduleCopyToVram(window);
        return 0xFF;
    }
    // Only this message has its words filled in: 0 is the number, 1 the trainer's name and 2 the
    // creature's nickname.
    if (kind == 5) {
        StringTemplate_SetNumber(work->words, 0, static_cast<s32>(number), 1, 0, 1);
        if (work->manager->names[subject] != nullptr) {
            StringTemplate_SetSlot(work->words, 1, work->manager->names[subject], nullptr);
        }
        if (const CreatureRecord *creature = work->manager->creatures[subject]) {
            StringTemplate_SetNickname(work->words, 2, Creature_GetBoxForm(creature));
        }
    }
    StringTemplate_Format(work->words, work->text, entry);
    // The formatted copy lives in work->text, which must stay unchanged while the printer works
    // through it over several frames; the raw entry is no longer needed.
    String_Free(entry);
    const Options *options = work->manager->options;
    // A linked contest uses a delay of 1 whatever the player's options say. Otherwise the options
    // decide, and without options the text appears at once.
    const u32 speed = work->manager->linked != 0 ? 1
        : options != nullptr                      ? Options_GetTextFrameDelay(options)
                                                  : TEXT_PRINTER_INSTANT;
    return TextPrinter_AddWithColors(window, kMessageFont, work->text, 0, 0, speed, 1u << 16 | 2u << 8 | 15u, nullptr);
}

void ContestResults_ClearMessage(ContestResultsWork *work)
{
    if (Window *window = WindowAt(work, kMessageWindow)) {
        WindowFrame_ClearMessageBox(window, 0);
        Window_ClearAndScheduleCopy(window);
    }
}

// Starts at y = -32, above the top of the screen. `work` keeps no pointer to the piece, so the
// caller must hold it and hand it to ContestResults_DeleteSprite. Returns null when the results
// sprites are not loaded.
SpriteHandle *ContestResults_NewConfettiSprite(ContestResultsWork *work, u32 animation)
{
    if (work->resultsSprites == 0) {
        return nullptr;
    }
    SpriteHandle *piece = NewSprite(work, ID_CONFETTI_CHARS, ID_OBJ_PALETTE, ID_CONFETTI_CELLS, 2, 20, 0, -32);
    if (piece != nullptr) {
        SpriteHandle_SetAnimation(piece, animation);
        SpriteHandle_UpdateAnimation(piece, 1);
    }
    return piece;
}

// Accepts the null that ContestResults_NewConfettiSprite may return. Positions are cut to 16 bits,
// so they must lie between -32768 and 32767.
void ContestResults_MoveSprite(SpriteHandle *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        SpriteHandle_SetPosition(sprite, static_cast<s16>(x), static_cast<s16>(y));
    }
}

// The pointer is passed by value and is not cleared, so the caller must drop its own copy. Call it
// before ContestResults_FreeScreens frees the manager the sprite belongs to.
void ContestResults_DeleteSprite(SpriteHandle *sprite)
{
    if (sprite != nullptr) {
        SpriteHandle_Delete(sprite);
    }
}
