// The trade screen's layers, windows and sprites: the two parties' icons,
// the cursors, the info panels of the sub screen, the messages and the
// exchange's icon paths. Missing graphics are left out; the screen runs.
#include "game/scenes/trade_screen/trade_screen_internal.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/items/item.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/link/comm_info.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/numbers/math_util.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "oam_manager/oam_manager.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = TRADE_SCREEN_HEAP;
constexpr u32 kArchive = TRADE_SCREEN_ARCHIVE;
constexpr u32 kFontArchive = 14;
constexpr u32 kItemNameBank = 392;
// One pixel in the 20.12 fixed-point numbers that sprite positions use.
constexpr s32 kOne = 4096;
constexpr u32 kMainScreen = 1;
constexpr u32 kSubScreen = 2;
// The height of one screen in pixels.
constexpr s32 kSubOffset = 192;
// Byte offset of the first icon in the main screen's object characters. Slot n owns the 512 bytes
// from 4672 + n * 512, so slot 11 begins at 10304 and the icons end at 10816.
constexpr u32 kIconCharOffset = 4'672;
constexpr u32 kIconBytes = 512;
// The icon palettes are loaded at byte 320 of the object palettes, and 320 / 32 bytes per palette
// is 10. This number and the offset in CreateSprites have to change together.
constexpr u32 kIconPaletteOffset = 10;
constexpr u16 kMessageFrameTile = 473;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 503;
constexpr u8 kStandardFramePalette = 11;
// The low byte is the background colour and matches the value its windows are filled with: 0 here,
// 15 for kMessageColours. Changing one without the other leaves boxes of the wrong colour behind
// the letters.
constexpr u32 kLabelColours = 11u << 16 | 12u << 8 | 0;
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15;
constexpr u32 kFrontFace = 2;
constexpr u32 kNameChars = 16;
constexpr u32 kCursorColour = 29;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

