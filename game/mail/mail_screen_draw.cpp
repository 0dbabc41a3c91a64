/*
 * Puts the mail on the layers and takes it off again. MailScreenDraw_Setup has to be called until
 * it returns 1; its parts run in a fixed order, because the graphics and windows need the layers
 * and the icons' palettes are added to buffers made earlier. The palettes are gathered in those
 * buffers and blacked out there; fades and blink then work on the buffers, which
 * MailScreenDraw_VBlank sends to the hardware. The message box and the yes/no menu use layer 0, in
 * front of the texts, and come and go while the screen runs.
 */
#include "game/mail/mail_screen.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/link/comm_field.h"
#include "game/mail/mail_args.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"

#include <initializer_list>

namespace {

constexpr u32 kArchive = MAIL_SCREEN_ARCHIVE;
constexpr u32 kMessageLayer = 0;
constexpr u32 kTextLayer = 1;
constexpr u32 kOverlayLayer = 2;
constexpr u32 kPaperLayer = 3;
constexpr u32 kSubLayer = 4;
constexpr u32 kOverlayMember = 36;
// The standard frame has tiles 1-9 of layer 0 to itself, as the message frame starts at 10.
constexpr u16 kStandardFrameTile = 1;
constexpr u8 kStandardFramePalette = 5;
constexpr u16 kMessageFrameTile = 10;
constexpr u8 kMessageFramePalette = 6;
// The low byte equals the value its window is filled with before printing: 0 for the lines, 15 for
// the message box.
constexpr u32 kLineColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
// 112 colours are palettes 0-6: three of the design, two for fonts and the frame palettes 5 and 6.
// The 48 sprite colours are three palettes for the icons.
constexpr u32 kMainBgBytes = 112 * 2;
constexpr u32 kMainObjBytes = 48 * 2;
constexpr u16 kWhite = 0x7FFF;

enum WindowId : u32 { WINDOW_LINE0, WINDOW_LINE1, WINDOW_LINE2, WINDOW_RIGHT, WINDOW_LEFT, WINDOW_MESSAGE };

constexpr WindowTemplate kWindows[MAIL_SCREEN_WINDOWS] = {
    { kTextLayer, 3, 3, 26, 4, 1, 919 },
    { kTextLayer, 3, 8, 26, 4, 1, 815 },
    { kTextLayer, 3, 13, 26, 4, 1, 711 },
    { kTextLayer, 21, 20, 8, 2, 1, 695 },
    { kTextLayer, 3, 20, 8, 2, 1, 679 },
    { kMessageLayer, 2, 19, 27, 4, 4, 663 },
};
// Its 24 tiles, 555-578, end below the message box's first tile 663, so both can be open together.
constexpr WindowTemplate kYesNoWindow { kMessageLayer, 25, 13, 6, 4, 3, 555 };

const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// screenBase counts blocks of 2 KB and charBase blocks of 16 KB. Tilemaps 0-3 fill the first 8 KB,
// layer 0's tiles start at 0x4000 and the shared ones at 0xC000, which leaves layer 0 room for
// 1,024 tiles.
struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Layers 1-3 share one tile area, layer 0 has its own; the tilemaps lie
// below both, clear of the text windows' tiles (up to tile 1,022).
constexpr LayerPlace kLayers[] = {
    { kMessageLayer, 0, 1, 0 },
    { kTextLayer, 1, 3, 1 },
    { kOverlayLayer, 2, 3, 2 },
    { kPaperLayer, 3, 3, 3 },
    { kSubLayer, 31, 0, 0 },
};

// Asked before a member is loaded, so that a missing archive, a number out of range or a member
// under 4 bytes is skipped.
bool Readable(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 4;
}

// 0x10 is the type byte that opens LZ77 data on this platform. Ask Readable first, since the
// member is read here without a check.
int Compressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

bool IsCompose(const MailScreen *screen)
{
    return screen->baseHandler == MAIL_HANDLER_COMPOSE;
}

// Leaves bgConfig null when it cannot be made, which MailScreenDraw_Setup takes as the end of
// setup.
void SetUpLayers(MailScreen *screen)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    screen->bgConfig = Bg_NewConfig(screen->heapId);
    if (screen->bgConfig == nullptr) {
        return;
    }
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        // 32 x 32 map entries of 2 bytes.
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(screen->bgConfig, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(screen->bgConfig, place.layer);
    }
    // 32 bytes are one 16-colour tile. Layers 2 and 3 are left out because they share layer 1's
    // tiles.
    for (u32 layer : { kMessageLayer, kTextLayer, kSubLayer }) {
        Bg_ClearTilesRange(layer, 32, 0, screen->heapId);
    }
}

