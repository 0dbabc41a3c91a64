// The scratch cards' process: the step handlers of the visit, the layers,
// windows and texts, the scratch surface and the results.
#include "game/minigames/scratch_cards/scratch_cards.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/system/frame/vram_transfer.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/touch_sub_window.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"

#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <cstring>

namespace {

// Runs the whole visit as a process: Init builds the heap, layers, texts, sprites and surface,
// Main runs one step handler per frame, and Exit takes everything down. A handler returns nonzero
// when its step is over; Main then asks NextStep for the following one and resets subStep and
// frames. The player first picks all the cards, one round each, then scratches them one after
// another, with cardIndex counting both passes. Scratching feeds touch samples through the rules
// into the mask and the surface pixels, and a win is written into the process arguments. VBlank
// sends the frame's palettes, tilemaps and sprites to the hardware.
constexpr u32 kHeap = SCRATCH_CARD_HEAP;
constexpr u32 kTextLength = 600;
constexpr u32 kWindows = 16;
constexpr u32 kWipeSteps = 6;
constexpr u32 kLayerSubText = 4;
constexpr u32 kLayerSubBack = 7;
constexpr u32 kLayerFrame = 6;
constexpr u32 kLayerCard = 1;
constexpr u32 kLayerSurface = 0;
constexpr u32 kLayerMainText = 2;
constexpr u32 kSurfaceTiles = 7;
constexpr u32 kSurfaceMap = 9;
constexpr u32 kSoundScene = 68;
constexpr u32 kSlideFrames = 16;
// A slide covers 256 pixels, so it takes 16 frames at this step.
constexpr s32 kSlideStep = 16;
// Must equal the number of cards times kCardSlideFrames, 4 x 8. A longer count would take
// SlideInCards' card index below 0.
constexpr u32 kSlideInFrames = 32;
constexpr u32 kChoiceShowFrames = 30;
constexpr u32 kCoverFrames = 30;
constexpr u32 kBannerFrames = 60;
constexpr u32 kWildShowDelay = 30;
constexpr u32 kNoMatchFrames = 60;
constexpr u32 kAfterNoMatchFrames = 30;
constexpr u32 kFadeOutDelay = 10;
constexpr u32 kMaskCells = SCRATCH_MASK_WIDTH * SCRATCH_MASK_HEIGHT;

enum Sound : u32 {
    SOUND_SLIDE = 1359,
    SOUND_TOUCH = 1508,
    SOUND_READY = 1361,
    SOUND_SCRATCH = 1358,
    SOUND_REVEAL = 1506,
    SOUND_WIN = 1360,
    SOUND_WILD = 1362,
    SOUND_NO_MATCH = 1523,
};

enum Entry : u32 {
    ENTRY_PRIZE = 1,
    ENTRY_NEXT = 4,
    ENTRY_FINISH = 5,
    ENTRY_CONFIRM = 6,
    ENTRY_CARD_NUMBER = 9,
    ENTRY_NO_MATCH = 11,
    ENTRY_CHOOSE = 12,
};

// Kept in subStep during the play step. PLAY_SET_UP has to stay 0, because Main enters each step
// with subStep 0.
enum PlayStep : u8 {
    PLAY_SET_UP,
    PLAY_SHOW,
    PLAY_COVER,
    PLAY_SCRATCH,
    PLAY_CONFIRM,
    PLAY_WON,
    PLAY_NO_MATCH,
    PLAY_NO_MATCH_END,
};

// Derives from BgTextLayer so that a row can be passed straight to Bg_InitTextLayer.
struct LayerRow : BgTextLayer {
    u32 tiles; // 0: a text layer
    // 0 means that no tilemap is loaded.
    u32 map;
};
// The surface has a map but no tile member: its tiles come from the working copy through
// SendSurface. Exit walks the same rows to free the tilemap buffers.
constexpr LayerRow kLayerRows[] = {
    { { kLayerSubText, 0x1000, BG_SCREEN_SIZE_32x32, 0, 1, 0 }, 0, 0 },
    { { kLayerSubBack, 0x1000, BG_SCREEN_SIZE_32x32, 2, 3, 3 }, 35, 37 },
    { { kLayerFrame, 0x1000, BG_SCREEN_SIZE_64x32, 6, 5, 2 }, 38, 40 },
    { { kLayerCard, 0x1000, BG_SCREEN_SIZE_64x32, 0, 1, 2 }, 4, 6 },
    { { kLayerSurface, 0x1000, BG_SCREEN_SIZE_64x32, 2, 3, 1 }, 0, kSurfaceMap },
    { { kLayerMainText, 0x800, BG_SCREEN_SIZE_32x32, 4, 5, 0 }, 0, 0 },
};

// The position in this table is the window number used by PrintMessage and ClearWindow. Windows 10
// to 12 share one area and its tiles from 417, so clearing 10 also wipes the text printed in 12.
// Windows 13 and 14 share tiles from 465, so one is cleared before the other is printed.
constexpr WindowTemplate kWindowTemplates[kWindows] = {
    { kLayerMainText, 2, 1, 27, 4, 12, 1 },
    { kLayerSubText, 24, 13, 7, 4, 13, 109 },
    { kLayerSubText, 17, 3, 11, 5, 13, 137 },
    { kLayerSubText, 17, 8, 11, 5, 13, 192 },
    { kLayerSubText, 17, 14, 11, 5, 13, 247 },
    { kLayerSubText, 17, 19, 11, 5, 13, 302 },
    { kLayerSubText, 10, 3, 5, 3, 13, 357 },
    { kLayerSubText, 10, 8, 5, 3, 13, 372 },
    { kLayerSubText, 10, 14, 5, 3, 13, 387 },
    { kLayerSubText, 10, 19, 5, 3, 13, 402 },
    { kLayerMainText, 10, 9, 12, 4, 13, 417 },
    { kLayerMainText, 10, 9, 12, 4, 13, 417 },
    { kLayerMainText, 10, 9, 12, 4, 13, 417 },
    { kLayerMainText, 10, 21, 13, 3, 13, 465 },
    { kLayerMainText, 13, 21, 13, 3, 13, 465 },
    { kLayerSubText, 2, 19, 27, 4, 12, 1 },
};
constexpr u8 kPrizeNameY[SCRATCH_PRIZES] = { 10, 12, 6, 8 };
constexpr s16 kPanelPositions[SCRATCH_PANELS][2] = { { 57, 18 }, { 124, 18 }, { 191, 18 }, { 57, 66 }, { 124, 66 },
    { 191, 66 }, { 57, 114 }, { 124, 114 }, { 191, 114 } };
constexpr s16 kBannerPosition[2] = { 38, 56 };
constexpr s16 kCardX[SCRATCH_CARD_CHOICES] = { 0, 56, 112, 168 };
constexpr s16 kCardY = 36;
constexpr s16 kResultX[SCRATCH_OPEN_MAX] = { 52, 108, 164 };
constexpr s16 kResultY = 68;
constexpr s16 kButtonY = 160;
constexpr s16 kButtonX = 68;
constexpr s16 kLastButtonX = 88;
constexpr s16 kCoverPosition[2] = { 68, 68 };
constexpr s16 kIconX = 60;
// The chosen card's way up to the middle, step by step.
constexpr s8 kCardMoveX[SCRATCH_CARD_CHOICES][8] = { { 9, 9, 9, 8, 7, 6, 5, 4 }, { 2, 2, 2, 1, 1, 1, 1, 1 },
    { -8, -8, -8, -7, -7, -6, -5, -4 }, { -18, -16, -15, -14, -13, -12, -10, -8 } };
// Eight steps take the card from y 36 to y 4, while its row in kCardMoveX brings x to about 60:
// card 0 goes from 0 to 57, card 3 from 168 to 62.
constexpr s32 kCardMoveY = -4;
constexpr u32 kCardMoveSteps = 8;
constexpr u32 kCardsOutFrames = 16;
// 32 pixels in each of 8 frames make up the 256 by which a card starts to the left of its place.
constexpr s32 kCardSlideIn = 32;
constexpr u32 kCardSlideFrames = 8;
constexpr s32 kFx32One = 4096;
// Eight steps of 256 lead from 4096 to exactly kScaleTop, 6144, so the scale snaps back on the
// same step that ends the move.
constexpr s32 kScaleStep = kFx32One / 16;
constexpr s32 kScaleTop = kFx32One * 3 / 2;
constexpr u8 kAffineNone = 0;
constexpr u8 kAffineDouble = 2;
constexpr u32 kNearWinFrames = 8;
constexpr u32 kNearWinPalettes = 22;
constexpr u32 kMosaicTop = 4;
constexpr u32 kBlinkLine = 12;
constexpr u32 kPaletteBufferSize = 512;
// One id names a sprite's characters, palette, cells and animations alike, and is the key for
// finding them again.
constexpr s32 kIconSprites = 0;
constexpr s32 kSymbolSprites = 1;
constexpr s32 kCardSprites = 2;
constexpr s32 kButtonSprites = 3;
constexpr s32 kBannerSprites = 4;
constexpr u32 kMainScreen = 1;
constexpr u32 kSubScreen = 2;

enum ButtonAnimation : u16 {
    BUTTON_FINISH = 0,
    BUTTON_NEXT = 1,
    BUTTON_HIGHLIGHT = 2,
    BUTTON_COVER = 3,
};

// WILD_SHOW_WAITING is the start value that ClearCard sets for each card.
enum WildShow : u8 {
    WILD_SHOW_WAITING,
    WILD_SHOW_RISING,
    WILD_SHOW_FALLING,
    WILD_SHOW_DONE,
};

// Members of archive 184 by resource id: characters, palette (count),
// cells, animations.
struct SpriteResourceRow {
    s32 id;
    u32 chars;
    u32 palette;
    u32 paletteCount;
    u32 cells;
    u32 anims;
    u32 screen;
};
// Icons and symbols use the same members, loaded twice because one set is for the sub screen and
// the other for the main screen.
constexpr SpriteResourceRow kSpriteResources[] = { { kIconSprites, 32, 33, 5, 31, 30, kSubScreen },
    { kSymbolSprites, 32, 33, 5, 31, 30, kMainScreen }, { kCardSprites, 12, 13, 4, 11, 10, kMainScreen },
    { kButtonSprites, 16, 17, 4, 15, 14, kMainScreen }, { kBannerSprites, 20, 21, 1, 19, 18, kMainScreen } };

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Packs three colour numbers into one word: (1, 2, 15) gives 0x01020F. PrintMessage takes the low
// byte as the window's fill.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}

} // namespace