struct LayerRow {
    u32 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Layers 2 and 3 share character base 4, and layers 5 and 6 share base 0, so one set of tiles
// serves both layers of a pair.
const LayerRow kLayers[] = {
    { 0, 30, 0, 0 }, { 1, 31, 2, 1 }, { 2, 28, 4, 2 }, { 3, 29, 4, 3 }, { 4, 31, 4, 0 }, { 5, 30, 0, 1 },
    { 6, 27, 0, 1 },
};

// Position and size are in tiles. A window occupies width * height tiles from baseTile on: the
// first, 10 by 2 at tile 1, takes tiles 1 to 20, which is why the second starts at 21. A width of
// 0 marks an unused row.
struct WindowRow {
    u8 layer, left, top, width, height, palette;
    u16 baseTile;
};
// Windows 2-5 are not used.
const WindowRow kWindows[TRADE_SCREEN_WINDOWS] = {
    { 1, 2, 1, 10, 2, 8, 1 }, { 1, 20, 1, 10, 2, 8, 21 }, {}, {}, {}, {}, { 1, 26, 21, 5, 2, 8, 41 },
    { 1, 0, 7, 8, 2, 8, 51 }, { 1, 8, 7, 8, 2, 8, 67 }, { 1, 0, 12, 8, 2, 8, 83 }, { 1, 8, 12, 8, 2, 8, 99 },
    { 1, 0, 17, 8, 2, 8, 115 }, { 1, 8, 17, 8, 2, 8, 131 }, { 1, 16, 7, 8, 2, 8, 147 }, { 1, 24, 7, 8, 2, 8, 163 },
    { 1, 16, 12, 8, 2, 8, 179 }, { 1, 24, 12, 8, 2, 8, 195 }, { 1, 16, 17, 8, 2, 8, 211 },
    { 1, 24, 17, 8, 2, 8, 227 }, { 1, 4, 10, 8, 2, 8, 243 }, { 1, 20, 10, 8, 2, 8, 259 },
    { 0, 2, 21, 20, 2, 13, 1 }, { 0, 2, 19, 14, 4, 13, 40 }, { 0, 2, 19, 27, 4, 13, 56 },
    { 0, 20, 17, 11, 6, 13, 164 }, { 0, 20, 19, 11, 4, 13, 230 }, { 4, 4, 1, 9, 2, 8, 1 },
    { 4, 20, 1, 9, 2, 8, 19 }, { 4, 4, 3, 8, 2, 8, 37 }, { 4, 20, 3, 8, 2, 8, 53 }, { 4, 2, 19, 7, 2, 8, 69 },
    { 4, 18, 19, 7, 2, 8, 83 }, { 4, 2, 21, 12, 2, 8, 97 }, { 4, 18, 21, 12, 2, 8, 121 },
};

// Slot positions of the icons and cursors.
const s16 kSlotX[TRADE_SCREEN_SLOTS] = { 0, 64, 0, 64, 0, 64, 128, 192, 128, 192, 128, 192, 192 };
// Slots 0 to 5 are the own party on the left, 6 to 11 the partner's on the right, each laid out in
// two columns and three rows, and 12 is the quit position. Slot 3, for example, stands at (64, 72)
// and slot 9 at (192, 72).
const s16 kSlotY[TRADE_SCREEN_SLOTS] = { 32, 32, 72, 72, 112, 112, 32, 32, 72, 72, 112, 112, 160 };

const s16 kPictureX[2] = { 63, 192 };
const s16 kBallX[2] = { 16, 144 };
const s16 kGenderX[2] = { 99, 227 };

bool HasMember(u32 archive, u32 member)
{
    return Archive_HasMemberById(archive, member, 8);
}

// The first byte of an LZ77-compressed member is 0x10, so one byte is enough to tell the two kinds
// apart. The variable starts at 0, so a read that writes nothing counts as uncompressed.
int Compression(u32 archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Takes whole pixels; PlaceFixed below takes values already scaled by 4096. Like the other sprite
// helpers it ignores a null sprite, which lets the rest of the screen run when CreateSprites made
// none.
void Place(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        const FixedVec3 position { x * kOne, y * kOne, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

void PlaceFixed(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        const FixedVec3 position { x, y, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

void Show(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

// An animation number beyond the sprite's bank is ignored and the current animation goes on. One
// that is already playing is not started again.
void Animate(Sprite *sprite, u32 animation)
{
    if (sprite != nullptr && animation < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimationIfChanged(sprite, animation);
    }
}

// Gives null for a number out of range and for a window that was not added, such as the unused
// rows 2 to 5. The range test has to come first because it protects the array access after it.
Window *WindowOf(TradeScreen *screen, u32 n)
{
    return n < TRADE_SCREEN_WINDOWS && Window_IsInUse(&screen->windows[n]) ? &screen->windows[n] : nullptr;
}

void ClearWindow(TradeScreen *screen, u32 n)
{
    if (Window *window = WindowOf(screen, n)) {
        Window_FillColor(window, 0);
        Window_ScheduleCopyToVram(window);
    }
}

// Draws on top of what the window holds without clearing it, so that two texts can share one
// window, as the level label and its number do. Callers that replace a text have to clear the
// window first.
void Print(TradeScreen *screen, u32 n, const String *text, u32 x, u32 y, u32 colours)
{
    Window *window = WindowOf(screen, n);
    if (window == nullptr || text == nullptr) {
        return;
    }
    TextPrinter_AddWithColors(window, 0, text, x, y, 0, colours, nullptr);
    Window_ScheduleCopyToVram(window);
}

void PrintCentred(TradeScreen *screen, u32 n, const String *text, u32 y)
{
    Window *window = WindowOf(screen, n);
    if (window == nullptr || text == nullptr) {
        return;
    }
    // Unlike Print, this clears the window, so a centred text replaces the earlier one.
    Window_FillColor(window, 0);
    const s32 width = Font_GetStringWidth(0, text, 0);
    const s32 room = Window_GetWidth(window) * 8;
    // The free room is split evenly: a 50 pixel text in a window 10 tiles wide leaves 30 of 80
    // pixels and starts at x 15. A text as wide as the window or wider starts at 0, which also
    // keeps the subtraction from going negative.
    Print(screen, n, text, width < room ? static_cast<u32>((room - width) / 2) : 0, y, kLabelColours);
}

void PrintChars(TradeScreen *screen, u32 n, const u16 *chars, u32 count, u32 x, u32 y, bool centred)
{
    // One more unit than the characters copied leaves space for the terminator.
    String *text = String_New(count + 1, kHeap);
    if (text == nullptr) {
        return;
    }
    String_CopyCharsN(text, chars, count);
    if (centred) {
        PrintCentred(screen, n, text, y);
    } else {
        Print(screen, n, text, x, y, kLabelColours);
    }
    String_Free(text);
}

// Formats a message entry with the given words and prints it in label colours. The formatted
// string is a new allocation that belongs to this function, so it is freed once printed. x matters
// only when the text is not centred.
void PrintEntry(TradeScreen *screen, u32 n, u32 entry, StringTemplate *words, bool centred, u32 x, u32 y)
{
    if (screen->messages == nullptr) {
        return;
    }
    String *text = MessageLoader_GetNewFormattedString(words, screen->messages, entry, kHeap);
    if (text == nullptr) {
        return;
    }
    if (centred) {
        PrintCentred(screen, n, text, y);
    } else {
        Print(screen, n, text, x, y, kLabelColours);
    }
    String_Free(text);
}

const TrainerInfo *ProfileOf(TradeScreen *screen, u32 id)
{
    const TrainerInfo *profile = CommInfo_GetPlayerProfile(id);
    // The own profile can be replaced by the trainer info in the arguments; for the partner there
    // is no substitute, so null comes back and the caller has to test for it.
    return profile == nullptr && id == TradeScreen_OwnId() ? screen->args->trainerInfo : profile;
}

void SetUpLayers(TradeScreen *screen)
{
    // The parties belong on the upper screen; the trade film ends with the
    // main engine below.
    Display_SetTopEngine(1);
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    screen->bgConfig = Bg_NewConfig(kHeap);
    // Without a configuration the layers stay unset; the functions that use bgConfig test it for
    // null and skip their work.
    if (screen->bgConfig == nullptr) {
        return;
    }
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        // A text tilemap of 32 by 32 entries at two bytes each is 2048 bytes.
        t.bufferSize = 2'048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(screen->bgConfig, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(screen->bgConfig, row.layer);
        // The layer is switched off because its tiles and tilemap are still to be loaded.
        Bg_ToggleLayer(row.layer, 0);
    }
    // These are the three layers that hold windows. Blanking the 32 bytes of tile 0 makes a
    // cleared tilemap transparent there, and the window tiles begin at 1 so that they never
    // overwrite it.
    for (u32 layer : { 0u, 1u, 4u }) {
        Bg_ClearTilesRange(layer, 32, 0, kHeap);
    }
}

void LoadBackgrounds(TradeScreen *screen)
{
    BgConfig *bg = screen->bgConfig;
    if (bg == nullptr) {
        return;
    }
    if (HasMember(kArchive, 0)) {
        // 288 bytes are nine palettes of 32 bytes, numbers 0 to 8. The windows on layers 1 and 4
        // draw with palette 8, the last of them.
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 288, kHeap);
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_SUB_BG, 0, 288, kHeap);
    }
    // The backdrop is colour 0 of the palette memory just loaded, so setting it has to come after
    // the palettes or they would overwrite it.
    Bg_SetBackdropColor(0, 0);
    Bg_SetBackdropColor(4, 0);
    struct Load {
        u32 member;
        u32 layer;
        bool tiles;
    };
    // Members 1 and 2 are the tiles for the main and the sub screen; the other four are tilemaps.
    // Layers 3 and 6 get no tiles of their own because they share the character base of layers 2
    // and 5.
    const Load loads[] = { { 1, 2, true }, { 3, 2, false }, { 4, 3, false }, { 2, 5, true }, { 5, 5, false },
        { 6, 6, false } };
    for (const Load &load : loads) {
        // A missing member is reported and skipped by itself, so the remaining layers still load.
        if (!HasMember(kArchive, load.member)) {
            std::fprintf(stderr, "trade screen: member %u of archive %u is missing\n", load.member, kArchive);
            continue;
        }
        if (load.tiles) {
            Graphics_LoadBgTiles(kArchive, load.member, bg, load.layer, 0, 0, Compression(kArchive, load.member), kHeap);
        } else {
            Graphics_LoadBgTilemap(kArchive, load.member, bg, load.layer, 0, 0, Compression(kArchive, load.member),
                kHeap);
        }
    }
    if (Archive_Exists(kFontArchive)) {
        // Font palette 7 is the B palette, 6 the A palette.
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 13 * 32, kHeap);
        // Offsets are in bytes, 32 to a palette. Palettes 2 and 3 lie inside the nine loaded
        // above, so the font colours have to be written after them. Palette 13, just loaded, is
        // the one the windows of layer 0 use.
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 2 * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 3 * 32, kHeap);
        Font_LoadPaletteB(GRAPHICS_PALETTE_SUB_BG, 2 * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, 3 * 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        // The player's frame choice applies to the message box alone; the standard frame is loaded
        // with style 0.
        const u32 style = Options_GetFrame(screen->args->options);
        WindowFrame_LoadMessageBoxGraphics(bg, 0, kMessageFrameTile, kMessageFramePalette, static_cast<u8>(style),
            kHeap);
        WindowFrame_LoadGraphics(bg, 0, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    }
    // This only queues the copies; TradeScreen_VBlank carries them out through
    // Bg_RunScheduledUpdates.
    for (u32 layer : { 0u, 1u, 2u, 3u, 4u, 5u, 6u }) {
        Bg_ScheduleTilemapCopy(bg, layer);
    }
}

void AddWindows(TradeScreen *screen)
{
    for (u32 n = 0; n < TRADE_SCREEN_WINDOWS; n++) {
        // Unused rows are initialised too, because WindowOf and RemoveWindows ask each window
        // whether it is in use.
        Window_Init(&screen->windows[n]);
        const WindowRow &row = kWindows[n];
        if (screen->bgConfig == nullptr || row.width == 0) {
            continue;
        }
        Window_Add(screen->bgConfig, &screen->windows[n], row.layer, row.left, row.top, row.width, row.height,
            row.palette, row.baseTile);
        if (Window_IsInUse(&screen->windows[n])) {
            Window_FillColor(&screen->windows[n], 0);
            Window_PutAndCopy(&screen->windows[n]);
        }
    }
    // The quit label does not change while the screen is up, so it is printed once here. It needs
    // the message loader, without which the window stays blank.
    PrintEntry(screen, TRADE_WINDOW_QUIT, TRADE_MSG_QUIT_LABEL, screen->slotWords, true, 0, 1);
}

void RemoveWindows(TradeScreen *screen)
{
    for (Window &window : screen->windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
}

void InitTransfers(TradeScreen *screen)
{
    // A transfer queue that already exists is used as it is instead of being set up twice.
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(32, kHeap);
    }
    OamManager_ResetAll();
    GlobalOam_Init(0, 127, 0, 32, 0, 127, 0, 32, kHeap);
    const CharTransferTemplate chars { 20, 2'048, 2'048, kHeap };
    CharTransfer_InitWithCurrentModes(&chars);
    CharTransfer_ResetAll();
    PlttTransfer_Init(20, kHeap);
    PlttTransfer_ResetAll();
    screen->transfersUp = true;
}

void FreeTransfers(TradeScreen *screen)
{
    // The flag set by InitTransfers makes a second call, or a call before any setup, do nothing.
    if (!screen->transfersUp) {
        return;
    }
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
    VramTransfer_Free();
    screen->transfersUp = false;
}

// Adds a sprite that starts hidden, so a caller has to show it once its slot has something to
// display. It returns null when the sprite could not be added, and the sprite helpers accept that.
Sprite *AddSprite(TradeScreen *screen, u32 screenKind, s32 x, s32 y, u32 animation, u32 priority)
{
    SpriteSetTemplate t {};
    t.x = static_cast<s16>(x);
    // The set places sub-screen sprites 192 lower itself.
    t.y = static_cast<s16>(y);
    t.animation = static_cast<u16>(animation);
    t.priority = priority;
    t.vramType = screenKind;
    // Characters, palette, cells and animations are registered under id 0 for the main screen and
    // id 1 for the sub screen, so one number fills the first four resource entries.
    const s32 id = screenKind == kSubScreen ? 1 : 0;
    for (u32 r = 0; r < 4; ++r) {
        t.resourceIds[r] = id;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    Sprite *sprite = SpriteSet_AddSprite(&screen->sprites, &t);
    if (sprite != nullptr) {
        // A number outside the animation bank falls back to animation 0.
        if (animation >= Sprite_GetAnimationCount(sprite)) {
            Sprite_SetAnimation(sprite, 0);
        }
        Sprite_SetAutoAnimate(sprite, 1);
        Sprite_SetDrawFlag(sprite, 0);
    }
    return sprite;
}

// The sprites are all or nothing: the shared palette member 0, three members for each screen and
// the default animation file have to be present, or CreateSprites makes none at all.
bool SpriteMembersPresent()
{
    for (u32 member : { 0u, 7u, 8u, 9u, 10u, 11u, 12u }) {
        if (!HasMember(kArchive, member)) {
            return false;
        }
    }
    return FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH);
}

void LoadCharsAtStart(SpriteSet *set, u32 member, u32 vramType, s32 id)
{
    // From the start of the linear region: the icons are copied to fixed
    // offsets of these characters.
    SpriteResource *chars = SpriteResource_LoadChars(set->collections[SPRITE_RESOURCE_CHARS], kArchive, member, 0, id,
        vramType, kHeap);
    // Characters join the set's list only after their transfer succeeded. If it fails, the
    // resource is taken out of its collection again, so the list never holds characters that are
    // not in video memory.
    if (chars != nullptr && SpriteResource_TransferChars(chars)) {
        SpriteResourceList_Add(set->lists[SPRITE_RESOURCE_CHARS], chars);
    } else if (chars != nullptr) {
        SpriteResource_Remove(set->collections[SPRITE_RESOURCE_CHARS], chars);
    }
}

void CreateSprites(TradeScreen *screen)
{
    TradeScreenSprites &s = screen->sprite;
    // Clearing the pointers first means that each early return below leaves null sprites, which
    // the helpers skip.
    std::memset(&s, 0, sizeof s);
    if (!SpriteMembersPresent()) {
        std::fprintf(stderr, "trade screen: sprite members of archive %u are missing\n", kArchive);
        return;
    }
    // Two resources of each of the first four kinds, one for each screen.
    const SpriteSetCounts counts { { 2, 2, 2, 2, 0, 0 } };
    if (!SpriteSet_Init(&screen->sprites, &counts, TRADE_SCREEN_SPRITES, kHeap)) {
        // spritesUp is not set on this path, so FreeSprites will not free the set a second time.
        SpriteSet_Free(&screen->sprites);
        return;
    }
    screen->spritesUp = true;
    SpriteSet *set = &screen->sprites;
    // The sub screen's sprites stand 192 pixels below the main screen's.
    SpriteRenderer_SetSubSurfacePosition(&set->renderer, 0, kSubOffset * kOne);
    LoadCharsAtStart(set, 7, kMainScreen, 0);
    SpriteSet_LoadPalette(set, kArchive, 0, 0, 9, kMainScreen, 0);
    SpriteSet_LoadCellBank(set, kArchive, 8, 0, 0);
    SpriteSet_LoadCellAnimBank(set, kArchive, 9, 0, 0);
    LoadCharsAtStart(set, 10, kSubScreen, 1);
    SpriteSet_LoadPalette(set, kArchive, 0, 0, 10, kSubScreen, 1);
    SpriteSet_LoadCellBank(set, kArchive, 11, 0, 1);
    SpriteSet_LoadCellAnimBank(set, kArchive, 12, 0, 1);
    const u32 paletteMember = CreatureIcon_GetPaletteMemberIndex();
    if (HasMember(CREATURE_ICON_ARCHIVE, paletteMember)) {
        // Byte 320 is object palette 10. The screen's own sprites fill palettes 0 to 8 above, so
        // the icon colours do not touch them.
        Graphics_LoadPalette(CREATURE_ICON_ARCHIVE, paletteMember, GRAPHICS_PALETTE_MAIN_OBJ, 320, 128, kHeap);
    }

    // Both cursors index the position tables directly here, so they have to be valid slots before
    // the display is set up.
    s.cursor = AddSprite(screen, kMainScreen, kSlotX[screen->cursor], kSlotY[screen->cursor], 0, 100);
    s.partnerCursor = AddSprite(screen, kMainScreen, kSlotX[screen->partnerCursor], kSlotY[screen->partnerCursor], 17,
        100);
    for (u32 i = 0; i < 12; i++) {
        // Each icon gets an animation of its own, 5 to 16, because each is drawn from its own
        // character range that TradeScreen_LoadIcons fills. For slot 3 at (64, 72) the icon stands
        // at (80, 66).
        s.icons[i] = AddSprite(screen, kMainScreen, kSlotX[i] + 16, kSlotY[i] - 6, i + 5, 5);
        s.itemMarks[i] = AddSprite(screen, kMainScreen, kSlotX[i] + 36, kSlotY[i] + 16, 3, 3);
        s.capsuleMarks[i] = AddSprite(screen, kMainScreen, kSlotX[i] + 45, kSlotY[i] + 16, 21, 3);
    }
    for (u32 side = 0; side < 2; side++) {
        s.pictures[side] = AddSprite(screen, kSubScreen, kPictureX[side], 88, side, 5);
        s.balls[side] = AddSprite(screen, kSubScreen, kBallX[side], 8, 6, 5);
        s.genders[side] = AddSprite(screen, kSubScreen, kGenderX[side], 8, 22, 5);
    }
    // Stays hidden until the icons have met and TradeScreen_StepExchange shows it.
    s.exchange = AddSprite(screen, kMainScreen, 96, 66, 20, 5);
}

void FreeSprites(TradeScreen *screen)
{
    if (screen->spritesUp) {
        SpriteSet_Free(&screen->sprites);
        screen->spritesUp = false;
    }
    std::memset(&screen->sprite, 0, sizeof screen->sprite);
}

// Turns a screen slot into a creature: slot 8 is the partner's party at index 2. The quit slot, a
// missing party and an index past the party's count all give null.
const CreatureRecord *CreatureAt(TradeScreen *screen, u32 slot)
{
    Party *party = TradeScreen_PartyOf(screen, slot);
    const u32 index = slot % TRADE_SCREEN_SIDE_SLOTS;
    return party != nullptr && index < Party_GetCount(party) ? Party_GetCreature(party, index) : nullptr;
}

// Unpacks the front picture into the side's buffer and leaves the copy to video memory to the next
// vertical blank, when it can be written without disturbing the display.
void LoadPicture(TradeScreen *screen, u32 side, const CreatureRecord *creature)
{
    u8 *buffer = screen->pictures[side];
    if (buffer == nullptr) {
        return;
    }
    // With the buffer zeroed and the archive number reset, a creature whose graphics are missing
    // uploads a blank picture and no palette instead of keeping the previous creature's.
    std::memset(buffer, 0, TRADE_PICTURE_BYTES);
    screen->pictureArchive[side] = 0;
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplate(&spec, creature, kFrontFace);
    if (Archive_Exists(spec.archive) && spec.characterMember < Archive_GetMemberCountById(spec.archive)) {
        Graphics_LoadCreaturePictureObjChars(spec.archive, spec.characterMember, kHeap, buffer, spec.personality, false,
            CREATURE_PICTURE_SPOT_MODE_SPOTS, spec.spotSpecies);
        screen->pictureArchive[side] = spec.archive;
        screen->picturePalette[side] = spec.paletteMember;
    }
    // One request fits here, side 0 as 1 and side 1 as 2, with 0 for none. A second load for the
    // other side before the next vertical blank would replace the first.
    screen->pendingUpload = side + 1;
}

} // namespace

// The quit slot belongs to neither party and gives null, so callers can pass any slot number.
Party *TradeScreen_PartyOf(TradeScreen *screen, u32 slot)
{
    if (slot < TRADE_SCREEN_SIDE_SLOTS) {
        return screen->own;
    }
    return slot < 2 * TRADE_SCREEN_SIDE_SLOTS ? screen->partnerParty : nullptr;
}

// The order matters: the layers create the configuration that the backgrounds and windows need,
// and the transfer managers have to be up before sprite characters are moved to video memory.
void TradeScreen_SetUpDisplay(TradeScreen *screen)
{
    SetUpLayers(screen);
    LoadBackgrounds(screen);
    InitTransfers(screen);
    CreateSprites(screen);
    AddWindows(screen);
    for (u32 side = 0; side < 2; side++) {
        // An existing buffer is kept, so it is not leaked when the display is set up again. If the
        // allocation fails the pointer stays null and LoadPicture does nothing for that side.
        if (screen->pictures[side] == nullptr) {
            screen->pictures[side] = static_cast<u8 *>(Heap_AllocFromHead(kHeap, TRADE_PICTURE_BYTES));
        }
    }
}

// Releases things in the reverse of their dependence: the wait icon and the menus before the
// windows, the sprites before their transfer managers, and the background configuration last,
// because windows and tilemaps belong to it. Pointers are nulled as they are freed.
void TradeScreen_TearDownDisplay(TradeScreen *screen)
{
    TradeScreen_EraseWaitIcon(screen);
    TradeScreen_FreeIcons(screen);
    if (screen->choiceMenu != nullptr) {
        ChoiceMenu_Free(screen->choiceMenu, nullptr);
        screen->choiceMenu = nullptr;
    }
    if (screen->choiceList != nullptr) {
        StringList_Free(screen->choiceList);
        screen->choiceList = nullptr;
    }
    if (screen->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(screen->yesNo, kHeap);
        screen->yesNo = nullptr;
    }
    FreeSprites(screen);
    FreeTransfers(screen);
    RemoveWindows(screen);
    for (u32 side = 0; side < 2; side++) {
        if (screen->pictures[side] != nullptr) {
            Heap_Free(screen->pictures[side]);
            screen->pictures[side] = nullptr;
        }
    }
    // The picture buffers are gone, so a vertical blank that still comes must not find an upload
    // waiting.
    screen->pendingUpload = 0;
    if (screen->bgConfig != nullptr) {
        for (const LayerRow &row : kLayers) {
            Bg_FreeTilemapBuffer(screen->bgConfig, row.layer);
        }
        Heap_Free(screen->bgConfig);
        screen->bgConfig = nullptr;
    }
}

void TradeScreen_PrintNames(TradeScreen *screen)
{
    const u32 own = TradeScreen_OwnId();
    for (u32 side = 0; side < 2; side++) {
        // Side 0 is the own player and side 1 the other net id. A side without a profile keeps an
        // empty name window.
        const TrainerInfo *profile = ProfileOf(screen, side == 0 ? own : own ^ 1);
        if (profile != nullptr) {
            PrintChars(screen, TRADE_WINDOW_OWN_NAME + side, profile->name, TRAINER_NAME_LENGTH + 1, 0, 1, true);
        }
    }
}

void TradeScreen_PrintSlotNames(TradeScreen *screen)
{
    StringTemplate_ClearAllSlots(screen->slotWords);
    for (u32 slot = 0; slot < 12; slot++) {
        // Cleared before the test for a creature, so the name of one that has left the slot does
        // not stay behind.
        ClearWindow(screen, TRADE_WINDOW_FIRST_SLOT + slot);
        const CreatureRecord *creature = CreatureAt(screen, slot);
        if (creature == nullptr) {
            continue;
        }
        StringTemplate_SetNickname(screen->slotWords, slot, Creature_GetBoxForm(creature));
        // Each slot has its own template word, 0 to 11, and its own message entry, 1 to 12, so
        // slot 3 prints entry 4 with word 3.
        PrintEntry(screen, TRADE_WINDOW_FIRST_SLOT + slot, 1 + slot, screen->slotWords, true, 0, 1);
    }
    if (screen->bgConfig != nullptr) {
        Bg_ScheduleTilemapCopy(screen->bgConfig, 2);
    }
}

// Builds the summaries that TradeScreen_LoadIcons, the info panel and the exchange read, so it has
// to run again whenever a party has changed and before those are called.
void TradeScreen_FillSlots(TradeScreen *screen)
{
    for (u32 slot = 0; slot < TRADE_SCREEN_SLOTS; slot++) {
        TradeSlotSummary &summary = screen->slots[slot];
        // A summary left at zero has species 0, which the other functions take as an empty slot.
        std::memset(&summary, 0, sizeof summary);
        if (slot == TRADE_SCREEN_QUIT_SLOT) {
            // A nonzero species keeps the quit position from counting as an empty slot.
            summary.species = 1;
            continue;
        }
        Party *party = TradeScreen_PartyOf(screen, slot);
        const u32 index = slot % TRADE_SCREEN_SIDE_SLOTS;
        if (party == nullptr || index >= Party_GetCount(party)) {
            continue;
        }
        const CreatureRecord *creature = Party_GetCreature(party, index);
        // A creature the tables cannot show keeps its slot, without details.
        if (TradeScreen_IsCreatureBad(creature)) {
            summary.species = static_cast<u16>(CREATURE_SPECIES_BAD_EGG_VALUE);
            summary.egg = 1;
            summary.bad = 1;
            continue;
        }
        summary.species = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
        const u32 item = Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
        summary.itemMark = item == 0 ? TRADE_ITEM_NONE : Item_IsMail(item) ? TRADE_ITEM_MAIL : TRADE_ITEM_HELD;
        summary.ball = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_BALL, nullptr));
        summary.egg = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr));
        summary.form = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
        summary.gender = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_GENDER, nullptr));
        // Needs the species and form stored above, so it cannot move ahead of them.
        summary.flip = static_cast<u16>(Species_GetFormValue(summary.species, summary.form, SPECIES_VALUE_NO_FLIP));
        summary.capsule = Creature_GetValue(creature, CREATURE_VALUE_CAPSULE_ID, nullptr);
    }
}

