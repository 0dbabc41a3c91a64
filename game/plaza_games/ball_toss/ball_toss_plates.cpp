// The upper screen's text layers: the message window and the name plates.
#include "game/plaza_games/ball_toss/ball_toss_screens.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

// Puts a message window and up to three name plates on two background layers of the main screen.
// BallToss_NewPlates loads and draws everything while both layers are hidden, BallToss_ShowPlates
// reveals them, and BallToss_EndPlates takes the plates and the message frame away again. The
// message window lives as long as the object, but each name window exists only while its plate is
// drawn. If text, art or a window cannot be had, that piece is left out and the rest still works.
constexpr u32 LAYER_MESSAGE = 1;
constexpr u32 LAYER_PLATES = 2;
constexpr u32 kMessageArchive = 26;
constexpr u32 kMessageBank = 407;
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 4;
constexpr u8 kFontPalette = 5;
constexpr u16 kMessageTile = 10;
constexpr u32 kPlateTiles = 18;
constexpr u32 kPlatePalette = 19;
// 128 bytes are four palettes of 32 bytes, numbers 0-3, one per player index. The frame and font
// palettes at 4 and 5 therefore stay untouched.
constexpr u32 kPlatePaletteSize = 128;
constexpr u32 kTilemapSize = 0x800;
// Name windows start well above the message window, whose 28 x 4 tiles take 10-121.
constexpr u16 kPlateFirstTile = 256;
constexpr u32 kPlateWidth = 8;
constexpr u32 kFont = 0;
constexpr u32 kTextLength = 64;
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kNameColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kVipColours = 5u << 16 | 6u << 8 | 15u;

} // namespace

struct BallTossPlates {
    BgConfig *bg;
    Window message;
    u32 heapId;
    u32 drawn;
};

namespace {

// Returns false with the text untouched if the archive or its bank cannot be opened. The bank is
// needed only for the copy and is freed before returning.
bool LoadText(u32 message, String *text, u32 heapId)
{
    if (!Archive_Exists(kMessageArchive)) {
        return false;
    }
    MessageLoader *bank = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, kMessageArchive, kMessageBank, heapId);
    if (bank == nullptr) {
        return false;
    }
    MessageLoader_GetString(bank, message, text);
    MessageLoader_Free(bank);
    return true;
}

void OpenMessageWindow(BallTossPlates *p)
{
    WindowFrame_LoadGraphics(p->bg, LAYER_MESSAGE, kFrameTile, kFramePalette, 0, p->heapId);
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kFontPalette * 32, p->heapId);
    Window_Add(p->bg, &p->message, LAYER_MESSAGE, 2, 19, 28, 4, kFontPalette, kMessageTile);
    // The object stays usable without this window; every later use of it asks Window_IsInUse
    // first.
    if (!Window_IsInUse(&p->message)) {
        return;
    }
    // The fill colour equals the low byte of the text colours, 15, so the text's own background
    // blends into the window.
    Window_FillColor(&p->message, 15);
    String *text = String_New(kTextLength * 2, p->heapId);
    if (text != nullptr && LoadText(0, text, p->heapId)) {
        TextPrinter_AddWithColors(&p->message, kFont, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kMessageColours,
            nullptr);
    }
    // The string is released here whether or not the text could be loaded; only its allocation
    // decides.
    if (text != nullptr) {
        String_Free(text);
    }
    Window_PutAndCopy(&p->message);
}

// One other player's plate: its art in the player's palette, the name
// centred in the 8 x 2-tile window over it.
void DrawPlate(BallTossPlates *p, u32 index, BallTossPoint at, const BallTossPlayerLabel &player)
{
    // Catches the (0, 0) of a pair without a plate, and keeps the at - 1 below from wrapping when
    // cast to u8.
    if (at.x < 1 || at.y < 1) {
        return;
    }
    // The art reaches one tile beyond the name window on each side: a window at (12, 2) lies in a
    // 10 x 4 rectangle from (11, 1). Only the palette of those tiles changes, to the number of the
    // player index.
    Bg_SetTilemapRectPalette(p->bg, LAYER_PLATES, static_cast<u8>(at.x - 1), static_cast<u8>(at.y - 1), 10, 4,
        static_cast<u8>(index));
    Window window;
    Window_Init(&window);
    // Each window needs 8 * 2 = 16 tiles of its own, so the three plates start at tiles 256, 272
    // and 288.
    Window_Add(p->bg, &window, LAYER_PLATES, static_cast<u8>(at.x), static_cast<u8>(at.y), kPlateWidth, 2, kFontPalette,
        static_cast<u16>(kPlateFirstTile + 16 * p->drawn));
    if (!Window_IsInUse(&window)) {
        return;
    }
    Window_FillColor(&window, 15);
    String *name = String_New(kTextLength, p->heapId);
    if (name != nullptr && player.profile != nullptr) {
        TrainerInfo_CopyNameToString(player.profile, name);
        // Centres by pixels: a name 40 wide on the 64 pixel plate starts at (64 - 40) / 2 = 12.
        const s32 width = static_cast<s32>(Font_GetMaxLineWidth(kFont, name, 0));
        // A name wider than the plate starts at its left edge.
        const s32 left = width < static_cast<s32>(kPlateWidth * 8) ? (static_cast<s32>(kPlateWidth * 8) - width) / 2 : 0;
        TextPrinter_AddWithColors(&window, kFont, name, static_cast<u32>(left), 0, TEXT_PRINTER_INSTANT_NO_COPY,
            player.vip != 0 ? kVipColours : kNameColours, nullptr);
    }
    if (name != nullptr) {
        String_Free(name);
    }
    Window_PutAndCopy(&window);
    Window_Remove(&window);
    // Counted only after the window was drawn, so a window that fails leaves no gap in the tile
    // numbers.
    p->drawn++;
}

