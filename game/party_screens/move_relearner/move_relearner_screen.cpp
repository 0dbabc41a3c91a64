// The move relearner's screen: three main layers (the message box and
// yes/no on 0, the 14 text windows on 1, archive 113's picture on 2 with
// the battle half and the contest half side by side), bank 645's labels,
// the details of the highlighted entry, the hearts on layer 2's tilemap,
// the move list, the message box and the 13 sprites (page and list arrows,
// cursor, category and row type icons). The logic keeps what is shown in
// the work record; this file draws it. Missing members are told once and
// leave their part blank.
#include "game/party_screens/move_relearner/move_relearner_internal.h"

#include "fs/fs_file.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/move_data.h"
#include "game/data/creature/creature_moves.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/type_icon.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"

#include <cstdio>
#include <initializer_list>

namespace {

constexpr u32 kHeap = MOVE_RELEARNER_HEAP;
constexpr u32 kArchive = MOVE_RELEARNER_GRAPHICS_ARCHIVE;
constexpr u32 kMessageLayer = 0;
constexpr u32 kWindowLayer = 1;
constexpr u32 kPictureLayer = 2;
constexpr u16 kStandardFrameTile = 1;
constexpr u8 kStandardFramePalette = 12;
constexpr u16 kMessageFrameTile = 10;
constexpr u8 kMessageFramePalette = 13;
constexpr u32 kFontPalette = 14;
// Three colour numbers packed into one value. The lowest byte matches the colour the window is
// filled with: 0 for labels and values, 15 for the message box.
constexpr u32 kLabelColours = 15u << 16 | 14u << 8 | 0u;
constexpr u32 kValueColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
// The picture layer is 64 tiles wide, so its second half starts at 32 * 8 = 256 pixels. Scrolling
// there shows the contest page.
constexpr u32 kContestHalfX = 256;
// Counted in the whole 64-column tilemap: column 34 is the third column of the contest half.
constexpr u8 kHeartColumn = 34;
constexpr u8 kHeartRow = 5;
constexpr u32 kListItemX = 2;
constexpr u32 kRowPixels = 16;
constexpr u32 kClosingEntry = 32;
constexpr u32 kDashEntry = 33;
constexpr u32 kVramTransfers = 64;

// Sprite resources: the three sets of archive 113, then the icons.
constexpr s32 kSetA = 0;
constexpr s32 kSetB = 1;
constexpr s32 kSetC = 2;
constexpr s32 kIconSet = 3;
constexpr s32 kRowChars = 3;    // 3-9, one a row sprite
constexpr s32 kCategoryChars = 10;
constexpr s32 kIconPalettes = 1;
// The screen's own palette resource takes two lines, so the icons' lines start at 2 and their
// palette indexes need this added.
constexpr u32 kIconPaletteBase = 2;
// Characters: 3 sets, 7 row icons and 1 category icon make 11. Palettes: the screen's and the
// icons'. Cells and animations: 3 sets and the icon set make 4 each. Another resource needs its
// count raised here.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 11, 2, 4, 4, 0, 0 };

struct SetMembers {
    u32 chars;
    u32 cells;
    u32 anims;
};
// Indexed by kSetA to kSetC. With the palette in member 9, these are the members 0-9 that
// SpritesReadable checks.
constexpr SetMembers kSets[] = { { 5, 4, 3 }, { 8, 7, 6 }, { 2, 1, 0 } };
constexpr u32 kSpritePalettes = 9;
constexpr u32 kPictureTiles = 10;
constexpr u32 kPictureTilemap = 11;
constexpr u32 kPicturePalette = 12;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
// Bank B whole as the block region: the region lies at the end of the bank,
// and only from its start do the 32 KiB mapping's names reach it.
const SpriteCharTemplate kChars { MOVE_RELEARNER_SPRITES, 0x20000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };

struct LayerPlace {
    u8 layer;
    u8 screenSize;
    u32 bufferSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// The message and window layers share one character base, so the tile ranges of their windows and
// frames must not overlap. The picture has a base of its own and a double-sized tilemap.
constexpr LayerPlace kLayers[] = {
    { kMessageLayer, BG_SCREEN_SIZE_32x32, 0x800, 31, 0, 0 },
    { kWindowLayer, BG_SCREEN_SIZE_32x32, 0x800, 30, 0, 1 },
    { kPictureLayer, BG_SCREEN_SIZE_64x32, 0x1000, 28, 2, 2 },
};

struct WindowRow {
    u8 layer;
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u8 palette;
    u16 baseTile;
};
// In the order of MoveRelearnerWindow. The tile ranges lie end to end, each base being the last
// one plus width * height: 40 + 11 * 2 = 62, and so on to 524 + 11 * 14 = 678. Resizing a window
// means moving every base after it. Battle and contest windows overlap on the screen, so the page
// not shown has to be cleared.
constexpr WindowRow kWindows[MOVE_RELEARNER_WINDOWS] = {
    { 1, 19, 0, 11, 2, 15, 40 }, { 1, 19, 0, 11, 2, 15, 62 }, { 1, 1, 0, 6, 2, 15, 84 },
    { 1, 1, 2, 6, 2, 15, 96 }, { 1, 1, 4, 8, 2, 15, 108 }, { 1, 1, 6, 3, 2, 15, 124 },
    { 1, 2, 2, 12, 2, 15, 130 }, { 1, 13, 2, 3, 2, 15, 154 }, { 1, 13, 4, 3, 2, 15, 160 },
    { 1, 11, 6, 5, 2, 15, 166 }, { 1, 1, 8, 15, 10, 15, 176 }, { 1, 1, 9, 15, 6, 15, 326 },
    { 0, 2, 19, 27, 4, 14, 416 }, { 1, 21, 3, 11, 14, 15, 524 },
};
// Starts at tile 678, where the list window's tiles end, and uses the message layer, which lies in
// front of the text windows.
const WindowTemplate kYesNo { 0, 23, 13, 7, 4, 14, 678 };

// Labels and headings: window, entry, centred, colours.
struct LabelRow {
    u32 window;
    u32 entry;
    bool centred;
    u32 colours;
};
// Printed once, at setup. Page changes merely copy these windows again, so their pixels must
// survive Window_ClearAndScheduleCopy.
constexpr LabelRow kLabels[] = {
    { RELEARNER_WINDOW_BATTLE_HEADING, 26, true, kLabelColours },
    { RELEARNER_WINDOW_CONTEST_HEADING, 28, true, kLabelColours },
    { RELEARNER_WINDOW_LABEL_POWER_ROW, 22, false, kLabelColours },
    { RELEARNER_WINDOW_LABEL_ROW_2, 23, false, kLabelColours },
    { RELEARNER_WINDOW_LABEL_ROW_4, 24, false, kLabelColours },
    { RELEARNER_WINDOW_LABEL_ROW_6, 25, false, kValueColours },
    { RELEARNER_WINDOW_CONTEST_LABEL, 27, true, kLabelColours },
};

// The battle page's windows except its heading, which MoveRelearnerScreen_DrawPage copies or
// clears by itself.
constexpr u32 kBattleWindows[] = { RELEARNER_WINDOW_LABEL_POWER_ROW, RELEARNER_WINDOW_LABEL_ROW_2,
    RELEARNER_WINDOW_LABEL_ROW_4, RELEARNER_WINDOW_LABEL_ROW_6, RELEARNER_WINDOW_POWER, RELEARNER_WINDOW_ACCURACY,
    RELEARNER_WINDOW_PP, RELEARNER_WINDOW_BATTLE_TEXT };
constexpr u32 kContestWindows[] = { RELEARNER_WINDOW_CONTEST_LABEL, RELEARNER_WINDOW_CONTEST_TEXT };

struct SpritePlace {
    s32 set;
    s16 x;
    s16 y;
    u16 animation;
};
// In the order of the first five MoveRelearnerSprite values: page left, page right, list up, list
// down, cursor. The two arrows of a pair share a set and differ by animation.
constexpr SpritePlace kArrows[] = {
    { kSetA, 146, 8, 0 }, { kSetA, 246, 8, 1 }, { kSetB, 196, 20, 0 }, { kSetB, 196, 140, 1 }, { kSetC, 196, 32, 0 },
};
constexpr s16 kCategoryX = 116;
constexpr s16 kCategoryY = 8;
constexpr s16 kRowX = 152;
// Has to equal the constant of the same name in move_relearner_list.cpp: the cursor is placed from
// this one and the row icons from the rows' y, and they must line up.
constexpr s16 kFirstRowY = 32;

// A missing archive returns false without a message, while a missing or short member is reported
// on stderr. Callers test this before loading, so absent data leaves a blank part.
bool HasMember(u32 archive, u32 member)
{
    if (!Archive_Exists(archive)) {
        return false;
    }
    if (!Archive_HasMemberById(archive, member, 8)) {
        std::fprintf(stderr, "move relearner: archive %u member %u is missing or short\n", archive, member);
        return false;
    }
    return true;
}

// Reads the member's first byte, where 0x10 marks LZ77 data. A first byte of 0x10 gives 1 and
// another, such as 0x52, gives 0; first starts at 0, so a read that writes nothing also counts as
// uncompressed.
int Compression(u32 archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Carries out what the drawing functions have scheduled: layer offsets, tilemap and window copies,
// then queued transfers and the sprite attributes. Until it runs, those changes are not on the
// screen.
void VBlank(void *data)
{
    auto *relearner = static_cast<MoveRelearner *>(data);
    if (relearner->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(relearner->bgConfig);
    }
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
}

void InitLayers(MoveRelearner *relearner)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        t.bufferSize = place.bufferSize;
        t.screenSize = place.screenSize;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(relearner->bgConfig, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(relearner->bgConfig, place.layer);
    }
    // Tile 0 of the shared characters is the transparent one.
    Bg_ClearTilesRange(kMessageLayer, 32, 0, kHeap);
}

// Tests each member by itself, so a missing tilemap, for example, does not keep the palette from
// loading.
void LoadLayerGraphics(MoveRelearner *relearner)
{
    BgConfig *config = relearner->bgConfig;
    if (Archive_Exists(kArchive)) {
        if (HasMember(kArchive, kPictureTiles)) {
            Graphics_LoadBgTiles(kArchive, kPictureTiles, config, kPictureLayer, 0, 0,
                Compression(kArchive, kPictureTiles), kHeap);
        }
        if (HasMember(kArchive, kPictureTilemap)) {
            Graphics_LoadBgTilemap(kArchive, kPictureTilemap, config, kPictureLayer, 0, 0,
                Compression(kArchive, kPictureTilemap), kHeap);
        }
        if (HasMember(kArchive, kPicturePalette)) {
            // Every line it has: the windows print in its line 15; the frames
            // and the font take 12-14 after it.
            Graphics_LoadPalette(kArchive, kPicturePalette, GRAPHICS_PALETTE_MAIN_BG, 0, 0, kHeap);
        }
    } else {
        std::fprintf(stderr, "move relearner: archive %u is missing\n", kArchive);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPalette * 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        // Without an options record the message box uses frame 0.
        const u32 frame = relearner->args->options != nullptr ? Options_GetFrame(relearner->args->options) : 0;
        WindowFrame_LoadGraphics(config, kMessageLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
        WindowFrame_LoadMessageBoxGraphics(config, kMessageLayer, kMessageFrameTile, kMessageFramePalette,
            static_cast<u8>(frame), kHeap);
    }
}

// All or nothing: one missing member among 0-9, or the missing default animation file, leaves the
// screen without any sprites.
bool SpritesReadable()
{
    if (!Archive_Exists(kArchive) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 m = 0; m <= kSpritePalettes; ++m) {
        if (!HasMember(kArchive, m)) {
            return false;
        }
    }
    return true;
}

// Covers the shared palette, cells and animations. The character member of a single icon is tested
// later, when a sprite first needs it.
bool IconsReadable()
{
    const u32 archive = TypeIcon_GetArchiveId();
    return HasMember(archive, TypeIcon_GetPaletteMember()) && HasMember(archive, TypeIcon_GetCellMember())
        && HasMember(archive, TypeIcon_GetAnimMember());
}

SpriteHandle *AddSprite(MoveRelearner *relearner, s32 chars, s32 palette, s32 cells, s16 x, s16 y, u16 animation,
    s32 paletteOffset)
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.sequence = animation;
    t.palette = paletteOffset;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = palette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
    // Cells and their animations are loaded under the same id, so one argument names both. The -1
    // entries below mean that no multi-cell resources are used.
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(relearner->spriteSystem, relearner->spriteManager, &t);
    // A handle without a sprite is deleted here, so callers hold either null or a handle that can
    // be drawn.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // An animation number beyond what the loaded data holds falls back to 0.
        if (animation >= SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, 0);
        }
        SpriteHandle_SetAutoAnimate(handle, 1);
    }
    return handle;
}