// Allocated as raw process data and cleared with memset, so every member must be valid when its
// bytes are all 0.
struct ScratchCardGame {
    Process *process;
    // Progress inside the current step; its meaning differs per handler, and Main sets it to 0 on
    // every change of step.
    u8 subStep;
    // Counts the cards picked so far during the choice, then restarts at 0 as the index of the
    // card being scratched.
    u8 cardIndex;
    u8 countdown;
    // Set when the surface buffer could not be allocated; Main then finishes at once.
    bool ended;
    s16 slide;
    // The picks in order, each 0 to 3. The pick colours its card later on.
    u8 chosenCards[SCRATCH_CARDS];
    BgConfig *bgConfig;
    Window windows[kWindows];
    MessageLoader *messages;
    StringTemplate *stringTemplate;
    String *text;
    String *source;
    ScratchCardArgs *args;
    SaveData *save;
    ArchiveHandle *archive;
    void *surfaceFile;
    // FreeSurface frees surfaceFile, not this pointer; the data is the clean original for each new
    // card.
    CharacterData *surfaceChars;
    u8 *surfacePixels;
    u32 surfaceSize;
    void *mapFile;
    ScreenBlock *map;
    u32 mapEntries;
    TouchSubWindow *confirm;
    PaletteData *palettes;
    PaletteBlink *blink;
    SpriteSet sprites;
    bool spritesMade;
    Sprite *prizeIcons[SCRATCH_PRIZES];
    Sprite *symbolSprites[SCRATCH_PANELS];
    Sprite *cards[SCRATCH_CARD_CHOICES];
    Sprite *endButton;
    Sprite *cover;
    Sprite *banner;
    Sprite *highlights[SCRATCH_OPEN_MAX];
    Sprite *results[SCRATCH_OPEN_MAX];
    s32 scale;
    u8 moveSteps;
    u8 wildShow;
    u8 panelSymbols[SCRATCH_PANELS];
    // Indexed by symbol: a match on symbol 2 wins cardPrizes[2].
    u16 cardPrizes[SCRATCH_PRIZES];
    // Panels the stylus has started on. They are limited to SCRATCH_OPEN_MAX, while revealed marks
    // those scratched far enough to count.
    u8 opened[SCRATCH_PANELS];
    u8 openedCount;
    u8 nearWinFrame;
    u8 winningSymbol;
    bool nearWin;
    bool waitForLift;
    bool surfaceShown;
    bool wildRevealed;
    u8 mosaicLevel;
    u8 revealCount;
    // Panels in the order they were revealed, which is the order the match and the result sprites
    // use. Free places hold SCRATCH_NO_PANEL.
    u8 revealOrder[SCRATCH_OPEN_MAX];
    u8 revealed[SCRATCH_PANELS];
    u32 bytesReloaded;
    // One counter shared by all the steps. Main clears it between steps; inside a step, Counted
    // clears it on reaching its limit.
    u32 frames;
    TouchFrameSamples touch;
    // One byte per cell, nonzero where the brush has passed; the reveal test counts these rather
    // than the surface pixels.
    u8 mask[kMaskCells];
};

namespace {

// A missing member is reported and its load skipped, so the visit goes on with less to draw.
bool HasMember(u32 member)
{
    if (!Archive_HasMemberById(SCRATCH_CARD_ARCHIVE, member, 1)) {
        std::fprintf(stderr, "scratch cards: member %u of archive %u is missing\n", member, SCRATCH_CARD_ARCHIVE);
        return false;
    }
    return true;
}

// Both pointers are tested because either may have failed to allocate. The transfers need the
// managers from SetUpSprites, so Init registers this callback after them.
void VBlank(void *data)
{
    auto *game = static_cast<ScratchCardGame *>(data);
    if (game->palettes != nullptr) {
        PaletteData_TransferToVram(game->palettes);
    }
    if (game->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(game->bgConfig);
    }
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
}

void HideEverything()
{
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
}

void ShowLayer(u32 layer, bool on)
{
    Bg_ToggleLayer(layer, on ? 1 : 0);
}

// Gives null for a window that was not made, which lets clearing and printing skip it.
Window *WindowAt(ScratchCardGame *game, u32 n)
{
    Window *window = &game->windows[n];
    return Window_IsInUse(window) ? window : nullptr;
}

void ClearWindow(ScratchCardGame *game, u32 n)
{
    if (Window *window = WindowAt(game, n); window != nullptr) {
        Window_FillColor(window, 0);
        Window_ClearAndScheduleCopy(window);
    }
}

// Centred on x when centre is set.
void PrintMessage(ScratchCardGame *game, u32 n, u32 entry, u32 x, u32 y, u32 colours, u32 font, bool centre)
{
    Window *window = WindowAt(game, n);
    if (window == nullptr || game->messages == nullptr || game->text == nullptr || game->source == nullptr) {
        return;
    }
    // Filling first removes the previous text, in the same colour that the letters get as their
    // background.
    Window_FillColor(window, static_cast<u8>(colours & 0xFF));
    // The raw message goes into source and is expanded into text, so the caller must have set the
    // template's number or item name beforehand.
    MessageLoader_GetString(game->messages, entry, game->source);
    StringTemplate_Format(game->stringTemplate, game->text, game->source);
    if (centre) {
        const s32 width = Font_GetStringWidth(font, game->text, 0);
        // The width is halved rounding up: 41 pixels centred on 44 start at 44 - 21 = 23. A start
        // left of the window becomes 0.
        const s32 left = static_cast<s32>(x) - (width + 1) / 2;
        x = left > 0 ? static_cast<u32>(left) : 0;
    }
    TextPrinter_AddWithColors(window, font, game->text, x, y, TEXT_PRINTER_INSTANT, colours, nullptr);
    Window_ScheduleCopyToVram(window);
}

void SetNumber(ScratchCardGame *game, u32 value)
{
    StringTemplate_SetNumber(game->stringTemplate, 0, static_cast<s32>(value), 1, 0, 1);
}

void LoadLayerGraphics(ScratchCardGame *game, const LayerRow &row)
{
    if (row.tiles != 0 && HasMember(row.tiles)) {
        Graphics_LoadBgTilesFromOpenArchive(game->archive, row.tiles, game->bgConfig, row.layer, 0, 0, 0, kHeap);
    }
    if (row.map != 0 && HasMember(row.map)) {
        Graphics_LoadBgTilemapFromOpenArchive(game->archive, row.map, game->bgConfig, row.layer, 0, 0, 0, kHeap);
    }
}

void SetUpLayers(ScratchCardGame *game)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const LayerRow &row : kLayerRows) {
        Bg_InitTextLayer(game->bgConfig, row);
        // Text layers have no files, so their tiles are cleared before windows are drawn on them.
        if (row.tiles == 0 && row.map == 0) {
            Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
        }
        LoadLayerGraphics(game, row);
    }
    if (HasMember(34)) {
        Graphics_LoadPaletteFromOpenArchive(game->archive, 34, GRAPHICS_PALETTE_SUB_BG, 0, 160, kHeap);
    }
    if (HasMember(0)) {
        Graphics_LoadPaletteFromOpenArchive(game->archive, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 320, kHeap);
    }
    // These stay hidden until their step shows them; the sub screen's back layer is the one
    // visible during the fade in.
    for (u32 layer : { kLayerSurface, kLayerCard, kLayerMainText, kLayerSubText, kLayerFrame }) {
        ShowLayer(layer, false);
    }
    ShowLayer(kLayerSubBack, true);
}