void TradeScreen_LoadIcons(TradeScreen *screen)
{
    // Files from an earlier call are freed first, so the icons can be reloaded without leaking
    // them.
    TradeScreen_FreeIcons(screen);
    TradeScreenSprites &s = screen->sprite;
    for (u32 slot = 0; slot < 12; slot++) {
        const TradeSlotSummary &summary = screen->slots[slot];
        // Everything is hidden before the test for an empty slot; otherwise a slot that has become
        // empty would go on showing its old icon and marks.
        Show(s.icons[slot], false);
        Show(s.itemMarks[slot], false);
        Show(s.capsuleMarks[slot], false);
        if (summary.species == 0) {
            continue;
        }
        // A bad creature is looked up as species 0 together with its egg flag, so its own species
        // never reaches the icon tables.
        const u32 species = summary.bad ? 0 : summary.species;
        const u32 member = CreatureIcon_GetMemberIndex(species, summary.egg, summary.form);
        if (HasMember(CREATURE_ICON_ARCHIVE, member)) {
            CharacterData *chars = nullptr;
            screen->iconFiles[slot] = Graphics_GetCharData(CREATURE_ICON_ARCHIVE, member, 0, &chars, kHeap);
            screen->iconChars[slot] = chars;
            // The size test keeps the fixed 512 byte copy from reading past a shorter file.
            if (chars != nullptr && chars->data != nullptr && chars->size >= kIconBytes) {
                // Slot 3, for example, is written at 4672 + 3 * 512 = 6208.
                GX_LoadMainObjChar(chars->data, kIconCharOffset + slot * kIconBytes, kIconBytes);
            }
        }
        if (s.icons[slot] != nullptr) {
            // Icon palette index 2 becomes object palette 12.
            Sprite_SetExplicitPaletteFromBase(s.icons[slot],
                CreatureIcon_GetPaletteIndex(species, summary.form, summary.egg) + kIconPaletteOffset);
            Show(s.icons[slot], true);
        }
        if (summary.itemMark != TRADE_ITEM_NONE) {
            Animate(s.itemMarks[slot], summary.itemMark + 2u);
            Show(s.itemMarks[slot], true);
        }
        if (summary.capsule != 0) {
            Animate(s.capsuleMarks[slot], 21);
            Show(s.capsuleMarks[slot], true);
        }
    }
}