// Checks all the members before loading the first, so the layer is never left with half its art.
// The tilemap depends on the player count: members 20, 21 and 22 serve 2, 3 and 4 players.
void OpenPlates(BallTossPlates *p, u32 own, u32 count, const BallTossPlayerLabel *players)
{
    if (count < 2 || count > 4 || !BallToss_HasMember(kPlateTiles, 32)
        || !BallToss_HasMember(kPlatePalette, kPlatePaletteSize) || !BallToss_HasMember(kPlateTiles + count, 16)) {
        return;
    }
    Graphics_LoadBgTiles(BALL_TOSS_SCENE_ARCHIVE, kPlateTiles, p->bg, LAYER_PLATES, 0, 0, 0, p->heapId);
    Graphics_LoadBgTilemap(BALL_TOSS_SCENE_ARCHIVE, kPlateTiles + count, p->bg, LAYER_PLATES, 0, kTilemapSize, 0,
        p->heapId);
    Graphics_LoadPalette(BALL_TOSS_SCENE_ARCHIVE, kPlatePalette, GRAPHICS_PALETTE_MAIN_BG, 0, kPlatePaletteSize,
        p->heapId);
    for (u32 index = 0; index < count; index++) {
        if (index == own) {
            continue;
        }
        // Without labels a plate is still drawn, only with no name on it.
        DrawPlate(p, index, BallToss_PlateTiles(own, count, index), players != nullptr ? players[index]
                                                                                 : BallTossPlayerLabel {});
    }
    Bg_ScheduleTilemapCopy(p->bg, LAYER_PLATES);
}

} // namespace

// Returns null without a background, for an own index outside the count, or when memory runs out.
// A count above 4 still yields an object, with the message but no plates. The caller releases the
// result with BallToss_FreePlates.
BallTossPlates *BallToss_NewPlates(BgConfig *bg, u32 own, u32 count, const BallTossPlayerLabel *players, u32 heapId)
{
    if (bg == nullptr || own >= count) {
        return nullptr;
    }
    auto *p = static_cast<BallTossPlates *>(Heap_AllocFromHead(heapId, sizeof(BallTossPlates)));
    if (p == nullptr) {
        return nullptr;
    }
    std::memset(p, 0, sizeof *p);
    p->bg = bg;
    p->heapId = heapId;
    Window_Init(&p->message);
    OpenMessageWindow(p);
    OpenPlates(p, own, count, players);
    // Both wait for the start's countdown.
    Display_ShowMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 0);
    return p;
}

// The message window must be removed before the memory that holds it is freed. The name windows
// are already gone by then.
void BallToss_FreePlates(BallTossPlates *plates)
{
    if (plates == nullptr) {
        return;
    }
    if (Window_IsInUse(&plates->message)) {
        Window_Remove(&plates->message);
    }
    Heap_Free(plates);
}

// The frame around the message is drawn only now, just before the layers turn visible.
void BallToss_ShowPlates(BallTossPlates *plates)
{
    if (plates == nullptr) {
        return;
    }
    if (Window_IsInUse(&plates->message)) {
        WindowFrame_DrawStandard(&plates->message, 0, kFrameTile, kFramePalette);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 1);
}

void BallToss_EndPlates(BallTossPlates *plates)
{
    if (plates == nullptr) {
        return;
    }
    if (Window_IsInUse(&plates->message)) {
        WindowFrame_ClearStandard(&plates->message, 0);
    }
    // Only the plates' layer is switched off; BG1 stays on.
    Display_ShowMainLayers(DISPLAY_LAYER_BG2, 0);
}

u32 BallToss_CountPlates(const BallTossPlates *plates)
{
    return plates != nullptr ? plates->drawn : 0;
}