void SetUpText(ScratchCardGame *game)
{
    TextPrinter_ResetSlots();
    // Without the text bank, messages stays null and PrintMessage draws nothing.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES) && SCRATCH_CARD_TEXT_BANK < Archive_GetMemberCountById(ARCHIVE_ID_MESSAGES)) {
        game->messages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, SCRATCH_CARD_TEXT_BANK, kHeap);
    }
    game->stringTemplate = StringTemplate_New(kHeap);
    game->text = String_New(kTextLength, kHeap);
    game->source = String_New(kTextLength, kHeap);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // 416 and 384 are byte offsets, 13 x 32 and 12 x 32, matching palettes 13 and 12 in the
        // window templates.
        for (u32 target : { GRAPHICS_PALETTE_MAIN_BG, GRAPHICS_PALETTE_SUB_BG }) {
            Font_LoadPaletteA(target, 416, kHeap);
            Font_LoadPaletteB(target, 384, kHeap);
        }
    }
    for (u32 n = 0; n < kWindows; n++) {
        Window_AddFromTemplate(game->bgConfig, &game->windows[n], &kWindowTemplates[n]);
        if (Window *window = WindowAt(game, n); window != nullptr) {
            Window_FillColor(window, 0);
        }
    }
}

bool HasSpriteMembers(const SpriteResourceRow &row)
{
    for (u32 member : { row.chars, row.palette, row.cells, row.anims }) {
        if (!HasMember(member)) {
            return false;
        }
    }
    return true;
}

// BG priority 2 puts a sprite under the surface (main BG0, priority 1).
Sprite *AddSprite(ScratchCardGame *game, s32 id, u16 animation, s16 x, s16 y, u32 priority, u32 bgPriority,
    u32 screen = kMainScreen)
{
    // Returns null when the sprite set or the id's characters are absent. The sprite helpers
    // accept null, so most callers need no test of their own.
    if (!game->spritesMade || SpriteResource_FindById(game->sprites.collections[SPRITE_RESOURCE_CHARS], id) == nullptr) {
        return nullptr;
    }
    SpriteSetTemplate t {};
    t.bgPriority = bgPriority;
    t.x = x;
    t.y = y;
    t.animation = animation;
    t.priority = priority;
    t.vramType = screen;
    for (u32 i = 0; i < 4; i++) {
        t.resourceIds[i] = id;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    Sprite *sprite = SpriteSet_AddSprite(&game->sprites, &t);
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, 0);
    }
    return sprite;
}

void PlaceSprite(Sprite *sprite, s32 x, s32 y)
{
    if (sprite == nullptr) {
        return;
    }
    // Sub screen sprites lie 192 pixels lower in the shared coordinate space: y 26 there is stored
    // as 218 x 4096.
    const s32 below = Sprite_GetVramType(sprite) == static_cast<s32>(kSubScreen) ? 192 : 0;
    const FixedVec3 at { x * kFx32One, (y + below) * kFx32One, 0 };
    Sprite_SetPosition(sprite, &at);
}

s32 SpriteX(const Sprite *sprite)
{
    return sprite != nullptr ? Sprite_GetPosition(sprite)->x / kFx32One : 0;
}

// Undoes PlaceSprite's sub screen shift and scaling, so a position read here can be changed and
// passed back. Null reads 0.
s32 SpriteY(const Sprite *sprite)
{
    const s32 below = sprite != nullptr && Sprite_GetVramType(sprite) == static_cast<s32>(kSubScreen) ? 192 : 0;
    return sprite != nullptr ? Sprite_GetPosition(sprite)->y / kFx32One - below : 0;
}

void LoadSpriteResources(ScratchCardGame *game, const SpriteResourceRow &row)
{
    // A set is loaded whole or not at all. AddSprite looks only for the characters, so a set with
    // some members missing must not leave them behind.
    if (!HasSpriteMembers(row)) {
        return;
    }
    SpriteSet_LoadChars(&game->sprites, SCRATCH_CARD_ARCHIVE, row.chars, 0, row.screen, row.id);
    SpriteSet_LoadPalette(&game->sprites, SCRATCH_CARD_ARCHIVE, row.palette, 0, row.paletteCount, row.screen, row.id);
    SpriteSet_LoadCellBank(&game->sprites, SCRATCH_CARD_ARCHIVE, row.cells, 0, row.id);
    SpriteSet_LoadCellAnimBank(&game->sprites, SCRATCH_CARD_ARCHIVE, row.anims, 0, row.id);
}

// Every sprite starts hidden; without their members the cards play
// undrawn.
void SetUpSprites(ScratchCardGame *game)
{
    VramTransfer_Init(32, kHeap);
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    const CharTransferTemplate chars { 5, 3000, 5120, kHeap };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_32K);
    CharTransfer_ResetAll();
    PlttTransfer_Init(14, kHeap);
    PlttTransfer_ResetAll();
    // Five of each resource kind, one per row of kSpriteResources. A new row needs these counts
    // raised.
    const SpriteSetCounts counts { { 5, 5, 5, 5, 0, 0 } };
    game->spritesMade = SpriteSet_Init(&game->sprites, &counts, 40, kHeap);
    if (!game->spritesMade) {
        return;
    }
    for (const SpriteResourceRow &row : kSpriteResources) {
        LoadSpriteResources(game, row);
    }
    for (u32 i = 0; i < SCRATCH_PRIZES; i++) {
        // The icon's animation number equals its symbol, so icon i stands beside the prize that
        // symbol i wins. The rows lie at y 26, 68, 110 and 152.
        game->prizeIcons[i] = AddSprite(game, kIconSprites, static_cast<u16>(i), kIconX,
            static_cast<s16>(26 + 42 * i), 0, 0, kSubScreen);
    }
    for (u32 panel = 0; panel < SCRATCH_PANELS; panel++) {
        game->symbolSprites[panel] = AddSprite(game, kSymbolSprites, 0, kPanelPositions[panel][0],
            kPanelPositions[panel][1], 10, 2);
    }
    for (u32 card = 0; card < SCRATCH_CARD_CHOICES; card++) {
        // The cards wait 256 pixels to the left, where SlideInCards picks them up.
        game->cards[card] = AddSprite(game, kCardSprites, static_cast<u16>(card), static_cast<s16>(kCardX[card] - 256),
            kCardY, 20 + card, 0);
    }
    game->endButton = AddSprite(game, kButtonSprites, BUTTON_NEXT, kButtonX, kButtonY, 0, 0);
    game->cover = AddSprite(game, kButtonSprites, BUTTON_COVER, kCoverPosition[0], kCoverPosition[1], 0, 0);
    game->banner = AddSprite(game, kBannerSprites, 0, kBannerPosition[0], kBannerPosition[1], 10, 0);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
}