void LoadGraphics(MailScreen *screen)
{
    BgConfig *config = screen->bgConfig;
    // A design out of range is drawn as design 0. Design d takes its palette from member d, its
    // tiles from d + 12 and its paper map from d + 24: design 5 uses 5, 17 and 29.
    const u32 design = screen->args->design < MAIL_DESIGN_COUNT ? screen->args->design : 0;
    const u32 heap = screen->heapId;
    if (Readable(design + 12)) {
        // Loading through the text layer also serves the overlay and the paper, which share its
        // tile area.
        Graphics_LoadBgTiles(kArchive, design + 12, config, kTextLayer, 0, 0, Compressed(design + 12), heap);
        Graphics_LoadBgTiles(kArchive, design + 12, config, kSubLayer, 0, 0, Compressed(design + 12), heap);
    }
    if (Readable(design)) {
        // 48 colours fill palettes 0-2 and leave the ones from 3 on to the fonts and frames below.
        Graphics_LoadPalette(kArchive, design, GRAPHICS_PALETTE_MAIN_BG, 0, 48 * 2, heap);
        Graphics_LoadPalette(kArchive, design, GRAPHICS_PALETTE_SUB_BG, 0, 0, heap);
    }
    if (Readable(design + 24)) {
        Graphics_LoadBgTilemap(kArchive, design + 24, config, kPaperLayer, 0, 32 * 24 * 2, Compressed(design + 24),
            heap);
    }
    if (IsCompose(screen) && Readable(kOverlayMember)) {
        Graphics_LoadBgTilemap(kArchive, kOverlayMember, config, kOverlayLayer, 0, 32 * 24 * 2,
            Compressed(kOverlayMember), heap);
    }
    // Covers the whole sub map with tile 1 of the design, in palette 2.
    Bg_FillTilemapRect(config, kSubLayer, 1, 0, 0, 32, 32, 2);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Palette 3 is for the yes/no window and palette 4 for the message box, as their templates
        // say.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 3 * 32, heap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 4 * 32, heap);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadGraphics(config, kMessageLayer, kStandardFrameTile, kStandardFramePalette, 0, heap);
        WindowFrame_LoadMessageBoxGraphics(config, kMessageLayer, kMessageFrameTile, kMessageFramePalette,
            static_cast<u8>(screen->frameStyle), heap);
    }
    // The palettes go through buffers that the fades and the blink work on.
    screen->palettes = PaletteData_New(heap);
    if (screen->palettes == nullptr) {
        return;
    }
    PaletteData_AllocBuffers(screen->palettes, PALETTE_KIND_MAIN_BG, kMainBgBytes, heap);
    PaletteData_AllocBuffers(screen->palettes, PALETTE_KIND_MAIN_OBJ, kMainObjBytes, heap);
    // The copy has to follow the hardware loads above, or the buffers would lack those colours and
    // the transfer below would overwrite them.
    PaletteData_CopyFromHardware(screen->palettes, PALETTE_KIND_MAIN_BG, 0, kMainBgBytes);
    PaletteData_CopyFromHardware(screen->palettes, PALETTE_KIND_MAIN_OBJ, 0, kMainObjBytes);
    // These colours go into the buffer, so they must be there before the blend to black to fade in
    // with the rest.
    if (IsCompose(screen) && Readable(design)) {
        PaletteData_LoadPartFromArchive(screen->palettes, kArchive, design, heap, PALETTE_KIND_MAIN_BG, 32, 16, 48);
    }
    PaletteData_BlendPalettes(screen->palettes, PALETTE_KIND_MAIN_BG, 0xFFFF, PALETTE_FRACTION_MAX, 0);
    PaletteData_BlendPalettes(screen->palettes, PALETTE_KIND_MAIN_OBJ, 0xFFFF, PALETTE_FRACTION_MAX, 0);
    // Sends the black palettes out now, before Main raises the brightness.
    PaletteData_SetTransferAll(screen->palettes, 1);
    PaletteData_TransferToVram(screen->palettes);
}