void LoadIconResources(MoveRelearner *relearner)
{
    SpriteSystem *system = relearner->spriteSystem;
    SpriteManager *manager = relearner->spriteManager;
    // Palette lines 2-4: the type icons' after the screen's own two.
    TypeIcon_LoadPalettes(system, manager, SPRITE_SCREEN_MAIN, kIconPalettes);
    TypeIcon_LoadCellAndAnim(system, manager, kIconSet, kIconSet);
    for (u32 r = 0; r < MOVE_RELEARNER_ROWS; ++r) {
        // Each row gets its own character resource, ids 3-9, so replacing one row's icon leaves
        // the others as they are. All start with icon 0, and loadedIcons has to say the same or
        // the first update would skip a needed load.
        TypeIcon_LoadChars(system, manager, SPRITE_SCREEN_MAIN, 0, kRowChars + static_cast<s32>(r));
        relearner->loadedIcons[r] = 0;
    }
    CategoryIcon_LoadChars(system, manager, SPRITE_SCREEN_MAIN, 0, kCategoryChars);
    relearner->loadedCategory = 0;
}

void InitSprites(MoveRelearner *relearner)
{
    if (!SpritesReadable()) {
        return;
    }
    relearner->spriteSystem = SpriteSystem_New(kHeap);
    if (relearner->spriteSystem == nullptr) {
        return;
    }
    // From here on a failure has to free the transfer queue too. FreeSprites takes a non-null
    // spriteSystem as the sign that the queue exists.
    VramTransfer_Init(kVramTransfers, kHeap);
    SpriteSystem_InitRendering(relearner->spriteSystem, &kRendering, &kChars, 16);
    relearner->spriteManager = SpriteSystem_NewManager(relearner->spriteSystem);
    if (relearner->spriteManager == nullptr) {
        // Undoes the steps so far and sets spriteSystem back to null, so that teardown does not
        // free it a second time.
        SpriteSystem_Free(relearner->spriteSystem);
        relearner->spriteSystem = nullptr;
        VramTransfer_Free();
        return;
    }
    SpriteSystem *system = relearner->spriteSystem;
    SpriteManager *manager = relearner->spriteManager;
    SpriteSystem_InitSpriteList(system, manager, MOVE_RELEARNER_SPRITES);
    SpriteSystem_InitResources(system, manager, kCapacities);
    // Loads two palette lines under id 0, which the arrows and the cursor share whichever set they
    // use.
    SpriteSystem_LoadPalette(system, manager, kArchive, kSpritePalettes, 0, 2, SPRITE_SCREEN_MAIN, kSetA);
    for (s32 set = kSetA; set <= kSetC; ++set) {
        const SetMembers &m = kSets[set];
        SpriteSystem_LoadChars(system, manager, kArchive, m.chars, Compression(kArchive, m.chars),
            SPRITE_SCREEN_MAIN, set);
        SpriteSystem_LoadCellBank(system, manager, kArchive, m.cells, Compression(kArchive, m.cells), set);
        SpriteSystem_LoadCellAnimBank(system, manager, kArchive, m.anims, Compression(kArchive, m.anims), set);
    }
    for (u32 i = 0; i < 5; ++i) {
        const SpritePlace &p = kArrows[i];
        relearner->sprites[i] = AddSprite(relearner, p.set, kSetA, p.set, p.x, p.y, p.animation, 0);
    }
    // Without the icon data the arrows and the cursor still work; the category and row handles
    // stay null and their updates return early.
    if (!IconsReadable()) {
        return;
    }
    LoadIconResources(relearner);
    relearner->sprites[RELEARNER_SPRITE_CATEGORY] = AddSprite(relearner, kCategoryChars, kIconPalettes, kIconSet,
        kCategoryX, kCategoryY, 0, 0);
    for (u32 r = 0; r < MOVE_RELEARNER_ROWS; ++r) {
        relearner->sprites[RELEARNER_SPRITE_FIRST_ROW + r] = AddSprite(relearner, kRowChars + static_cast<s32>(r),
            kIconPalettes, kIconSet, kRowX, static_cast<s16>(kFirstRowY + kRowPixels * r), 0, 0);
    }
}