// After the choice the cards give way to the highlights and the results.
void SwapChoiceSprites(ScratchCardGame *game)
{
    // Taken by reference so that the pointer in the game is cleared too; later code then sees null
    // rather than a removed sprite.
    for (Sprite *&card : game->cards) {
        if (card != nullptr) {
            Sprite_Remove(card);
            card = nullptr;
        }
    }
    // Entry i belongs to the i-th revealed panel, not to panel i. The highlight's position is
    // provisional until AnimateNearWin moves it.
    for (u32 i = 0; i < SCRATCH_OPEN_MAX; i++) {
        game->highlights[i] = AddSprite(game, kButtonSprites, BUTTON_HIGHLIGHT, kPanelPositions[i][0],
            kPanelPositions[i][1], 11, 0);
        game->results[i] = AddSprite(game, kSymbolSprites, 0, kResultX[i], kResultY, 0, 0);
    }
}

// The managers were started even if the set could not be made, so they are freed outside the test.
// The sprites go before the managers that serve them.
void FreeSprites(ScratchCardGame *game)
{
    if (game->spritesMade) {
        SpriteSet_Free(&game->sprites);
        game->spritesMade = false;
    }
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
    VramTransfer_Free();
}

void ShowSprite(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

void AnimateSprite(Sprite *sprite, bool on)
{
    if (sprite != nullptr) {
        Sprite_SetAutoAnimate(sprite, on ? 1 : 0);
    }
}

void SetSpritePalette(Sprite *sprite, u32 palette)
{
    if (sprite != nullptr) {
        Sprite_SetExplicitPaletteFromBase(sprite, palette);
    }
}

// Each panel's sprite shows its symbol; x offset follows the layers' slide.
void PlaceSymbols(ScratchCardGame *game, s32 offset, bool shown)
{
    for (u32 panel = 0; panel < SCRATCH_PANELS; panel++) {
        Sprite *sprite = game->symbolSprites[panel];
        if (sprite == nullptr) {
            continue;
        }
        const u8 symbol = game->panelSymbols[panel];
        // A value above SCRATCH_WILD has no picture: animation 0 is set and the sprite kept
        // hidden.
        Sprite_SetAnimation(sprite, symbol <= SCRATCH_WILD ? symbol : 0);
        PlaceSprite(sprite, kPanelPositions[panel][0] - offset, kPanelPositions[panel][1]);
        ShowSprite(sprite, shown && symbol <= SCRATCH_WILD);
    }
    // The prize icons move with the symbols: at offset 256 an icon's x of 60 becomes -196, off the
    // screen.
    for (u32 i = 0; i < SCRATCH_PRIZES; i++) {
        PlaceSprite(game->prizeIcons[i], kIconX - offset, static_cast<s32>(26 + 42 * i));
        ShowSprite(game->prizeIcons[i], shown);
    }
}

// Sends all the tiles on every call, however few pixels changed, and adds the size to the running
// total.
void SendSurface(ScratchCardGame *game)
{
    if (game->surfacePixels == nullptr) {
        return;
    }
    Bg_LoadTiles(game->bgConfig, kLayerSurface, game->surfacePixels, game->surfaceSize, 0);
    game->bytesReloaded += game->surfaceSize;
}

// The unscratched tiles stay in memory; the working copy is what the
// stylus clears. False when the copy cannot be had.
bool SetUpSurface(ScratchCardGame *game)
{
    if (HasMember(kSurfaceTiles)) {
        game->surfaceFile = Graphics_GetCharDataFromOpenArchive(game->archive, kSurfaceTiles, 0, &game->surfaceChars, kHeap);
    }
    if (HasMember(kSurfaceMap)) {
        game->mapFile = Graphics_GetScreenDataFromOpenArchive(game->archive, kSurfaceMap, 0, &game->map, kHeap);
    }
    // Missing tiles are no failure: surfacePixels stays null, the scratch code skips the erasing,
    // and the mask still decides what is revealed.
    if (game->surfaceFile == nullptr || game->surfaceChars == nullptr || game->surfaceChars->data == nullptr) {
        return true;
    }
    game->surfaceSize = game->surfaceChars->size;
    if (game->map != nullptr) {
        // The size is in bytes and an entry takes two, so 4096 bytes hold 2048 entries. Without a
        // map the count stays 0.
        game->mapEntries = game->map->size / 2;
    }
    game->surfacePixels = game->surfaceSize != 0 ? static_cast<u8 *>(Heap_AllocFromHead(kHeap, game->surfaceSize)) : nullptr;
    if (game->surfacePixels == nullptr && game->surfaceSize != 0) {
        std::fprintf(stderr, "scratch cards: no room for the surface's %u bytes; the visit ends\n", game->surfaceSize);
        return false;
    }
    std::memcpy(game->surfacePixels, game->surfaceChars->data, game->surfaceSize);
    SendSurface(game);
    return true;
}

// Moves layers of both screens together. The symbols and icons are sprites, so callers move them
// by the same amount through PlaceSymbols.
void Scroll(ScratchCardGame *game, s32 x)
{
    for (u32 layer : { kLayerFrame, kLayerSurface, kLayerCard }) {
        Bg_SetOffset(game->bgConfig, layer, BG_OP_SET_X, x);
    }
}

// Meant for one call per frame: with 30 it answers true on the thirtieth call and starts again
// from 0.
bool Counted(ScratchCardGame *game, u32 frames)
{
    if (++game->frames < frames) {
        return false;
    }
    game->frames = 0;
    return true;
}

s32 FadeIn(ScratchCardGame *game)
{
    if (game->subStep == 0) {
        ScreenWipe_Start(0, 1, 1, 0, kWipeSteps, 3, kHeap);
        game->subStep = 1;
        return 0;
    }
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    // The choice starts counting from the first card.
    game->cardIndex = 0;
    return 1;
}

// Card 3 comes in first, card 0 last, each in 8 frames.
s32 SlideInCards(ScratchCardGame *game)
{
    // Puts all four cards back at the start, because the previous round left them off to the right
    // and the chosen one at priority 0.
    if (game->subStep == 0) {
        for (u32 card = 0; card < SCRATCH_CARD_CHOICES; card++) {
            PlaceSprite(game->cards[card], kCardX[card] - 256, kCardY);
            if (game->cards[card] != nullptr) {
                Sprite_SetPriority(game->cards[card], static_cast<u16>(20 + card));
            }
            ShowSprite(game->cards[card], true);
        }
        SetNumber(game, game->cardIndex + 1u);
        PrintMessage(game, 15, ENTRY_CHOOSE, 1, 1, Colours(1, 2, 15), 1, false);
        ShowLayer(kLayerSubText, true);
        Sound_PlayEffect(SOUND_SLIDE);
        game->subStep = 1;
        return 0;
    }
    // Frames 0 to 7 move card 3, 8 to 15 card 2, and so on until 24 to 31 move card 0.
    const u32 moving = SCRATCH_CARD_CHOICES - 1 - game->frames / kCardSlideFrames;
    // Runs from 32 to 256 within each card's 8 frames, so the last of them lands the card exactly
    // on kCardX.
    const s32 moved = kCardSlideIn * static_cast<s32>(game->frames % kCardSlideFrames + 1);
    PlaceSprite(game->cards[moving], kCardX[moving] - 256 + moved, kCardY);
    if (Counted(game, kSlideInFrames)) {
        return 1;
    }
    // The counter has already advanced, so this is true at 8, 16 and 24, as the next card sets
    // off. The first card's sound was played in the setup.
    if (game->frames % kCardSlideFrames == 0) {
        Sound_PlayEffect(SOUND_SLIDE);
    }
    return 0;
}

s32 ChooseCard(ScratchCardGame *game)
{
    if (game->subStep == 0) {
        ShowLayer(kLayerMainText, true);
        game->subStep = 1;
    }
    // The main text and the cover go after 30 frames, or as soon as a card is touched; the choice
    // is open throughout.
    if (game->subStep == 1 && Counted(game, kChoiceShowFrames)) {
        ShowLayer(kLayerMainText, false);
        ShowSprite(game->cover, false);
        game->subStep = 2;
    }
    const SystemInput *input = Input_GetState();
    if (input == nullptr || input->touchHeld == 0) {
        return 0;
    }
    const s32 card = ScratchCard_FindCard(input->touchX, input->touchY);
    if (card < 0 || game->cardIndex >= SCRATCH_CARDS) {
        return 0;
    }
    ShowLayer(kLayerMainText, false);
    ShowSprite(game->cover, false);
    Sound_PlayEffect(SOUND_TOUCH);
    // The index moves on here, so PresentChosenCard has to look one place back for the pick.
    game->chosenCards[game->cardIndex++] = static_cast<u8>(card);
    ClearWindow(game, 15);
    ShowLayer(kLayerSubText, false);
    game->frames = 0;
    return 1;
}

void ScaleCard(Sprite *card, s32 scale, u8 mode)
{
    if (card != nullptr) {
        const FixedVec3 v { scale, scale, scale };
        Sprite_SetAffineScaleAndMode(card, &v, mode);
    }
}

// The chosen card steps up towards the middle while it grows to 1.5 and
// snaps back; then all four leave to the right.
s32 PresentChosenCard(ScratchCardGame *game)
{
    // ChooseCard has already counted the pick, hence the minus one. The remainder keeps the value
    // inside the card arrays.
    const u32 chosen = game->chosenCards[game->cardIndex > 0 ? game->cardIndex - 1 : 0] % SCRATCH_CARD_CHOICES;
    Sprite *card = game->cards[chosen];
    if (game->subStep == 0) {
        game->scale = kFx32One;
        game->moveSteps = 0;
        if (card != nullptr) {
            // Ahead of the other cards, whose priorities are 20 and up.
            Sprite_SetPriority(card, 0);
        }
        game->subStep = 1;
    }
    if (game->subStep == 1) {
        PlaceSprite(card, SpriteX(card) + kCardMoveX[chosen][game->moveSteps], SpriteY(card) + kCardMoveY);
        game->moveSteps++;
        // Seven steps draw the card at 4352 up to 5888; the eighth reaches 6144 and goes back to
        // 4096 before it is drawn.
        game->scale += kScaleStep;
        if (game->scale >= kScaleTop) {
            game->scale = kFx32One;
            Sound_PlayEffect(SOUND_SLIDE);
        }
        ScaleCard(card, game->scale, kAffineDouble);
        // Stopping at 8 also keeps moveSteps inside the row of kCardMoveX.
        if (game->moveSteps >= kCardMoveSteps) {
            game->subStep = 2;
            game->frames = 0;
        }
        return 0;
    }
    // All four move 16 pixels a frame for 16 frames, 256 in all.
    for (Sprite *each : game->cards) {
        PlaceSprite(each, SpriteX(each) + kSlideStep, SpriteY(each));
    }
    if (!Counted(game, kCardsOutFrames)) {
        return 0;
    }
    // Ends the scaling mode so the card comes in as a plain sprite in the next round.
    ScaleCard(card, kFx32One, kAffineNone);
    return 1;
}

// Resets what belongs to one card's scratching. The picks, the card index and the panel symbols
// are left alone.
void ClearCard(ScratchCardGame *game)
{
    std::memset(game->mask, 0, sizeof game->mask);
    std::memset(game->opened, 0, sizeof game->opened);
    std::memset(game->revealed, 0, sizeof game->revealed);
    for (u8 &panel : game->revealOrder) {
        panel = SCRATCH_NO_PANEL;
    }
    game->openedCount = 0;
    game->revealCount = 0;
    game->nearWin = false;
    game->nearWinFrame = 0;
    game->wildRevealed = false;
    game->waitForLift = false;
    game->wildShow = WILD_SHOW_WAITING;
    game->mosaicLevel = 0;
}

s32 SetUpCard(ScratchCardGame *game)
{
    switch (game->subStep) {
    case 0:
        if (game->surfacePixels != nullptr) {
            // Covers the previous card's scratches with the clean tiles, which must be sent before
            // the layer is shown.
            std::memcpy(game->surfacePixels, game->surfaceChars->data, game->surfaceSize);
            SendSurface(game);
        }
        // Scrolls away before the layers are switched on, so the new card does not flash up in
        // place.
        Scroll(game, 256);
        for (u32 layer : { kLayerFrame, kLayerSurface, kLayerCard }) {
            ShowLayer(layer, true);
        }
        // Matches the layer shown just above; a card without a match had hidden the surface.
        game->surfaceShown = true;
        ClearCard(game);
        // Symbols and prizes are drawn afresh per card, before the next sub-step puts them on the
        // sprites.
        ScratchCard_FillPanels(game->panelSymbols);
        ScratchCard_PickPrizes(game->cardPrizes);
        game->subStep = 1;
        return 0;
    case 1: {
        const u32 chosen = game->chosenCards[game->cardIndex < SCRATCH_CARDS ? game->cardIndex : 0];
        // The pick sets the colours: pick 2 gives the card layer palette 6 and the frame layer
        // palette 3. The change is made in the buffers and needs the copies below to reach the
        // screen.
        Bg_SetTilemapRectPalette(game->bgConfig, kLayerCard, 0, 0, 32, 24, static_cast<u8>(chosen + 4));
        Bg_SetTilemapRectPalette(game->bgConfig, kLayerFrame, 0, 0, 32, 24, static_cast<u8>(chosen + 1));
        Bg_CopyTilemapToVram(game->bgConfig, kLayerCard);
        Bg_CopyTilemapToVram(game->bgConfig, kLayerFrame);
        for (Sprite *highlight : game->highlights) {
            // Undoes palette 3, which the near win gave the ring on an earlier card.
            SetSpritePalette(highlight, 1);
        }
        PlaceSymbols(game, 256, true);
        Sound_PlayEffect(SOUND_SLIDE);
        game->slide = 256;
        game->subStep = 2;
        return 0;
    }
    default:
        // Goes from 256 down to 0 in 16 frames, layers and sprites by the same amount.
        game->slide = static_cast<s16>(game->slide - kSlideStep);
        Scroll(game, game->slide);
        PlaceSymbols(game, game->slide, true);
        return game->slide <= 0 ? 1 : 0;
    }
}

void ShowPrizeNames(ScratchCardGame *game)
{
    for (u32 place = 0; place < SCRATCH_PRIZES; place++) {
        // Every message uses slot 0, so each name has to be printed before the next one is set.
        StringTemplate_SetItemName(game->stringTemplate, 0, game->cardPrizes[place]);
        PrintMessage(game, 2 + place, ENTRY_PRIZE, 44, kPrizeNameY[place], Colours(1, 2, 0), 0, true);
    }
}

void WriteResult(ScratchCardGame *game, u16 item)
{
    // Nothing is written without arguments or once the index has run past the last card.
    if (game->args == nullptr || game->cardIndex >= SCRATCH_CARDS) {
        return;
    }
    game->args->prizeItems[game->cardIndex] = item;
    game->args->prizeCounts[game->cardIndex] = item != 0 ? ScratchCard_GetPrizeCount(item) : 0;
}

void Reveal(ScratchCardGame *game, u32 panel)
{
    // A panel counts once, when enough of its inner area is marked, and no more than
    // SCRATCH_OPEN_MAX panels can count.
    if (game->revealed[panel] != 0 || ScratchCard_CountRevealArea(game->mask, panel) < SCRATCH_REVEAL_CELLS
        || game->revealCount >= SCRATCH_OPEN_MAX) {
        return;
    }
    game->revealed[panel] = 1;
    Sound_PlayEffect(SOUND_REVEAL);
    game->revealOrder[game->revealCount++] = static_cast<u8>(panel);
}

// The three revealed symbols; the wilds blur until the show turns them.
void ShowResults(ScratchCardGame *game, const u8 symbols[SCRATCH_OPEN_MAX])
{
    for (u32 i = 0; i < SCRATCH_OPEN_MAX; i++) {
        Sprite *result = game->results[i];
        if (result == nullptr) {
            continue;
        }
        Sprite_SetAnimation(result, symbols[i] <= SCRATCH_WILD ? symbols[i] : 0);
        // The mosaic strength is a screen-wide register; this flag decides which sprites it
        // affects.
        Sprite_SetMosaic(result, symbols[i] == SCRATCH_WILD ? 1 : 0);
        ShowSprite(result, true);
    }
}

void SetMosaicLevel(u32 level)
{
    u16 &mosaic = DisplayRegisters.main.mosaic;
    // The high byte holds the sprites' two mosaic sizes, so level 4 becomes 0x4400. The low byte,
    // which is for the backgrounds, is kept.
    mosaic = static_cast<u16>((mosaic & 0x00FF) | (level | level << 4) << 8);
}

// After its delay the level rises to 4, the wilds turn into the winning
// symbol, and the level falls back to 0. True when it is over.
bool RunWildShow(ScratchCardGame *game)
{
    switch (game->wildShow) {
    case WILD_SHOW_WAITING:
        // Won advances the frame counter once per frame before calling this; the counter was
        // cleared when the card was decided.
        if (game->frames < kWildShowDelay) {
            return false;
        }
        Sound_PlayEffect(SOUND_WILD);
        game->wildShow = WILD_SHOW_RISING;
        // The first level is set in the same frame as the sound.
        [[fallthrough]];
    case WILD_SHOW_RISING:
        SetMosaicLevel(++game->mosaicLevel);
        // At level 4 the picture is at its coarsest, so the change of symbol happens there. It
        // takes four frames to rise and four to fall.
        if (game->mosaicLevel >= kMosaicTop) {
            for (u32 i = 0; i < SCRATCH_OPEN_MAX; i++) {
                const u32 panel = game->revealOrder[i];
                // The panel is tested before it is used as an index because unfilled places hold
                // SCRATCH_NO_PANEL.
                if (panel < SCRATCH_PANELS && game->panelSymbols[panel] == SCRATCH_WILD && game->results[i] != nullptr) {
                    Sprite_SetAnimation(game->results[i], game->winningSymbol);
                }
            }
            game->wildShow = WILD_SHOW_FALLING;
        }
        return false;
    case WILD_SHOW_FALLING:
        SetMosaicLevel(--game->mosaicLevel);
        if (game->mosaicLevel == 0) {
            for (Sprite *result : game->results) {
                if (result != nullptr) {
                    Sprite_SetMosaic(result, 0);
                }
            }
            game->wildShow = WILD_SHOW_DONE;
        }
        return false;
    default:
        return true;
    }
}

// The two revealed panels of a near win are ringed; the ring's colours
// cycle through eight palettes.
void AnimateNearWin(ScratchCardGame *game)
{
    // Counts 1 to 7 and then 0, so the palettes run through members 23 to 29, then 22.
    game->nearWinFrame = static_cast<u8>((game->nearWinFrame + 1) % kNearWinFrames);
    // The rings are placed while exactly two panels are revealed; with the third they stay put and
    // the colours go on cycling.
    if (game->revealCount == 2) {
        for (u32 i = 0; i < 2; i++) {
            const u32 panel = game->revealOrder[i];
            Sprite *highlight = game->highlights[i];
            if (panel >= SCRATCH_PANELS || highlight == nullptr) {
                continue;
            }
            SetSpritePalette(highlight, 3);
            ShowSprite(highlight, true);
            PlaceSprite(highlight, kPanelPositions[panel][0] - 36, kPanelPositions[panel][1] - 10);
        }
    }
    const u32 member = kNearWinPalettes + game->nearWinFrame;
    // Asks the archive directly instead of through HasMember, which would print a message on every
    // frame for a missing member.
    if (!game->spritesMade || !Archive_HasMemberById(SCRATCH_CARD_ARCHIVE, member, 1)) {
        return;
    }
    SpriteResourceCollection *palettes = game->sprites.collections[SPRITE_RESOURCE_PALETTE];
    SpriteResource *resource = SpriteResource_FindById(palettes, kButtonSprites);
    // The palette replaced is the button sprites' shared resource, so it must be sent to the
    // hardware again to show.
    if (resource != nullptr && SpriteResource_ReplacePalette(palettes, resource, SCRATCH_CARD_ARCHIVE, member, 0, kHeap)) {
        SpriteResource_RetransferPalette(resource);
    }
}

// True when the card is decided.
bool TestMatch(ScratchCardGame *game)
{
    u8 symbols[SCRATCH_OPEN_MAX] = {};
    for (u32 i = 0; i < game->revealCount; i++) {
        symbols[i] = game->panelSymbols[game->revealOrder[i]];
        // Once true it holds for the rest of the card, and makes Won wait for the wild show.
        game->wildRevealed = game->wildRevealed || symbols[i] == SCRATCH_WILD;
    }
    const ScratchCardMatch match = ScratchCard_CheckMatch(symbols, game->revealCount);
    // Kept once set, so the ring goes on in frames without a touch, when this function is not
    // called.
    game->nearWin = game->nearWin || match.nearWin;
    if (!match.decided) {
        return false;
    }
    Sound_StopEffect(SOUND_SCRATCH, 0);
    ShowSprite(game->cover, true);
    if (match.matched) {
        game->winningSymbol = match.winningSymbol;
        // Has to happen before cardIndex advances in Won, since the index selects the result's
        // place.
        WriteResult(game, game->cardPrizes[match.winningSymbol]);
        ShowResults(game, symbols);
        if (game->banner != nullptr) {
            Sprite_SetAnimation(game->banner, 0);
            // The banner may have played on an earlier card, and Won waits for this run of it to
            // end.
            Sprite_RestartAnimation(game->banner);
        }
        ShowSprite(game->banner, true);
        AnimateSprite(game->banner, true);
        Sound_PlayEffect(SOUND_WIN);
        game->subStep = PLAY_WON;
    } else {
        // No result is written here; the item and count keep the 0 that Init gave them.
        PrintMessage(game, 12, ENTRY_NO_MATCH, 48, 5, Colours(1, 2, 0), 0, true);
        Sound_PlayEffect(SOUND_NO_MATCH);
        game->subStep = PLAY_NO_MATCH;
    }
    // The wild show's delay, the banner's time and the pause after a loss all start counting here.
    game->frames = 0;
    return true;
}

// The samples belong to one frame, while the panel comes from the current touch. A sample outside
// the panel still marks the mask but erases nothing.
void ScratchSample(ScratchCardGame *game, u32 panel, const TpSample &sample)
{
    ScratchCard_MarkMask(game->mask, sample.x, sample.y);
    Reveal(game, panel);
    if (ScratchCard_IsInsidePanel(panel, sample.x, sample.y) && game->surfacePixels != nullptr && game->map != nullptr) {
        ScratchCard_ScratchSurface(game->surfacePixels, game->surfaceSize, game->map->entries, game->mapEntries,
            sample.x, sample.y);
        SendSurface(game);
    }
}

// The handler moves on even when no sub window could be made; Confirm then takes that as an answer
// to keep playing.
void OpenConfirm(ScratchCardGame *game)
{
    PrintMessage(game, 0, ENTRY_CONFIRM, 1, 1, Colours(1, 2, 15), 0, false);
    Sound_PlayEffect(SOUND_TOUCH);
    game->confirm = TouchSubWindow_New(kHeap);
    if (game->confirm != nullptr) {
        const TouchSubWindowTemplate t { game->bgConfig, kLayerMainText, 896, 10, 24, 8 };
        TouchSubWindow_Start(game->confirm, &t);
    }
    game->subStep = PLAY_CONFIRM;
}

// Used after an answer and again on exit. The pointer is set to null so a second call frees
// nothing.
void CloseConfirm(ScratchCardGame *game)
{
    ClearWindow(game, 0);
    if (game->confirm != nullptr) {
        TouchSubWindow_Free(game->confirm);
        game->confirm = nullptr;
    }
}

s32 Scratch(ScratchCardGame *game)
{
    const SystemInput *input = Input_GetState();
    const bool held = input != nullptr && input->touchHeld != 0;
    // Called ahead of the early returns so the samples used below are this frame's.
    TouchScreen_Update(&game->touch, 0, 0);
    // After the confirmation the stylus may still be down. Touches are ignored until it is lifted,
    // so the answer itself does not scratch.
    if (game->waitForLift) {
        game->waitForLift = held;
        return 0;
    }
    // Needs a new touch: a stroke that slides onto the button does not open the confirmation.
    if (held && input->touchNew != 0 && ScratchCard_IsOnEndButton(game->cardIndex, input->touchX, input->touchY)) {
        Sound_StopEffect(SOUND_SCRATCH, 0);
        if (game->endButton != nullptr) {
            Sprite_SetAnimation(game->endButton, game->cardIndex == SCRATCH_CARDS - 1 ? BUTTON_FINISH : BUTTON_NEXT);
        }
        AnimateSprite(game->endButton, true);
        OpenConfirm(game);
        return 0;
    }
    const s32 panel = held ? ScratchCard_FindPanel(input->touchX, input->touchY) : -1;
    if (panel < 0) {
        Sound_StopEffect(SOUND_SCRATCH, 0);
    } else {
        // The limit applies to panels not yet opened. With all places used, another panel stays
        // closed, while opened ones can be scratched further.
        if (game->opened[panel] == 0 && game->openedCount < SCRATCH_OPEN_MAX) {
            game->opened[panel] = 1;
            game->openedCount++;
        }
        if (game->opened[panel] != 0) {
            for (u32 i = 0; i < game->touch.count && i < TOUCH_FRAME_SAMPLES_MAX; i++) {
                ScratchSample(game, static_cast<u32>(panel), game->touch.samples[i]);
            }
            Sound_PlayEffect(SOUND_SCRATCH);
        }
        // Runs on each frame with the stylus on a panel and may move subStep on to the win or the
        // loss.
        TestMatch(game);
    }
    if (game->nearWin) {
        AnimateNearWin(game);
    }
    return 0;
}

s32 Confirm(ScratchCardGame *game)
{
    const u32 answer = game->confirm != nullptr ? TouchSubWindow_Process(game->confirm) : TOUCH_SUB_WINDOW_CHOSE_1;
    if (answer == TOUCH_SUB_WINDOW_NOT_YET) {
        return 0;
    }
    CloseConfirm(game);
    AnimateSprite(game->endButton, false);
    // The first answer gives the card up: the index advances and no result is written. The other
    // returns to the same card with its scratches kept.
    if (answer == TOUCH_SUB_WINDOW_CHOSE_0) {
        game->cardIndex++;
        return 1;
    }
    game->waitForLift = true;
    game->subStep = PLAY_SCRATCH;
    return 0;
}

// The card ends once the banner has played (a card without its banner
// waits as long) and any wild show is over.
s32 Won(ScratchCardGame *game)
{
    game->frames++;
    // Worked out before the return below so that the wild show advances while the banner is still
    // playing.
    const bool shown = !game->wildRevealed || RunWildShow(game);
    const bool played = game->banner != nullptr ? !Sprite_IsAnimating(game->banner) : game->frames >= kBannerFrames;
    if (!shown || !played) {
        return 0;
    }
    for (Sprite *result : game->results) {
        ShowSprite(result, false);
    }
    ShowSprite(game->banner, false);
    ShowSprite(game->cover, false);
    // Must advance before the step ends, because NextStep compares it with the number of cards.
    game->cardIndex++;
    ClearWindow(game, 10);
    return 1;
}

s32 Play(ScratchCardGame *game)
{
    switch (game->subStep) {
    case PLAY_SET_UP:
        // The last card has its own button picture, position and text in window 14; earlier cards
        // print in window 13.
        if (game->cardIndex == SCRATCH_CARDS - 1) {
            ClearWindow(game, 13);
            PrintMessage(game, 14, ENTRY_FINISH, 24, 1, Colours(1, 1, 0), 2, true);
            PlaceSprite(game->endButton, kLastButtonX, kButtonY);
            if (game->endButton != nullptr) {
                Sprite_SetAnimation(game->endButton, BUTTON_FINISH);
            }
        } else {
            ClearWindow(game, 14);
            PrintMessage(game, 13, ENTRY_NEXT, 48, 1, Colours(1, 1, 0), 2, true);
        }
        ShowSprite(game->cover, true);
        ShowSprite(game->endButton, true);
        AnimateSprite(game->endButton, false);
        // Set before the card number message, which is expanded during PrintMessage.
        SetNumber(game, game->cardIndex + 1u);
        PrintMessage(game, 10, ENTRY_CARD_NUMBER, 48, 5, Colours(1, 2, 0), 0, true);
        ShowPrizeNames(game);
        Sound_PlayEffect(SOUND_READY);
        game->subStep = PLAY_SHOW;
        return 0;
    // Comes one frame after the texts were printed and shows both text layers together.
    case PLAY_SHOW:
        ShowLayer(kLayerMainText, true);
        ShowLayer(kLayerSubText, true);
        game->frames = 0;
        game->subStep = PLAY_COVER;
        return 0;
    case PLAY_COVER:
        if (Counted(game, kCoverFrames)) {
            ShowSprite(game->cover, false);
            ClearWindow(game, 10);
            game->subStep = PLAY_SCRATCH;
        }
        return 0;
    case PLAY_SCRATCH:
        return Scratch(game);
    case PLAY_CONFIRM:
        return Confirm(game);
    case PLAY_WON:
        return Won(game);
    case PLAY_NO_MATCH:
        if (Counted(game, kNoMatchFrames)) {
            // Hiding the whole surface uncovers every panel, since the symbol sprites lie beneath
            // it.
            ShowLayer(kLayerSurface, false);
            game->surfaceShown = false;
            ShowSprite(game->cover, false);
            game->cardIndex++;
            ClearWindow(game, 10);
            game->subStep = PLAY_NO_MATCH_END;
        }
        return 0;
    default:
        // Leaves the uncovered card on screen for another 30 frames. The index was advanced
        // already.
        return Counted(game, kAfterNoMatchFrames) ? 1 : 0;
    }
}

s32 SlideOutCard(ScratchCardGame *game)
{
    if (game->subStep == 0) {
        ShowLayer(kLayerMainText, false);
        ShowLayer(kLayerSubText, false);
        ShowSprite(game->endButton, false);
        for (Sprite *highlight : game->highlights) {
            ShowSprite(highlight, false);
        }
        Sound_PlayEffect(SOUND_SLIDE);
        game->slide = 0;
        game->subStep = 1;
    }
    // Runs from -16 to -256, so the layers and symbols leave to the right. The first move falls in
    // the same frame as the setup.
    game->slide = static_cast<s16>(game->slide - kSlideStep);
    Scroll(game, game->slide);
    PlaceSymbols(game, game->slide, true);
    return game->slide <= -256 ? 1 : 0;
}

s32 FadeOut(ScratchCardGame *game)
{
    if (game->subStep == 0) {
        // Waits ten frames before the wipe starts; Main cleared the counter on entry.
        if (!Counted(game, kFadeOutDelay)) {
            return 0;
        }
        ClearWindow(game, 15);
        ScreenWipe_Start(0, 0, 0, 0, kWipeSteps, 1, kHeap);
        game->subStep = 1;
        return 0;
    }
    return ScreenWipe_IsDone() ? 1 : 0;
}

using StepHandler = s32 (*)(ScratchCardGame *game);
// Indexed by the process state, so the order must match the SCRATCH_STEP values. A state past the
// end finishes the process.
constexpr StepHandler kSteps[] = { FadeIn, SlideInCards, ChooseCard, PresentChosenCard, SetUpCard, Play,
    SlideOutCard, FadeOut };

u32 NextStep(ScratchCardGame *game, u32 step)
{
    switch (step) {
    case SCRATCH_STEP_FADE_IN:
        return SCRATCH_STEP_SLIDE_IN_CARDS;
    case SCRATCH_STEP_SLIDE_IN_CARDS:
        return SCRATCH_STEP_CHOOSE_CARD;
    case SCRATCH_STEP_CHOOSE_CARD:
        return SCRATCH_STEP_PRESENT_CARD;
    case SCRATCH_STEP_PRESENT_CARD:
        // Sliding in, choosing and presenting repeat until every card has been picked.
        if (game->cardIndex < SCRATCH_CARDS) {
            return SCRATCH_STEP_SLIDE_IN_CARDS;
        }
        // The same counter now starts over for the scratching, and the sprites are exchanged at
        // this one point between the two passes.
        game->cardIndex = 0;
        SwapChoiceSprites(game);
        return SCRATCH_STEP_SET_UP_CARD;
    case SCRATCH_STEP_SET_UP_CARD:
        return SCRATCH_STEP_PLAY;
    case SCRATCH_STEP_PLAY:
        // After the last card the visit fades out with the card still in place, without the slide.
        return game->cardIndex >= SCRATCH_CARDS ? SCRATCH_STEP_FADE_OUT : SCRATCH_STEP_SLIDE_OUT_CARD;
    case SCRATCH_STEP_SLIDE_OUT_CARD:
        return SCRATCH_STEP_SET_UP_CARD;
    default:
        return SCRATCH_STEP_ENDED;
    }
}

void SetUpPaletteBuffers(ScratchCardGame *game)
{
    game->palettes = PaletteData_New(kHeap);
    if (game->palettes == nullptr) {
        return;
    }
    for (u32 kind : { PALETTE_KIND_MAIN_BG, PALETTE_KIND_MAIN_OBJ }) {
        PaletteData_AllocBuffers(game->palettes, kind, kPaletteBufferSize, kHeap);
        if (PaletteData_GetUnfadedBuffer(game->palettes, kind) != nullptr) {
            // Takes over the colours already loaded. Without it, the VBlank transfer could replace
            // them with the buffers' own contents, so this runs after the layers and sprites.
            PaletteData_CopyFromHardware(game->palettes, kind, 0, kPaletteBufferSize);
        }
    }
}

// Frees the working copy and both files; surfaceChars and map must not be used afterwards.
void FreeSurface(ScratchCardGame *game)
{
    if (game->surfacePixels != nullptr) {
        Heap_Free(game->surfacePixels);
        game->surfacePixels = nullptr;
    }
    for (void **file : { &game->surfaceFile, &game->mapFile }) {
        if (*file != nullptr) {
            Heap_Free(*file);
            *file = nullptr;
        }
    }
}

} // namespace