void PrintCentred(MailScreen *screen, Window *window, u32 entry)
{
    String *text = screen->texts != nullptr ? MessageLoader_GetNewString(screen->texts, entry) : nullptr;
    if (text == nullptr) {
        return;
    }
    const s32 width = Font_GetStringWidth(0, text, 0);
    // A button window is 8 tiles or 64 pixels wide: a text of 40 pixels starts at (64 - 40) / 2 =
    // 12. A wider one starts at 0, since a negative offset would wrap in the unsigned x.
    const u32 x = width < 64 ? static_cast<u32>(64 - width) / 2 : 0;
    TextPrinter_AddWithColors(window, 0, text, x, 2, TEXT_PRINTER_INSTANT_NO_COPY, kLineColours, nullptr);
    // The instant printer has finished with the string by now. The pixels reach VRAM later,
    // through Window_LoadPixels in AddWindowsAndTexts.
    String_Free(text);
}

void AddWindowsAndTexts(MailScreen *screen)
{
    BgConfig *config = screen->bgConfig;
    for (u32 n = 0; n < MAIL_SCREEN_WINDOWS; ++n) {
        Window *window = &screen->windows[n];
        Window_AddFromTemplate(config, window, &kWindows[n]);
        Window_FillColor(window, 0);
        // The message window is kept out of the tilemap so that no empty box shows.
        if (n != WINDOW_MESSAGE) {
            Window_WriteTilemap(window);
        }
    }
    if (IsCompose(screen)) {
        screen->texts = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, MAIL_SCREEN_BANK, screen->heapId);
    }
    // Sentence n goes into window n, so the line windows must stay first in kWindows.
    for (u32 n = 0; n < MAIL_SENTENCE_COUNT; ++n) {
        // A line from a save or a peer that is no sentence prints nothing.
        String *text = Sentence_NewString(&screen->args->sentences[n], screen->heapId);
        if (text != nullptr) {
            TextPrinter_AddWithColors(&screen->windows[n], 1, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLineColours,
                nullptr);
            String_Free(text);
        }
    }
    if (IsCompose(screen)) {
        PrintCentred(screen, &screen->windows[WINDOW_RIGHT], 0);
        PrintCentred(screen, &screen->windows[WINDOW_LEFT], 1);
    } else if (screen->args->authorName != nullptr) {
        // Read mode has no buttons, so the name takes the right button's window.
        TextPrinter_AddWithColors(&screen->windows[WINDOW_RIGHT], 1, screen->args->authorName, 0, 2,
            TEXT_PRINTER_INSTANT_NO_COPY, kLineColours, nullptr);
    }
    for (u32 n = 0; n < WINDOW_MESSAGE; ++n) {
        Window_LoadPixels(&screen->windows[n]);
    }
    for (const LayerPlace &place : kLayers) {
        Bg_CopyTilemapToVram(config, place.layer);
    }
}

// The printer goes before the string it may still be reading. Both may be absent, so callers need
// not check.
void FreeMessage(MailScreen *screen)
{
    if (screen->printerId != 0xFF && TextPrinter_IsActive(screen->printerId) != 0) {
        TextPrinter_Remove(screen->printerId);
    }
    screen->printerId = 0xFF;
    if (screen->message != nullptr) {
        String_Free(screen->message);
        screen->message = nullptr;
    }
}

} // namespace

// setupStep moves on with each call. A missing layer config also returns 1, so Main goes on
// instead of waiting; the parts not set up are then passed over by null and in-use checks.
u32 MailScreenDraw_Setup(MailScreen *screen)
{
    switch (screen->setupStep++) {
    case 0:
        SetUpLayers(screen);
        return screen->bgConfig == nullptr ? 1 : 0;
    case 1:
        LoadGraphics(screen);
        return 0;
    case 2:
        AddWindowsAndTexts(screen);
        return 0;
    default:
        CommIcon_ShowIfConnected();
        if (!IsCompose(screen)) {
            MailScreenIcons_Create(screen);
            // The icons' palettes join the fade from black.
            if (screen->palettes != nullptr && screen->iconManager != nullptr) {
                // LoadGraphics copied the sprite palettes before the icons had loaded theirs, so
                // they are read again.
                PaletteData_CopyFromHardware(screen->palettes, PALETTE_KIND_MAIN_OBJ, 0, kMainObjBytes);
                PaletteData_BlendPalettes(screen->palettes, PALETTE_KIND_MAIN_OBJ, 0xFFFF, PALETTE_FRACTION_MAX, 0);
            }
        }
        // The layers are switched on last, once their contents are in place.
        Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
            | DISPLAY_LAYER_OBJ);
        Display_SetSubLayers(DISPLAY_LAYER_BG0);
        // Layer 2 over the paper: weights 28 and 4 as written.
        GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG3, 28, 4);
        return 1;
    }
}