void TradeScreen_FreeIcons(TradeScreen *screen)
{
    for (u32 slot = 0; slot < 12; slot++) {
        if (screen->iconFiles[slot] != nullptr) {
            Heap_Free(screen->iconFiles[slot]);
            screen->iconFiles[slot] = nullptr;
        }
        // The character pointer refers to data in the file freed above, so it is cleared with it
        // and not freed itself.
        screen->iconChars[slot] = nullptr;
    }
}

// Fills one side's panel on the sub screen from the party record and the slot summary, so
// TradeScreen_FillSlots has to be up to date. index counts within the side, 0 to 5.
void TradeScreen_ShowInfoPanel(TradeScreen *screen, u32 side, u32 index)
{
    const u32 slot = side * TRADE_SCREEN_SIDE_SLOTS + index;
    const CreatureRecord *creature = CreatureAt(screen, slot);
    const TradeSlotSummary &summary = screen->slots[slot];
    TradeScreenSprites &s = screen->sprite;
    // The panel is emptied before the early returns, so an empty slot or a bad creature leaves it
    // blank and not with the previous creature's details.
    TradeScreen_ClearInfoPanel(screen, side);
    if (creature == nullptr) {
        return;
    }
    // A bad creature shows without details: nothing of it indexes a table.
    if (summary.bad) {
        return;
    }
    LoadPicture(screen, side, creature);
    const s32 yOffset = static_cast<s32>(BoxCreature_GetPictureYOffset(Creature_GetBoxForm(creature), kFrontFace));
    // Positions set by hand need the 192 pixel offset of the sub screen. With a picture offset of
    // 4 the result is 88 + 192 + 4 = 284.
    Place(s.pictures[side], kPictureX[side], 88 + kSubOffset + yOffset);
    if (s.pictures[side] != nullptr) {
        // The mirrored picture is possible on side 0 alone; side 1 is always drawn unflipped.
        Sprite_SetFlipMode(s.pictures[side], side == 0 && summary.flip == 1 ? 1 : 0);
    }
    Show(s.pictures[side], true);
    // Ball 1 uses animation 6, the one the ball sprites were created with.
    Animate(s.balls[side], summary.ball + 5u);
    Show(s.balls[side], true);
    const bool nicknamed = Creature_GetValue(creature, CREATURE_VALUE_NICKNAMED, nullptr) != 0;
    // No sign is shown for an egg or a creature without gender, nor for species 29 and 32 while
    // they have no nickname of their own.
    const bool noGender = summary.egg != 0 || ((summary.species == 29 || summary.species == 32) && !nicknamed)
        || summary.gender == CREATURE_GENDER_NONE;
    if (!noGender) {
        Animate(s.genders[side], summary.gender == CREATURE_GENDER_MALE ? 23 : 22);
        Show(s.genders[side], true);
    }
    u16 nickname[CREATURE_NICKNAME_LENGTH + 1];
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    // The last unit is forced to the end marker, so the string ends even if the name fills the
    // whole buffer.
    nickname[CREATURE_NICKNAME_LENGTH] = 0xFFFF;
    PrintChars(screen, TRADE_WINDOW_FIRST_PANEL + side, nickname, CREATURE_NICKNAME_LENGTH + 1, 6, 1, false);
    // An egg shows no level, and its row stays cleared.
    if (summary.egg == 0) {
        PrintEntry(screen, TRADE_WINDOW_FIRST_PANEL + 2 + side, TRADE_MSG_LEVEL, screen->otherWords, false, 6, 1);
        String *level = String_New(8, kHeap);
        if (level != nullptr) {
            String_FormatInt(level, static_cast<s32>(Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr)), 3, 0,
                1);
            // Printed into the same window as the label, further right at x 30. This works because
            // Print does not clear.
            Print(screen, TRADE_WINDOW_FIRST_PANEL + 2 + side, level, 30, 1, kLabelColours);
            String_Free(level);
        }
    }
    if (screen->itemLabel != nullptr) {
        Print(screen, TRADE_WINDOW_FIRST_PANEL + 4 + side, screen->itemLabel, 3, 1, kLabelColours);
    }
    const u32 item = Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
    // With no item held, the label stands above an empty row.
    if (item != 0) {
        String *name = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kItemNameBank, item, kHeap);
        if (name != nullptr) {
            Print(screen, TRADE_WINDOW_FIRST_PANEL + 6 + side, name, 3, 1, kLabelColours);
            String_Free(name);
        }
    }
}