// Returns 1 on failure as well. Main recognises a failed start by missing process data or the
// ended flag.
s32 ScratchCard_Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_SetCallback(nullptr, nullptr);
    HideEverything();
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, SCRATCH_CARD_HEAP_SIZE)) {
        return 1;
    }
    auto *game = static_cast<ScratchCardGame *>(Process_AllocData(process, sizeof(ScratchCardGame), kHeap));
    if (game == nullptr) {
        return 1;
    }
    std::memset(game, 0, sizeof *game);
    game->process = process;
    game->args = static_cast<ScratchCardArgs *>(Process_GetArgs(process));
    if (game->args != nullptr) {
        game->save = game->args->save;
        // Results start at 0, so a card that is lost or given up reports no prize.
        for (u32 card = 0; card < SCRATCH_CARDS; card++) {
            game->args->prizeItems[card] = 0;
            game->args->prizeCounts[card] = 0;
        }
    }
    // 0 is a real symbol, so the panels need SCRATCH_UNSET to keep the sprites hidden until a card
    // is filled.
    for (u8 &symbol : game->panelSymbols) {
        symbol = SCRATCH_UNSET;
    }
    game->bgConfig = Bg_NewConfig(kHeap);
    if (game->bgConfig == nullptr) {
        return 1;
    }
    game->archive = Archive_Exists(SCRATCH_CARD_ARCHIVE) ? Archive_Open(SCRATCH_CARD_ARCHIVE, kHeap) : nullptr;
    SetUpLayers(game);
    SetUpText(game);
    // The message windows' line blinks for the whole visit.
    game->blink = PaletteBlink_Start(nullptr, 1, kBlinkLine, kHeap);
    SetUpSprites(game);
    SetUpPaletteBuffers(game);
    if (!SetUpSurface(game)) {
        game->ended = true;
        return 1;
    }
    Display_EnableBothScreens();
    // The cards are scratched on the touch screen.
    Display_SetTopEngine(0);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(1);
    // Registered after the setup, so the callback finds the palettes, layers and transfer queues
    // ready.
    VBlank_SetCallback(VBlank, game);
    Sound_SetSceneAndPlayBgm(kSoundScene, 0, 0);
    return 1;
}