// The menu, message and windows go while the layer config they were made on still exists; the
// config itself goes last.
void MailScreenDraw_Teardown(MailScreen *screen)
{
    MailScreenIcons_Free(screen);
    if (screen->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(screen->yesNo, screen->heapId);
        screen->yesNo = nullptr;
    }
    FreeMessage(screen);
    if (screen->texts != nullptr) {
        MessageLoader_Free(screen->texts);
        screen->texts = nullptr;
    }
    for (Window &window : screen->windows) {
        // Init has marked the windows as unused, so those that setup did not reach are skipped.
        if (Window_IsInUse(&window)) {
            Window_ClearAndCopyToVram(&window);
            Window_Remove(&window);
        }
    }
    if (screen->palettes != nullptr) {
        PaletteData_FreeBuffers(screen->palettes, PALETTE_KIND_MAIN_BG);
        PaletteData_FreeBuffers(screen->palettes, PALETTE_KIND_MAIN_OBJ);
        PaletteData_Free(screen->palettes);
        screen->palettes = nullptr;
    }
    // Takes both layers out of the blend, so the mix of overlay and paper does not outlast the
    // screen.
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, 0, 0, 31, 0);
    if (screen->bgConfig != nullptr) {
        for (const LayerPlace &place : kLayers) {
            Bg_FreeTilemapBuffer(screen->bgConfig, place.layer);
        }
        Heap_Free(screen->bgConfig);
        screen->bgConfig = nullptr;
    }
}

// With atSpeed the text comes at the speed from the options, over several frames, so the string
// has to stay in screen->message; otherwise it appears at once.
void MailScreenDraw_ShowMessage(MailScreen *screen, u32 entry, bool atSpeed)
{
    Window *box = &screen->windows[WINDOW_MESSAGE];
    if (!Window_IsInUse(box)) {
        return;
    }
    // The frame draws its arrow from the frame archive: without it the box
    // has no frame.
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawMessageBox(box, 0, kMessageFrameTile, kMessageFramePalette);
    }
    Window_FillColor(box, 15);
    FreeMessage(screen);
    screen->message = screen->texts != nullptr ? MessageLoader_GetNewString(screen->texts, entry) : nullptr;
    if (screen->message != nullptr) {
        const u32 speed = atSpeed ? screen->textSpeed : TEXT_PRINTER_INSTANT;
        screen->printerId = TextPrinter_AddWithColors(box, 1, screen->message, 0, 0, speed, kMessageColours, nullptr);
    } else {
        screen->printerId = 0xFF;
    }
    // The copy is queued, and MailScreenDraw_VBlank carries it out through Bg_RunScheduledUpdates.
    Window_ScheduleCopyToVram(box);
}

// FreeMessage comes first, so that an unfinished printer cannot draw into the cleared box.
void MailScreenDraw_ClearMessage(MailScreen *screen)
{
    FreeMessage(screen);
    Window *box = &screen->windows[WINDOW_MESSAGE];
    if (Window_IsInUse(box)) {
        WindowFrame_ClearMessageBox(box, 0);
        Window_ClearAndCopyToVram(box);
    }
}

// Needs the standard frame tiles from LoadGraphics. Without a layer config yesNo stays null, which
// AskQuit takes as a no.
void MailScreenDraw_OpenYesNo(MailScreen *screen)
{
    if (screen->bgConfig != nullptr) {
        screen->yesNo = ChoiceMenu_NewYesNo(screen->bgConfig, &kYesNoWindow, kStandardFrameTile, kStandardFramePalette,
            screen->heapId);
    }
}

void MailScreenDraw_SetElementColour(MailScreen *screen, u32 element, u32 fraction)
{
    if (screen->palettes != nullptr && element < 5) {
        PaletteData_Blend(screen->palettes, PALETTE_KIND_MAIN_BG, MAIL_BLINK_FIRST_COLOUR + element, 1, fraction, kWhite);
    }
}

// Runs in the vertical blank, when palettes, sprites and tilemaps can change without disturbing
// the picture being drawn.
void MailScreenDraw_VBlank(MailScreen *screen)
{
    MailScreenIcons_Transfer(screen);
    if (screen->palettes != nullptr) {
        PaletteData_TransferToVram(screen->palettes);
    }
    if (screen->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(screen->bgConfig);
    }
}