void TradeScreen_ClearInfoPanel(TradeScreen *screen, u32 side)
{
    TradeScreenSprites &s = screen->sprite;
    Show(s.pictures[side], false);
    Show(s.balls[side], false);
    Show(s.genders[side], false);
    // The panel's windows lie in pairs, one for each side: name, level, item label and item name.
    // Row 3 of side 1 is therefore the first panel window plus 7.
    for (u32 row = 0; row < 4; row++) {
        ClearWindow(screen, TRADE_WINDOW_FIRST_PANEL + 2 * row + side);
    }
}

void TradeScreen_UpdatePanels(TradeScreen *screen)
{
    const u32 cursor = screen->cursor;
    // On the quit position the panels keep showing the last creature.
    if (cursor >= TRADE_SCREEN_QUIT_SLOT) {
        return;
    }
    const u32 side = cursor / TRADE_SCREEN_SIDE_SLOTS;
    TradeScreen_ShowInfoPanel(screen, side, cursor % TRADE_SCREEN_SIDE_SLOTS);
    // Only the side under the cursor is shown. With the cursor on slot 8, side 1 shows index 2 and
    // side 0 is cleared.
    TradeScreen_ClearInfoPanel(screen, side ^ 1);
}

void TradeScreen_PlaceCursors(TradeScreen *screen)
{
    TradeScreenSprites &s = screen->sprite;
    // A cursor outside the tables is treated as standing on quit, which keeps the lookups below in
    // range.
    const u32 own = screen->cursor < TRADE_SCREEN_SLOTS ? screen->cursor : TRADE_SCREEN_QUIT_SLOT;
    const u32 partner = screen->partnerCursor < TRADE_SCREEN_SLOTS ? screen->partnerCursor : TRADE_SCREEN_QUIT_SLOT;
    Place(s.cursor, kSlotX[own], kSlotY[own]);
    // Animations 0 and 1 are the cursor over the left and the right party, and 2 is for quit. The
    // partner's cursor uses 17, 18 and 19 in the same way, so on slot 8 the two play 1 and 18.
    Animate(s.cursor, own == TRADE_SCREEN_QUIT_SLOT ? 2 : own / TRADE_SCREEN_SIDE_SLOTS);
    Place(s.partnerCursor, kSlotX[partner], kSlotY[partner]);
    Animate(s.partnerCursor, partner == TRADE_SCREEN_QUIT_SLOT ? 19 : 17 + partner / TRADE_SCREEN_SIDE_SLOTS);
}