void FreeSprites(MoveRelearner *relearner)
{
    if (relearner->spriteSystem == nullptr) {
        return;
    }
    // The sprites go before the manager that holds them, and the manager before its system.
    for (SpriteHandle *&handle : relearner->sprites) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
    }
    if (relearner->spriteManager != nullptr) {
        SpriteSystem_FreeManager(relearner->spriteSystem, relearner->spriteManager);
    }
    SpriteSystem_Free(relearner->spriteSystem);
    VramTransfer_Free();
    relearner->spriteSystem = nullptr;
    relearner->spriteManager = nullptr;
}

// Draws into the window's pixels without copying them to video memory, so the caller schedules the
// copy. A null text or a window without pixels is skipped, which lets callers pass on a failed
// load.
void PrintInto(Window *window, u32 font, const String *text, u32 x, u32 y, u32 colours)
{
    if (text != nullptr && window->pixels != nullptr) {
        TextPrinter_AddWithColors(window, font, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

u32 CentredX(const Window *window, const String *text)
{
    // The window's width is in tiles of 8 pixels: a heading 11 tiles wide centres its text within
    // 88.
    return Font_GetCenteredX(0, text, 0, static_cast<u32>(window->width) * 8);
}

// Entry of bank 645 into a window; the work string keeps the text.
void PrintLabel(MoveRelearner *relearner, const LabelRow &row)
{
    Window *window = &relearner->windows[row.window];
    if (relearner->texts == nullptr || relearner->work == nullptr) {
        return;
    }
    // Overwrites the shared work string, as the number and message functions do, so no text can be
    // kept there from one call to the next.
    MessageLoader_GetString(relearner->texts, row.entry, relearner->work);
    const u32 x = row.centred ? CentredX(window, relearner->work) : 0;
    PrintInto(window, 0, relearner->work, x, 0, row.colours);
}

// A number through entry 29-31's format, centred in its window.
void PrintNumber(MoveRelearner *relearner, u32 window, u32 entry, u32 value, u32 digits, u32 fill)
{
    if (relearner->texts == nullptr || relearner->stringTemplate == nullptr || relearner->work == nullptr) {
        return;
    }
    String *format = MessageLoader_GetNewString(relearner->texts, entry);
    if (format == nullptr) {
        return;
    }
    // The value goes into template slot 0, and the entry's format text puts it in place. digits is
    // 3 for power and accuracy and 2 for PP.
    StringTemplate_SetNumber(relearner->stringTemplate, 0, static_cast<s32>(value), digits, fill, 1);
    StringTemplate_Format(relearner->stringTemplate, relearner->work, format);
    String_Free(format);
    Window *w = &relearner->windows[window];
    PrintInto(w, 0, relearner->work, CentredX(w, relearner->work), 0, kValueColours);
}

void PrintEntryCentred(MoveRelearner *relearner, u32 window, u32 entry)
{
    if (relearner->texts == nullptr || relearner->work == nullptr) {
        return;
    }
    MessageLoader_GetString(relearner->texts, entry, relearner->work);
    Window *w = &relearner->windows[window];
    PrintInto(w, 0, relearner->work, CentredX(w, relearner->work), 0, kValueColours);
}

void PrintFromLoader(MoveRelearner *relearner, const MessageLoader *loader, u32 window, u32 entry)
{
    if (loader == nullptr) {
        return;
    }
    String *text = MessageLoader_GetNewString(loader, entry);
    // The text is printed at once, so the string can be freed right after. PrintInto accepts the
    // null of a failed load.
    PrintInto(&relearner->windows[window], 0, text, 0, 0, kValueColours);
    if (text != nullptr) {
        String_Free(text);
    }
}

void DrawHearts(MoveRelearner *relearner, u32 full)
{
    // A heart is two tiles by two, so the six cover columns 34-45 and rows 5-6 of the tilemap.
    for (u32 i = 0; i < MOVE_RELEARNER_HEARTS; ++i) {
        // The picture's tiles lie 32 to a row, so the lower half of a heart is 32 further on: a
        // full one uses tiles 14, 15, 46 and 47, an empty one 18, 19, 50 and 51.
        const u16 t = i < full ? MOVE_RELEARNER_HEART_FULL : MOVE_RELEARNER_HEART_EMPTY;
        const u8 x = static_cast<u8>(kHeartColumn + 2 * i);
        BgConfig *config = relearner->bgConfig;
        Bg_FillTilemapRect(config, kPictureLayer, t, x, kHeartRow, 1, 1, BG_FILL_KEEP_PALETTE);
        Bg_FillTilemapRect(config, kPictureLayer, static_cast<u16>(t + 1), static_cast<u8>(x + 1), kHeartRow, 1, 1,
            BG_FILL_KEEP_PALETTE);
        Bg_FillTilemapRect(config, kPictureLayer, static_cast<u16>(t + 32), x, kHeartRow + 1, 1, 1,
            BG_FILL_KEEP_PALETTE);
        Bg_FillTilemapRect(config, kPictureLayer, static_cast<u16>(t + 33), static_cast<u8>(x + 1), kHeartRow + 1, 1,
            1, BG_FILL_KEEP_PALETTE);
    }
    Bg_ScheduleTilemapCopy(relearner->bgConfig, kPictureLayer);
}

void DrawBattleDetails(MoveRelearner *relearner, u16 move)
{
    for (u32 w : { RELEARNER_WINDOW_BATTLE_TEXT, RELEARNER_WINDOW_POWER, RELEARNER_WINDOW_ACCURACY,
             RELEARNER_WINDOW_PP }) {
        // Cleared before the test of d.shown, so the closing entry leaves these four windows empty
        // instead of showing the last move's values.
        Window_FillColor(&relearner->windows[w], 0);
    }
    const MoveRelearnerDetails &d = relearner->details;
    if (d.shown) {
        if (d.powerDash) {
            PrintEntryCentred(relearner, RELEARNER_WINDOW_POWER, kDashEntry);
        } else {
            PrintNumber(relearner, RELEARNER_WINDOW_POWER, 29, d.power, 3, NUMBER_FILL_SPACES);
        }
        if (d.accuracyDash) {
            PrintEntryCentred(relearner, RELEARNER_WINDOW_ACCURACY, kDashEntry);
        } else {
            PrintNumber(relearner, RELEARNER_WINDOW_ACCURACY, 30, d.accuracy, 3, NUMBER_FILL_SPACES);
        }
        PrintNumber(relearner, RELEARNER_WINDOW_PP, 31, d.pp, 2, NUMBER_FILL_LEFT_ALIGN);
        PrintFromLoader(relearner, relearner->moveTexts, RELEARNER_WINDOW_BATTLE_TEXT, move);
    }
    // The label windows are copied along with the values because the contest page clears them.
    for (u32 w : kBattleWindows) {
        Window_ScheduleCopyToVram(&relearner->windows[w]);
    }
}

void DrawContestDetails(MoveRelearner *relearner, u16 move)
{
    Window_FillColor(&relearner->windows[RELEARNER_WINDOW_CONTEST_TEXT], 0);
    if (relearner->details.shown) {
        // With no description hook registered this is entry 0.
        const u32 entry = MoveRelearner_ContestText(MoveData_GetValue(move, MOVE_VALUE_CONTEST_EFFECT));
        PrintFromLoader(relearner, relearner->contestTexts, RELEARNER_WINDOW_CONTEST_TEXT, entry);
    }
    // Drawn for the closing entry as well, as six empty hearts; otherwise the last move's hearts
    // would stay in the tilemap.
    DrawHearts(relearner, relearner->details.shown ? relearner->details.fullHearts : 0);
    for (u32 w : kContestWindows) {
        Window_ScheduleCopyToVram(&relearner->windows[w]);
    }
}

void Show(SpriteHandle *handle, bool shown)
{
    // Handles are null for sprites that could not be made, so the callers need no test of their
    // own.
    if (handle != nullptr) {
        SpriteHandle_SetDrawFlag(handle, shown ? 1 : 0);
    }
}

// The row icon's characters replaced only when the row shows another icon.
void UpdateRowSprite(MoveRelearner *relearner, u32 r)
{
    SpriteHandle *handle = relearner->sprites[RELEARNER_SPRITE_FIRST_ROW + r];
    const MoveRelearnerRow &row = relearner->rows[r];
    if (handle == nullptr) {
        return;
    }
    // After a one-step scroll just the wrapped row differs from loadedIcons, so one icon is read.
    // A hidden row loads nothing, and the bound keeps an icon number outside the table from being
    // looked up.
    if (row.shown && row.icon != relearner->loadedIcons[r] && row.icon < TYPE_ICON_COUNT) {
        const u32 archive = TypeIcon_GetArchiveId();
        const u32 member = TypeIcon_GetCharMember(row.icon);
        if (HasMember(archive, member)) {
            SpriteSystem_ReplaceChars(relearner->spriteSystem, relearner->spriteManager, archive, member,
                Compression(archive, member), kRowChars + static_cast<s32>(r));
        }
        // Set even when the member is missing, so later updates do not search for it and report it
        // again.
        relearner->loadedIcons[r] = row.icon;
    }
    // Taken from loadedIcons and not from row.icon, because a hidden row may hold an icon that was
    // never loaded.
    SpriteHandle_SetExplicitPalette(handle, TypeIcon_GetPaletteIndex(relearner->loadedIcons[r]) + kIconPaletteBase);
    SpriteHandle_SetPosition(handle, kRowX, row.y);
    Show(handle, row.shown);
}

void UpdateCategorySprite(MoveRelearner *relearner)
{
    SpriteHandle *handle = relearner->sprites[RELEARNER_SPRITE_CATEGORY];
    const MoveRelearnerDetails &d = relearner->details;
    if (handle == nullptr) {
        return;
    }
    // The details alone are not enough: the page is tested too, and a category beyond the icon
    // table hides the sprite instead of reading outside it.
    const bool shown = d.categoryShown && relearner->args->flag == 0 && d.category < CATEGORY_ICON_COUNT;
    if (shown && d.category != relearner->loadedCategory) {
        const u32 archive = CategoryIcon_GetArchiveId();
        const u32 member = CategoryIcon_GetCharMember(d.category);
        if (HasMember(archive, member)) {
            SpriteSystem_ReplaceChars(relearner->spriteSystem, relearner->spriteManager, archive, member,
                Compression(archive, member), kCategoryChars);
        }
        relearner->loadedCategory = d.category;
    }
    SpriteHandle_SetExplicitPalette(handle, CategoryIcon_GetPaletteIndex(relearner->loadedCategory) + kIconPaletteBase);
    Show(handle, shown);
}

// Asks the printer to wait for sounds the message names.
u8 PrinterCallback(TextPrinter *, u16 argument)
{
    // A result of 1 holds the printer back and 0 lets it go on. Arguments 3 and 4 start a sound
    // and go on at once; 1, 2 and 5 wait until sounds have ended.
    switch (argument) {
    case 1:
        return Sound_IsAnyEffectPlaying() ? 1 : 0;
    case 2:
        return Sound_IsFanfarePlaying() != 0 ? 1 : 0;
    case 3:
        Sound_PlayEffect(1510);
        return 0;
    case 4:
        Sound_PlayFanfare(1155);
        return 0;
    case 5:
        return Sound_CountPlayingOnPlayerOf(1510) != 0 ? 1 : 0;
    default:
        return 0;
    }
}

// Has to run before the work string is rewritten or freed, since a printer still at work reads its
// text from there.
void StopPrinter(MoveRelearner *relearner)
{
    // A finished printer's slot may be another's by now.
    if (relearner->printer != MOVE_RELEARNER_NO_PRINTER && TextPrinter_IsActive(relearner->printer) != 0
        && TextPrinter_GetText(relearner->printer) == relearner->work) {
        TextPrinter_Remove(relearner->printer);
    }
    relearner->printer = MOVE_RELEARNER_NO_PRINTER;
}

void FormatMessage(MoveRelearner *relearner, u8 kind)
{
    MoveRelearnerArgs *args = relearner->args;
    StringTemplate *t = relearner->stringTemplate;
    const BoxCreatureRecord *box = Creature_GetBoxForm(static_cast<const CreatureRecord *>(args->creature));
    const u16 move = MoveRelearner_SelectedMove(relearner);
    // replacedSlot is 4 when no slot was chosen. The test keeps that from reading the creature
    // value after the fourth move.
    const u32 slotMove = args->replacedSlot < 4
        ? Creature_GetValue(args->creature, CREATURE_VALUE_MOVE_1 + args->replacedSlot, nullptr)
        : 0;
    // Kinds 1, 7 and 10 have no nickname in slot 0. Kind 10 puts the replaced slot's move there
    // instead; the other two fill slot 1 alone.
    const bool nicknameFirst = kind != 1 && kind != 7 && kind != 10;
    if (nicknameFirst) {
        StringTemplate_SetNickname(t, 0, box);
    }
    if (kind == 10) {
        // Kind 5, for example, gets the nickname in slot 0 and the move of the replaced slot in
        // slot 1, while kind 7 gets the selected move in slot 1. Kinds 0 and 2 name no move.
        StringTemplate_SetMoveName(t, 0, slotMove);
    } else if (kind == 5) {
        StringTemplate_SetMoveName(t, 1, slotMove);
    } else if (kind != 0 && kind != 2) {
        StringTemplate_SetMoveName(t, 1, MoveRelearner_IsTeachable(move) ? move : 0);
    }
    // Each mode has 11 messages in a row: kind 5 is entry 5 in mode 0 and 11 + 5 = 16 in mode 1.
    // The labels follow from entry 22, so a new kind does not fit without moving them.
    String *source = MessageLoader_GetNewString(relearner->texts, static_cast<u32>(args->mode & 1) * 11 + kind);
    if (source == nullptr) {
        // Without the clearing, the box would print whatever text the work string held last.
        String_Clear(relearner->work);
        return;
    }
    StringTemplate_Format(t, relearner->work, source);
    String_Free(source);
}

} // namespace

void MoveRelearnerScreen_Setup(MoveRelearner *relearner)
{
    // Slot 0 can be a real printer, so a zeroed record would not mean that none is running.
    relearner->printer = MOVE_RELEARNER_NO_PRINTER;
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    // The field may leave its blends set; they would hide the sprites.
    GX_BlendNone();
    relearner->bgConfig = Bg_NewConfig(kHeap);
    // With bgConfig null the drawing functions return early, messages count as done and the yes/no
    // answers no, so the dialogue can run without a screen.
    if (relearner->bgConfig == nullptr) {
        return;
    }
    InitLayers(relearner);
    LoadLayerGraphics(relearner);
    InitSprites(relearner);
    relearner->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, MOVE_RELEARNER_TEXT_BANK,
        kHeap);
    relearner->moveNames = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, MESSAGE_BANK_MOVE_NAMES,
        kHeap);
    relearner->moveTexts = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES,
        MOVE_RELEARNER_MOVE_TEXT_BANK, kHeap);
    relearner->contestTexts = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, 210, kHeap);
    relearner->stringTemplate = StringTemplate_New(kHeap);
    relearner->work = String_New(256, kHeap);
    // The windows have to exist before the labels, the message box and the list are drawn into
    // them.
    for (u32 i = 0; i < MOVE_RELEARNER_WINDOWS; ++i) {
        const WindowRow &w = kWindows[i];
        Window_Add(relearner->bgConfig, &relearner->windows[i], w.layer, w.left, w.top, w.width, w.height, w.palette,
            w.baseTile);
        Window_FillColor(&relearner->windows[i], 0);
    }
    for (const LabelRow &row : kLabels) {
        PrintLabel(relearner, row);
    }
    Window *box = &relearner->windows[RELEARNER_WINDOW_MESSAGE];
    Window_FillColor(box, 15);
    // A frame without its archive would ask for the cartridge.
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawMessageBox(box, 1, kMessageFrameTile, kMessageFramePalette);
    }
    // Reads args and entryCount, which must be filled in before setup. The details page is not
    // drawn here; the caller has to ask for it, and that also brings the labels onto the screen.
    MoveRelearnerScreen_DrawList(relearner);
    // Copied directly because the callback that carries out scheduled copies is not set yet.
    for (const LayerPlace &place : kLayers) {
        Bg_CopyTilemapToVram(relearner->bgConfig, place.layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
    // Set last, once all that the callback works on has been built.
    VBlank_SetCallback(VBlank, relearner);
}

void MoveRelearnerScreen_Teardown(MoveRelearner *relearner)
{
    // Comes first, since the callback would otherwise run on the layers and sprites being freed
    // below.
    VBlank_SetCallback(nullptr, nullptr);
    // Stopped before its window and the work string go away.
    StopPrinter(relearner);
    if (relearner->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(relearner->yesNo, kHeap);
        relearner->yesNo = nullptr;
    }
    FreeSprites(relearner);
    // The windows belong to the layers of bgConfig, so they are removed before it is freed.
    for (Window &window : relearner->windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    for (MessageLoader **loader : { &relearner->texts, &relearner->moveNames, &relearner->moveTexts,
             &relearner->contestTexts }) {
        if (*loader != nullptr) {
            MessageLoader_Free(*loader);
            *loader = nullptr;
        }
    }
    if (relearner->stringTemplate != nullptr) {
        StringTemplate_Free(relearner->stringTemplate);
        relearner->stringTemplate = nullptr;
    }
    if (relearner->work != nullptr) {
        String_Free(relearner->work);
        relearner->work = nullptr;
    }
    if (relearner->bgConfig != nullptr) {
        for (const LayerPlace &place : kLayers) {
            Bg_ToggleLayer(place.layer, 0);
            Bg_FreeTilemapBuffer(relearner->bgConfig, place.layer);
        }
        Heap_Free(relearner->bgConfig);
        // Null again, so drawing calls made while the summary is open do nothing and a later setup
        // starts afresh.
        relearner->bgConfig = nullptr;
    }
    Display_ResetMainLayers();
}

void MoveRelearnerScreen_DrawPage(MoveRelearner *relearner)
{
    if (relearner->bgConfig == nullptr) {
        return;
    }
    const u16 move = MoveRelearner_SelectedMove(relearner);
    Window *w = relearner->windows;
    if (relearner->args->flag == 0) {
        // Offset 0 shows the battle half of the picture. The three contest windows are cleared
        // because they share screen space with the battle ones.
        Bg_ScheduleSetOffset(relearner->bgConfig, kPictureLayer, BG_OP_SET_X, 0);
        for (u32 i : { RELEARNER_WINDOW_CONTEST_HEADING, RELEARNER_WINDOW_CONTEST_LABEL,
                 RELEARNER_WINDOW_CONTEST_TEXT }) {
            Window_ClearAndScheduleCopy(&w[i]);
        }
        // The heading was printed at setup, so copying it is enough.
        Window_ScheduleCopyToVram(&w[RELEARNER_WINDOW_BATTLE_HEADING]);
        DrawBattleDetails(relearner, move);
    } else {
        Bg_ScheduleSetOffset(relearner->bgConfig, kPictureLayer, BG_OP_SET_X, kContestHalfX);
        Window_ClearAndScheduleCopy(&w[RELEARNER_WINDOW_BATTLE_HEADING]);
        for (u32 i : kBattleWindows) {
            Window_ClearAndScheduleCopy(&w[i]);
        }
        Window_ScheduleCopyToVram(&w[RELEARNER_WINDOW_CONTEST_HEADING]);
        DrawContestDetails(relearner, move);
    }
    // Called on both pages, because it is also what hides the category icon on the contest page.
    UpdateCategorySprite(relearner);
}

void MoveRelearnerScreen_DrawList(MoveRelearner *relearner)
{
    if (relearner->bgConfig == nullptr) {
        return;
    }
    Window *list = &relearner->windows[RELEARNER_WINDOW_LIST];
    Window_FillColor(list, 0);
    const u32 scroll = relearner->args->listPosition;
    // Stops at seven rows or at the end of the entries, so a short list leaves the lower rows
    // blank.
    for (u32 r = 0; r < MOVE_RELEARNER_ROWS && scroll + r < relearner->entryCount; ++r) {
        const u16 move = MoveRelearner_EntryMove(relearner, scroll + r);
        String *text = nullptr;
        if (move == MOVE_RELEARNER_LIST_END) {
            text = relearner->texts != nullptr ? MessageLoader_GetNewString(relearner->texts, kClosingEntry) : nullptr;
        } else if (relearner->moveNames != nullptr && MoveRelearner_IsTeachable(move)) {
            text = MessageLoader_GetNewString(relearner->moveNames, move);
        }
        // The window's top is 3 tiles, or 24 pixels, down, so row r covers the 16 pixels from 24 +
        // 16r. Its middle is 32 + 16r, the y given to the row's icon and the cursor.
        PrintInto(list, 0, text, kListItemX, kRowPixels * r, kValueColours);
        if (text != nullptr) {
            String_Free(text);
        }
    }
    Window_ScheduleCopyToVram(list);
}

void MoveRelearnerScreen_PrintMessage(MoveRelearner *relearner, u8 kind)
{
    if (relearner->bgConfig == nullptr || relearner->work == nullptr || relearner->stringTemplate == nullptr) {
        return;
    }
    // Comes before FormatMessage, which rewrites the string a running printer would still be
    // reading.
    StopPrinter(relearner);
    Window *box = &relearner->windows[RELEARNER_WINDOW_MESSAGE];
    Window_FillColor(box, 15);
    if (relearner->texts != nullptr) {
        FormatMessage(relearner, kind);
        // Kind 0 starts no printer, so printer stays at MOVE_RELEARNER_NO_PRINTER and
        // MoveRelearnerScreen_MessageDone is true straight away.
        if (kind == 0) {
            PrintInto(box, 1, relearner->work, 0, 0, kMessageColours);
        } else {
            TextRender_SetCanSpeedUp(1);
            TextRender_SetAutoScroll(0);
            const Options *options = relearner->args->options;
            // Without an options record the text prints with a delay of 1.
            const u32 speed = options != nullptr ? Options_GetTextFrameDelay(options) : 1;
            relearner->printer = TextPrinter_AddWithColors(box, 1, relearner->work, 0, 0, speed, kMessageColours,
                PrinterCallback);
        }
    }
    Window_ScheduleCopyToVram(box);
}

bool MoveRelearnerScreen_MessageDone(const MoveRelearner *relearner)
{
    // No printer counts as done, which also covers a screen that could not be set up, so a wait
    // for the message always ends there.
    return relearner->printer == MOVE_RELEARNER_NO_PRINTER || TextPrinter_IsActive(relearner->printer) == 0;
}

void MoveRelearnerScreen_OpenYesNo(MoveRelearner *relearner)
{
    // An open menu is kept, not replaced. When the layers or the frame graphics are missing none
    // is made, and the question is then answered no.
    if (relearner->bgConfig != nullptr && relearner->yesNo == nullptr && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        relearner->yesNo = ChoiceMenu_NewYesNo(relearner->bgConfig, &kYesNo, kStandardFrameTile,
            kStandardFramePalette, kHeap);
    }
}

s32 MoveRelearnerScreen_ProcessYesNo(MoveRelearner *relearner)
{
    // Without a menu the answer is no; returning -1 would leave the dialogue waiting for good. A
    // further call after an answer also gives 1, so the caller has to stop asking once it has one.
    if (relearner->yesNo == nullptr) {
        return 1;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(relearner->yesNo, kHeap);
    if (answer == MENU_NOTHING_CHOSEN) {
        return -1;
    }
    // The menu has gone with its answer, so the pointer is dropped and not freed; teardown would
    // otherwise free it again.
    relearner->yesNo = nullptr;
    // Every answer other than 0 counts as no.
    return answer == 0 ? 0 : 1;
}

void MoveRelearnerScreen_UpdateSprites(MoveRelearner *relearner, bool animate)
{
    // Without a manager no sprites exist, and the record alone carries the state.
    if (relearner->spriteManager == nullptr) {
        return;
    }
    SpriteHandle **s = relearner->sprites;
    Show(s[RELEARNER_SPRITE_PAGE_LEFT], relearner->pageArrowsShown);
    Show(s[RELEARNER_SPRITE_PAGE_RIGHT], relearner->pageArrowsShown);
    Show(s[RELEARNER_SPRITE_LIST_UP], relearner->upArrowShown);
    Show(s[RELEARNER_SPRITE_LIST_DOWN], relearner->downArrowShown);
    if (SpriteHandle *cursor = s[RELEARNER_SPRITE_CURSOR]; cursor != nullptr) {
        // The cursor follows its row on the screen, not the entry: row 3 gives 32 + 16 * 3 = 80
        // whatever the scroll.
        SpriteHandle_SetPosition(cursor, 196, static_cast<s16>(kFirstRowY + kRowPixels * relearner->args->cursor));
        SpriteHandle_SetExplicitPalette(cursor, relearner->cursorPalette);
    }
    for (u32 r = 0; r < MOVE_RELEARNER_ROWS; ++r) {
        UpdateRowSprite(relearner, r);
    }
    UpdateCategorySprite(relearner);
    // The sprites animate themselves: one step and the list once a frame.
    if (animate) {
        // MoveRelearner_DrawPage passes false, so redrawing a page within a frame does not move
        // the animations on by an extra step.
        SpriteSystem_UpdateSprites(relearner->spriteManager);
    }
}