s32 ScratchCard_Main(Process *process, u32 *state)
{
    auto *game = static_cast<ScratchCardGame *>(Process_GetData(process));
    if (game == nullptr || game->ended || *state >= std::size(kSteps)) {
        return 1;
    }
    // The handler runs first and the state changes afterwards, so a new step's first call comes in
    // the next frame.
    if (kSteps[*state](game) != 0) {
        *state = NextStep(game, *state);
        game->subStep = 0;
        game->frames = 0;
    }
    // Tested again after the change so that the step to SCRATCH_STEP_ENDED finishes in this same
    // frame.
    if (*state >= std::size(kSteps)) {
        return 1;
    }
    if (game->spritesMade) {
        SpriteList_Update(game->sprites.spriteList);
    }
    return 0;
}

s32 ScratchCard_Exit(Process *process, u32 *)
{
    TouchScreen_StopSampling();
    if (auto *game = static_cast<ScratchCardGame *>(Process_GetData(process)); game != nullptr) {
        CloseConfirm(game);
        // The visit can end during a wild show, and the register would keep its level.
        SetMosaicLevel(0);
        FreeSprites(game);
        if (game->palettes != nullptr) {
            PaletteData_Free(game->palettes);
            game->palettes = nullptr;
        }
        if (game->blink != nullptr) {
            PaletteBlink_Free(game->blink);
            game->blink = nullptr;
        }
        for (String *s : { game->text, game->source }) {
            if (s != nullptr) {
                String_Free(s);
            }
        }
        if (game->stringTemplate != nullptr) {
            StringTemplate_Free(game->stringTemplate);
        }
        if (game->messages != nullptr) {
            MessageLoader_Free(game->messages);
        }
        FreeSurface(game);
        for (Window &window : game->windows) {
            if (Window_IsInUse(&window)) {
                Window_Remove(&window);
            }
        }
        // The screens go dark before the tilemap buffers behind them are freed.
        HideEverything();
        Display_SetTopEngine(1);
        if (game->bgConfig != nullptr) {
            // The tilemap buffers are reached through the config, so they go before it.
            for (const LayerRow &row : kLayerRows) {
                Bg_FreeTilemapBuffer(game->bgConfig, row.layer);
            }
            Heap_Free(game->bgConfig);
        }
        if (game->archive != nullptr) {
            Archive_Close(game->archive);
        }
    }
    VBlank_SetCallback(nullptr, nullptr);
    Process_FreeData(process);
    // Comes last because the game data and nearly everything it points to were allocated from this
    // heap.
    Heap_Destroy(kHeap);
    return 1;
}