void TradeScreen_ShowCursors(TradeScreen *screen, bool shown)
{
    Show(screen->sprite.cursor, shown);
    Show(screen->sprite.partnerCursor, shown);
}

void TradeScreen_PulseCursorColour(TradeScreen *screen)
{
    screen->cursorAngle += 20;
    // After 360 the angle starts again at 0, where the sine is the same, so the pulse has no jump.
    // One cycle takes 19 calls.
    if (screen->cursorAngle > 360) {
        screen->cursorAngle = 0;
    }
    // The sine is scaled by 4096, so the level swings around 15 by at most 10 and stays within the
    // five bits that a colour channel has.
    const s32 level = Math_SinDegrees(static_cast<s32>(screen->cursorAngle)) * 10 / 4096 + 15;
    // In the 15-bit colour format this is red 29, green at the pulsing level and blue 0.
    const u16 colour = static_cast<u16>(29 | level << 5);
    // The offset is in bytes and a colour takes two, so entry 29 is at byte 58.
    GX_LoadMainObjPalette(&colour, kCursorColour * 2, 2);
}

void TradeScreen_ClearMessages(TradeScreen *screen)
{
    if (screen->bgConfig != nullptr) {
        // This takes the message windows off the screen but leaves them in use;
        // TradeScreen_PrintMessage puts its window back into the tilemap.
        Bg_ClearTilemap(screen->bgConfig, 0);
        Bg_ScheduleTilemapCopy(screen->bgConfig, 0);
    }
}