const ProcessTemplate ScratchCard_ProcessTemplate { ScratchCard_Init, ScratchCard_Main, ScratchCard_Exit, -1 };

// Points into the live game: the contents change with each new card and are gone once the process
// data is freed.
const u8 *ScratchCard_GetPanelSymbols(const ScratchCardGame *game)
{
    return game->panelSymbols;
}

const u16 *ScratchCard_GetCardPrizes(const ScratchCardGame *game)
{
    return game->cardPrizes;
}

// During the choice this is the number of cards picked; afterwards it is the card in play.
u32 ScratchCard_GetCardIndex(const ScratchCardGame *game)
{
    return game->cardIndex;
}

u32 ScratchCard_GetRevealCount(const ScratchCardGame *game)
{
    return game->revealCount;
}

u32 ScratchCard_GetOpenedCount(const ScratchCardGame *game)
{
    return game->openedCount;
}

// The second test covers a confirmation without a sub window. PLAY_CONFIRM is 4, a value the other
// steps' subStep does not reach.
bool ScratchCard_IsConfirming(const ScratchCardGame *game)
{
    return game->confirm != nullptr || game->subStep == PLAY_CONFIRM;
}

bool ScratchCard_IsSurfaceShown(const ScratchCardGame *game)
{
    return game->surfaceShown;
}