void TradeScreen_PrintMessage(TradeScreen *screen, u32 n, u32 entry, u32 font, StringTemplate *words)
{
    Window *window = WindowOf(screen, n);
    // Recorded before the checks, so the field names the requested message even when nothing can
    // be drawn.
    screen->lastMessage = static_cast<s32>(entry);
    if (window == nullptr || screen->messages == nullptr) {
        return;
    }
    String *text = MessageLoader_GetNewFormattedString(words, screen->messages, entry, kHeap);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        // Font 1 goes with the player's message box frame, any other font with the standard frame.
        if (font == 1) {
            WindowFrame_DrawMessageBox(window, 1, kMessageFrameTile, kMessageFramePalette);
        } else {
            WindowFrame_DrawStandard(window, 1, kStandardFrameTile, kStandardFramePalette);
        }
    }
    // The box is filled and put on the screen even when the text could not be made. The fill has
    // to come before the printing or it would wipe the letters.
    Window_FillColor(window, 15);
    if (text != nullptr) {
        TextPrinter_AddWithColors(window, font, text, 0, 0, 0, kMessageColours, nullptr);
        String_Free(text);
    }
    Window_PutAndCopy(window);
}

void TradeScreen_ShowWaitIcon(TradeScreen *screen)
{
    // A second call while the icon is up does nothing, so there is one icon to erase.
    if (screen->waitIcon == nullptr) {
        if (Window *window = WindowOf(screen, TRADE_WINDOW_MESSAGE)) {
            screen->waitIcon = WindowFrame_NewWaitIcon(window, kMessageFrameTile + 18);
        }
    }
}

void TradeScreen_EraseWaitIcon(TradeScreen *screen)
{
    if (screen->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(static_cast<WaitIcon *>(screen->waitIcon));
        screen->waitIcon = nullptr;
    }
}

// Runs in the vertical blank and carries out what the other functions queued: background updates,
// at most one creature picture, the sprite transfers and finally the object attributes.
void TradeScreen_VBlank(void *data)
{
    auto *screen = static_cast<TradeScreen *>(data);
    if (screen->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(screen->bgConfig);
    }
    const u32 pending = screen->pendingUpload;
    if (pending == 1 || pending == 2) {
        const u32 side = pending - 1;
        if (screen->pictures[side] != nullptr) {
            // Side 1's characters follow directly after side 0's.
            GX_LoadSubObjChar(screen->pictures[side], side * TRADE_PICTURE_BYTES, TRADE_PICTURE_BYTES);
        }
        if (screen->pictureArchive[side] != 0) {
            if (void *colours = Graphics_LoadPalette16(screen->pictureArchive[side], screen->picturePalette[side], kHeap)) {
                // Side 0 goes to object palette 2 at byte 64 and side 1 to palette 3 at byte 96.
                // The colours are copied, so their file can be freed at once.
                GX_LoadSubObjPalette(colours, (pending + 1) * 32, 32);
                Heap_Free(colours);
            }
        }
    }
    // Cleared so that each picture is uploaded once and not again at every blank.
    screen->pendingUpload = 0;
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
}

void TradeScreen_UpdateSprites(TradeScreen *screen)
{
    screen->scroll += 2;
    if (screen->bgConfig != nullptr) {
        // Layer 6 on the sub screen and layer 3 on the main screen get the same offset, so the two
        // backgrounds scroll in step.
        Bg_ScheduleSetOffset(screen->bgConfig, 6, BG_OP_SET_X, screen->scroll);
        Bg_ScheduleSetOffset(screen->bgConfig, 3, BG_OP_SET_X, screen->scroll);
    }
    if (screen->spritesUp && screen->sprites.spriteList != nullptr) {
        SpriteList_Update(screen->sprites.spriteList);
    }
}

// Prepares the movement of the two offered icons. It has to be called while both cursors still
// stand on the offers, because the slots are copied into the paths here and both the animation and
// the commit read them from there.
void TradeScreen_StartExchange(TradeScreen *screen)
{
    TradeScreenSprites &s = screen->sprite;
    const u32 offered[2] = { screen->cursor, screen->partnerCursor };
    for (u32 slot = 0; slot < 12; slot++) {
        if (slot != offered[0] && slot != offered[1]) {
            Show(s.icons[slot], false);
            Show(s.itemMarks[slot], false);
            Show(s.capsuleMarks[slot], false);
        }
        ClearWindow(screen, TRADE_WINDOW_FIRST_SLOT + slot);
    }
    TradeScreen_ShowCursors(screen, false);
    const s32 endX[2] = { 48, 176 };
    for (u32 side = 0; side < 2; side++) {
        TradeExchangePath &path = screen->paths[side];
        // An offer outside the twelve creature slots falls back to the first slot of its side, so
        // the position tables and sprites are indexed within range.
        const u32 slot = offered[side] < 12 ? offered[side] : side * TRADE_SCREEN_SIDE_SLOTS;
        path.slot = slot;
        path.startX = (kSlotX[slot] + 16) * kOne;
        path.startY = (kSlotY[slot] - 6) * kOne;
        path.endX = endX[side] * kOne;
        path.endY = 48 * kOne;
        // For slot 0 the way from 16 to 48 pixels is 131072 units, and a twentieth of that is 6553
        // after truncation. Twenty steps therefore stop 12 units short, which
        // TradeScreen_StepExchange makes up for.
        path.stepX = (path.endX - path.startX) / 20;
        path.stepY = (path.endY - path.startY) / 20;
    }
    screen->exchangeFrame = 0;
}

// Positions are computed from the frame number and not added up, so a repeated frame draws the
// same picture. The caller has to pass frame 21 exactly, since that is where the names and the
// partner's panel appear.
void TradeScreen_StepExchange(TradeScreen *screen, u32 frame)
{
    TradeScreenSprites &s = screen->sprite;
    const s32 n = static_cast<s32>(frame < 20 ? frame : 20);
    for (const TradeExchangePath &path : screen->paths) {
        // The steps are truncated: from frame 20 on the icon stands on its
        // end point itself.
        const s32 x = n < 20 ? path.startX + n * path.stepX : path.endX;
        const s32 y = n < 20 ? path.startY + n * path.stepY : path.endY;
        PlaceFixed(s.icons[path.slot], x, y);
        // The marks keep the distance to the icon that they have in a slot: 36 - 16 = 20 across
        // and 16 + 6 = 22 down.
        PlaceFixed(s.itemMarks[path.slot], x + 20 * kOne, y + 22 * kOne);
        PlaceFixed(s.capsuleMarks[path.slot], x + 28 * kOne, y + 22 * kOne);
    }
    if (frame != 21) {
        return;
    }
    for (u32 side = 0; side < 2; side++) {
        const CreatureRecord *creature = CreatureAt(screen, screen->paths[side].slot);
        // A bad creature moves like any other, but its name is not printed.
        if (creature == nullptr || screen->slots[screen->paths[side].slot].bad) {
            continue;
        }
        u16 nickname[CREATURE_NICKNAME_LENGTH + 1];
        Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
        nickname[CREATURE_NICKNAME_LENGTH] = 0xFFFF;
        PrintChars(screen, TRADE_WINDOW_OWN_OFFER + side, nickname, CREATURE_NICKNAME_LENGTH + 1, 0, 1, true);
    }
    // The panel wants an index within its side, so the partner's slot 8 is passed as 2.
    TradeScreen_ShowInfoPanel(screen, 1, screen->paths[1].slot % TRADE_SCREEN_SIDE_SLOTS);
    Show(s.exchange, true);
}

// Undoes the exchange animation: the two moved icons go back to their slots and the hidden ones,
// the names and the cursors return. The summaries must still describe the parties as they are.
void TradeScreen_RestoreAfterRefusal(TradeScreen *screen)
{
    TradeScreenSprites &s = screen->sprite;
    ClearWindow(screen, TRADE_WINDOW_OWN_OFFER);
    ClearWindow(screen, TRADE_WINDOW_PARTNER_OFFER);
    for (u32 slot = 0; slot < 12; slot++) {
        // Empty slots are left hidden, as TradeScreen_LoadIcons left them.
        if (screen->slots[slot].species == 0) {
            continue;
        }
        Place(s.icons[slot], kSlotX[slot] + 16, kSlotY[slot] - 6);
        Show(s.icons[slot], true);
        Place(s.itemMarks[slot], kSlotX[slot] + 36, kSlotY[slot] + 16);
        Show(s.itemMarks[slot], screen->slots[slot].itemMark != TRADE_ITEM_NONE);
        Place(s.capsuleMarks[slot], kSlotX[slot] + 44, kSlotY[slot] + 16);
        Show(s.capsuleMarks[slot], screen->slots[slot].capsule != 0);
    }
    TradeScreen_PrintSlotNames(screen);
    TradeScreen_ShowCursors(screen, true);
    TradeScreen_ClearInfoPanel(screen, 1);
    Show(s.balls[1], false);
    Show(s.exchange, false);
}

void TradeScreen_PlayPictureVoice(TradeScreen *screen)
{
    const TradeSlotSummary &summary = screen->slots[screen->cursor];
    // This species plays the recording kept in the save instead of a fixed cry.
    if (summary.species == 441) {
        Sound_PlayVoiceRecording(SaveData_GetVoiceRecording(screen->args->save), 0, 100, 0);
    } else {
        Sound_PlayCreatureCry(summary.species, summary.form);
    }
    // The picture moves along with the sound; without sprites only the sound plays.
    if (Sprite *picture = screen->sprite.pictures[0]) {
        Animate(picture, 4);
        Sprite_SetAutoAnimate(picture, 1);
    }
}