// Total bytes of surface tiles sent since the visit began, counting the first load.
u32 ScratchCard_GetBytesReloaded(const ScratchCardGame *game)
{
    return game->bytesReloaded;
}

// Replaces the current card's symbols and redraws them in place at once. The next reveal test
// reads the new values, and SetUpCard overwrites them for the following card.
void ScratchCard_SetPanelSymbols(ScratchCardGame *game, const u8 symbols[SCRATCH_PANELS])
{
    std::memcpy(game->panelSymbols, symbols, SCRATCH_PANELS);
    PlaceSymbols(game, 0, true);
}

// The result may be null even for a valid n: the cards are gone after the choice, and the
// highlights and results do not exist before it.
const Sprite *ScratchCard_GetSprite(const ScratchCardGame *game, u32 which, u32 n)
{
    switch (which) {
    case SCRATCH_SPRITE_PRIZE_ICON:
        return n < SCRATCH_PRIZES ? game->prizeIcons[n] : nullptr;
    case SCRATCH_SPRITE_PANEL_SYMBOL:
        return n < SCRATCH_PANELS ? game->symbolSprites[n] : nullptr;
    case SCRATCH_SPRITE_CARD:
        return n < SCRATCH_CARD_CHOICES ? game->cards[n] : nullptr;
    case SCRATCH_SPRITE_END_BUTTON:
        return game->endButton;
    case SCRATCH_SPRITE_COVER:
        return game->cover;
    case SCRATCH_SPRITE_BANNER:
        return game->banner;
    case SCRATCH_SPRITE_HIGHLIGHT:
        return n < SCRATCH_OPEN_MAX ? game->highlights[n] : nullptr;
    case SCRATCH_SPRITE_RESULT:
        return n < SCRATCH_OPEN_MAX ? game->results[n] : nullptr;
    default:
        return nullptr;
    }
}
