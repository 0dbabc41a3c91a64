/*
 * Draws the gathering room on the main screen from the state kept in a ClubRoomWork: text windows,
 * voice icons, the players' characters and the cycling backdrop palette. ClubRoomDisplay_Create
 * builds it all and stores it in work->display, the other calls redraw a part of it, and
 * ClubRoomDisplay_Free takes it down. Text goes through one shared template and two shared
 * strings, so slots must be filled right before the entry that uses them is printed. Tilemap
 * copies and palette rows are only queued during the frame; ClubRoomDisplay_VBlank carries them
 * out. Missing archive members leave null pointers, and the parts that need them are skipped.
 */
#include "game/online_club/club_gather_display.h"
#include "game/online_club/club_gather_app.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "vram_transfer/vram_transfer_manager.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"

#include <cstring>

namespace {

constexpr u32 kArchive = 92;
constexpr u32 kBank = 674;
constexpr u32 kTitleBank = 651;
// Capacity of both the raw and the formatted string, so an entry has to fit after its names and
// numbers are filled in.
constexpr u32 kStringChars = 256;

// Archive 92's members.
constexpr u32 kIconTiles = 12;
constexpr u32 kIconPalette = 13;
constexpr u32 kIconLayout = 14;
constexpr u32 kCyclePalette = 44;
constexpr u32 kBackdropTiles = 45;
constexpr u32 kBackdropTilemap = 46;

// The layer table gives these three priorities 2, 1 and 0. The lowest priority is drawn in front,
// so icons and the yes/no menu cover the text windows, which cover the backdrop.
constexpr u8 kBackdropLayer = 0;
constexpr u8 kTextLayer = 1;
constexpr u8 kIconLayer = 2;
constexpr u8 kIconPaletteSlot = 5;
constexpr u8 kFontPalette = 1;
// Tile numbers on the text layer must not overlap. The message frame starts at 1, the standard
// frame at 31 and the first window at 40; a window then takes width times height tiles, so the
// message box (27 x 4 = 108) ends where the title starts, at 148. Enlarging a window means moving
// every base tile after it.
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 2;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 3;
// On the icon layer tiles 0 to 47 hold the icon graphics (1536 bytes at 32 bytes a tile), so the
// menu frame starts at 48 and the menu's own window at 57.
constexpr u16 kMenuFrameTile = 48;
constexpr u8 kMenuFramePalette = 4;
// Four rows of 16 pixels fill the list window's 8 tiles of height, and 160 pixels is its full
// width of 20 tiles.
constexpr u32 kRowHeight = 16;
constexpr u32 kRowWidth = 160;
constexpr u32 kIdColumn = 72;

// Letter, shadow and background colours.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    // One byte for each colour index: Colours(1, 2, 15) gives 0x01020F.
    return letter << 16 | shadow << 8 | background;
}
// The background index has to match the window's fill colour, 15 here and 0 for the hint;
// otherwise each letter stands in a box of another colour. Index 0 is transparent, so the backdrop
// shows behind the hint.
constexpr u32 kOnWhite = Colours(1, 2, 15);
constexpr u32 kOnClear = Colours(1, 2, 0);

// Message box, title, hint, player list, applicant.
const WindowTemplate kWindows[CLUB_WINDOW_COUNT] = {
    { kTextLayer, 2, 19, 27, 4, kFontPalette, 40 },
    { kTextLayer, 1, 1, 27, 2, kFontPalette, 148 },
    { kTextLayer, 2, 16, 28, 2, kFontPalette, 202 },
    { kTextLayer, 1, 5, 20, 8, kFontPalette, 258 },
    { kTextLayer, 23, 5, 7, 5, kFontPalette, 418 },
};
// Lies on the icon layer, in front of the text windows, and its tiles are numbered apart from
// theirs.
const WindowTemplate kYesNo = { kIconLayer, 25, 13, 5, 4, kFontPalette, 57 };

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
// Screen size 1 (32 x 32), buffer 0x800: screen base, char base, priority.
constexpr BgTextLayer kLayers[] = {
    { kBackdropLayer, 0x800, BG_SCREEN_SIZE_32x32, 28, 0, 2 },
    { kTextLayer, 0x800, BG_SCREEN_SIZE_32x32, 26, 4, 1 },
    { kIconLayer, 0x800, BG_SCREEN_SIZE_32x32, 27, 2, 0 },
};

// The tests run in this order because the member count is only asked of an existing archive and
// the size only of a member within the count. A member under 8 bytes counts as missing.
bool HasMember(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

// Fetched anew at each use, so a table set later with ClubRoom_SetLinkOps takes effect at once.
const ClubRoomLinkOps &Ops()
{
    return ClubRoom_GetLinkOps();
}

// A bank entry through the template into display->text; empty when the
// bank or the entry is missing.
void Format(ClubRoomDisplay *d, MessageLoader *bank, u32 entry)
{
    // Cleared before the checks, so a missing entry prints as nothing and not as the text
    // formatted last.
    String_Clear(d->text);
    if (bank == nullptr || entry >= MessageLoader_GetCount(bank)) {
        return;
    }
    String_Clear(d->raw);
    MessageLoader_GetString(bank, entry, d->raw);
    StringTemplate_Format(d->words, d->text, d->raw);
}

// Draws into the window's pixels without copying them to video memory; the caller does that
// afterwards with Window_PutAndCopy, or with ClubRoomDisplay_CopyList for the list.
void PrintAt(ClubRoomDisplay *d, Window *window, u32 entry, u32 x, u32 y, u32 colours)
{
    Format(d, d->messages, entry);
    TextPrinter_AddWithColors(window, 0, d->text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
}

void SetTrainerIdSlot(ClubRoomDisplay *d, u32 slot, const TrainerInfo *profile)
{
    // Only the low 16 bits are shown. They reach 65535 at most, so five digits are enough: 42
    // becomes 00042, and a player without a profile gets 00000.
    const u32 id = profile != nullptr ? TrainerInfo_GetPublicId(profile) & 0xFFFF : 0;
    StringTemplate_SetNumber(d->words, slot, static_cast<s32>(id), 5, NUMBER_FILL_ZEROS, 1);
}

void DrawTitleAndHint(ClubRoomDisplay *d, const ClubRoomWork *work)
{
    // Activities 1 to 3 use title entries 0 to 2, so activity 2 takes entry 1. Activity 0 is
    // tested first, which keeps the subtraction from wrapping; it has a title text of its own,
    // entry 126, that is chosen below.
    if (work->activity >= 1 && work->activity <= 3 && d->titles != nullptr
        && work->activity - 1u < MessageLoader_GetCount(d->titles)) {
        MessageLoader_GetString(d->titles, work->activity - 1u, d->raw);
        StringTemplate_SetSlot(d->words, 0, d->raw, nullptr);
    }
    Window *title = &d->windows[CLUB_WINDOW_TITLE];
    Window_FillColor(title, 15);
    PrintAt(d, title, work->activity == 0 ? 126 : 127, 0, 0, kOnWhite);
    WindowFrame_DrawStandard(title, 0, kStandardFrameTile, kStandardFramePalette);
    Window_PutAndCopy(title);
    Window *hint = &d->windows[CLUB_WINDOW_HINT];
    Window_FillColor(hint, 0);
    PrintAt(d, hint, 128, 0, 0, kOnClear);
    Window_PutAndCopy(hint);
}

// Each graphic is loaded on its own, so one missing member does not keep the others away. Needs
// the layers set up and the transfer queue running.
void LoadGraphics(ClubRoomDisplay *d)
{
    if (HasMember(kIconPalette)) {
        // Offsets and sizes are in bytes: slot 5 starts at 160, and 32 bytes are one palette of 16
        // colours.
        Graphics_LoadPalette(kArchive, kIconPalette, GRAPHICS_PALETTE_MAIN_BG, kIconPaletteSlot * 32, 32, d->heapId);
    }
    if (HasMember(kIconTiles)) {
        Graphics_LoadBgTiles(kArchive, kIconTiles, d->bg, kIconLayer, 0, 1536, 0, d->heapId);
    }
    if (HasMember(kIconLayout)) {
        ScreenBlock *screen = nullptr;
        // The returned file owns the memory and the screen pointer looks into it, so the file is
        // kept until ClubRoomDisplay_Free and only the file is freed. The cycling palette below is
        // held the same way.
        d->iconFile = Graphics_GetScreenData(kArchive, kIconLayout, 0, &screen, d->heapId);
        d->icons = screen;
    }
    if (HasMember(kCyclePalette)) {
        PaletteBlock *block = nullptr;
        d->paletteFile = Graphics_GetPaletteData(kArchive, kCyclePalette, &block, d->heapId);
        if (block != nullptr && block->colors != nullptr) {
            d->paletteRows = static_cast<const u16 *>(block->colors);
            // A row is 16 colours of two bytes, so a block of 256 bytes has 8 rows.
            d->paletteRowCount = block->size / 32;
        }
    }
    // Both or neither: a tilemap without its tiles would show whatever the layer's tile memory
    // holds.
    if (HasMember(kBackdropTiles) && HasMember(kBackdropTilemap)) {
        Graphics_LoadBgTiles(kArchive, kBackdropTiles, d->bg, kBackdropLayer, 0, 0, 0, d->heapId);
        Graphics_LoadBgTilemap(kArchive, kBackdropTilemap, d->bg, kBackdropLayer, 0, 0, 0, d->heapId);
    }
}

void ApplyPaletteRow(ClubRoomDisplay *d, u32 row)
{
    // A palette of fewer rows leaves the colours as they are.
    if (d->paletteRows != nullptr && row < d->paletteRowCount) {
        // Rows lie one after another, 16 colours each, so row 3 starts at colour 48. The row goes
        // to the first background palette.
        VramTransfer_Request(VRAM_TRANSFER_MAIN_BG_PALETTE, 0, d->paletteRows + 16 * row, 32);
    }
}

// An early return leaves the object list and the sprite set null, which makes
// ClubRoomDisplay_AddCharacter do nothing.
void InitSprites(ClubRoomDisplay *d)
{
    static const SpriteRenderingTemplate kRendering { { 0, 126, 0, 31, 0, 126, 0, 31 } };
    static const SpriteCharTemplate kChars { 4, 0x20000, 0x4000, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_32K };
    // Room for four of each resource type in use, one per player, as everyone may look different.
    static const u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 4, 4, 4, 4, 0, 0 };
    d->spriteSystem = SpriteSystem_New(d->heapId);
    if (d->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(d->spriteSystem, &kRendering, &kChars, 4);
    d->spriteManager = SpriteSystem_NewManager(d->spriteSystem);
    if (d->spriteManager == nullptr) {
        return;
    }
    SpriteSystem_InitSpriteList(d->spriteSystem, d->spriteManager, CLUB_ROOM_PLAYERS);
    SpriteSystem_InitResources(d->spriteSystem, d->spriteManager, kCapacities);
    d->objects = GridObjectList_Create(CLUB_ROOM_PLAYERS, d->heapId);
    d->sprites = GridSpriteSet_CreatePlain(SpriteSystem_GetSpriteList(d->spriteManager), nullptr, CLUB_ROOM_PLAYERS,
        GRID_VRAM_MAIN, d->heapId);
}

} // namespace

// Returns null, with the work untouched, when the display's own memory cannot be had. The order
// matters: the transfer queue comes before the first palette row, the layers before graphics and
// windows, and the template, banks and strings before the title is drawn. work->display is set
// last, once everything can be used.
ClubRoomDisplay *ClubRoomDisplay_Create(ClubRoomWork *work, u32 heapId)
{
    auto *d = static_cast<ClubRoomDisplay *>(Heap_TryAllocFromHead(heapId, sizeof(ClubRoomDisplay)));
    if (d == nullptr) {
        return nullptr;
    }
    // The zeroes are what later null checks and ClubRoomDisplay_Free rely on. The printer id needs
    // its own value for none, and the windows are initialised so that Window_IsInUse can be asked
    // of each.
    std::memset(static_cast<void *>(d), 0, sizeof *d);
    d->heapId = heapId;
    d->printerId = CLUB_DISPLAY_NO_PRINTER;
    for (Window &window : d->windows) {
        Window_Init(&window);
    }
    VramTransfer_Init(16, heapId);
    d->bg = Bg_NewConfig(heapId);
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(d->bg, row);
        Bg_ClearTilesRange(row.layer, 32, 0, heapId);
        Bg_ClearTilemap(d->bg, row.layer);
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG3, 0);
    Display_WriteSubLayerBits(0);
    LoadGraphics(d);
    ApplyPaletteRow(d, ClubRoom_PaletteRow(0));
    // Takes over the current count, so ClubRoomDisplay_Palette waits for the next step and does
    // not queue a row again for steps made before the display existed.
    d->paletteTransfers = work->paletteTransfers;

    // Without a save the message box gets frame 0 and the text a delay of 1.
    const Options *options = work->save != nullptr ? SaveData_GetOptions(work->save) : nullptr;
    d->frameStyle = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    d->textSpeed = static_cast<u8>(options != nullptr ? Options_GetTextFrameDelay(options) : 1);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPalette * 32, heapId);
    WindowFrame_LoadMessageBoxGraphics(d->bg, kTextLayer, kMessageFrameTile, kMessageFramePalette, d->frameStyle,
        heapId);
    // The same frame is loaded for both layers because each has its own tile memory. Only the
    // message box follows the player's frame option.
    WindowFrame_LoadGraphics(d->bg, kTextLayer, kStandardFrameTile, kStandardFramePalette, 0, heapId);
    WindowFrame_LoadGraphics(d->bg, kIconLayer, kMenuFrameTile, kMenuFramePalette, 0, heapId);
    for (u32 i = 0; i < CLUB_WINDOW_COUNT; i++) {
        Window_AddFromTemplate(d->bg, &d->windows[i], &kWindows[i]);
        Window_FillColor(&d->windows[i], i == CLUB_WINDOW_HINT ? 0 : 15);
    }
    // Only the message box and the list appear empty from the start. The title and hint are put up
    // by DrawTitleAndHint, and the applicant window stays off the screen until
    // ClubRoomDisplay_ShowApplicant.
    WindowFrame_DrawMessageBox(&d->windows[CLUB_WINDOW_MESSAGE], 0, kMessageFrameTile, kMessageFramePalette);
    WindowFrame_DrawStandard(&d->windows[CLUB_WINDOW_LIST], 0, kStandardFrameTile, kStandardFramePalette);
    Window_PutAndCopy(&d->windows[CLUB_WINDOW_MESSAGE]);
    Window_PutAndCopy(&d->windows[CLUB_WINDOW_LIST]);

    d->words = StringTemplate_New(heapId);
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        d->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kBank, heapId);
        d->titles = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kTitleBank, heapId);
    }
    d->raw = String_New(kStringChars, heapId);
    d->text = String_New(kStringChars, heapId);
    DrawTitleAndHint(d, work);
    InitSprites(d);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    work->display = d;
    return d;
}

// Takes things down users first: menu, wait icon and printer before the windows, sprites before
// their objects and set, the set before the sprite manager, and the windows before the background
// configuration. Does nothing for a room without a display, so a second call is harmless.
void ClubRoomDisplay_Free(ClubRoomWork *work)
{
    ClubRoomDisplay *d = work->display;
    if (d == nullptr) {
        return;
    }
    work->display = nullptr;
    ClubRoomDisplay_FreeYesNo(d);
    ClubRoomDisplay_RemoveWaitIcon(d);
    // A printer left running would go on drawing into a window that is removed below.
    if (d->printerId != CLUB_DISPLAY_NO_PRINTER && TextPrinter_IsActive(d->printerId) != 0) {
        TextPrinter_Remove(d->printerId);
    }
    for (ClubDisplayCharacter &c : d->characters) {
        if (c.sprite != nullptr) {
            GridSprite_Remove(c.sprite);
        }
        if (c.object != nullptr) {
            GridObject_Clear(c.object);
        }
        c = {};
    }
    if (d->sprites != nullptr) {
        GridSpriteSet_UnloadAllCharacters(d->sprites);
        GridSpriteSet_Delete(d->sprites);
    }
    GridObjectList_Delete(d->objects);
    if (d->spriteManager != nullptr) {
        SpriteSystem_FreeManager(d->spriteSystem, d->spriteManager);
    }
    if (d->spriteSystem != nullptr) {
        SpriteSystem_Free(d->spriteSystem);
    }
    for (Window &window : d->windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    for (MessageLoader *loader : { d->messages, d->titles }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    if (d->words != nullptr) {
        StringTemplate_Free(d->words);
    }
    for (String *string : { d->raw, d->text }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    for (void *file : { d->iconFile, d->paletteFile }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    if (d->bg != nullptr) {
        // The tilemap buffers are reached through the configuration, so they go before it.
        for (const BgTextLayer &row : kLayers) {
            Bg_FreeTilemapBuffer(d->bg, row.layer);
        }
        Heap_Free(d->bg);
    }
    VramTransfer_Free();
    Heap_Free(d);
}

// Takes an untyped pointer so it can serve as a callback. The work queued during the frame is done
// here, while the screen is not being drawn, so no half-changed picture shows.
void ClubRoomDisplay_VBlank(void *display)
{
    auto *d = static_cast<ClubRoomDisplay *>(display);
    if (d != nullptr && d->bg != nullptr) {
        Bg_RunScheduledUpdates(d->bg);
    }
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
}

// Replaces the text in the box and returns 1 while it is still being printed, 0 when it is already
// complete. Names and numbers in the entry come from the template slots as they are at this call.
u32 ClubRoomDisplay_ShowMessage(ClubRoomDisplay *d, u32 entry)
{
    // The old printer has to stop first, or it would go on adding its letters to the new message.
    if (d->printerId != CLUB_DISPLAY_NO_PRINTER && TextPrinter_IsActive(d->printerId) != 0) {
        TextPrinter_Remove(d->printerId);
    }
    d->printerId = CLUB_DISPLAY_NO_PRINTER;
    Window *box = &d->windows[CLUB_WINDOW_MESSAGE];
    Window_FillColor(box, 15);
    Format(d, d->messages, entry);
    const u8 id = TextPrinter_AddWithColors(box, 1, d->text, 0, 0, d->textSpeed, kOnWhite, nullptr);
    // Instant text is finished when the call returns, so there is no printer to poll or remove
    // later.
    d->printerId = d->textSpeed == TEXT_PRINTER_INSTANT ? CLUB_DISPLAY_NO_PRINTER : id;
    Window_PutAndCopy(box);
    WindowFrame_LoadMessageBoxGraphics(d->bg, kTextLayer, kMessageFrameTile, kMessageFramePalette, d->frameStyle,
        d->heapId);
    return ClubRoomDisplay_IsPrinting(d);
}

u32 ClubRoomDisplay_IsPrinting(ClubRoomDisplay *d)
{
    if (d->printerId == CLUB_DISPLAY_NO_PRINTER) {
        return 0;
    }
    if (TextPrinter_IsActive(d->printerId) != 0) {
        return 1;
    }
    // The id is dropped at the first poll that finds it finished, so later calls neither ask about
    // nor remove a printer that no longer belongs to this message.
    d->printerId = CLUB_DISPLAY_NO_PRINTER;
    return 0;
}

// Stops the text in progress and blanks the inside of the box; the frame and a running wait icon
// are left alone.
void ClubRoomDisplay_ClearMessage(ClubRoomDisplay *d)
{
    if (d->printerId != CLUB_DISPLAY_NO_PRINTER && TextPrinter_IsActive(d->printerId) != 0) {
        TextPrinter_Remove(d->printerId);
    }
    d->printerId = CLUB_DISPLAY_NO_PRINTER;
    Window_FillColor(&d->windows[CLUB_WINDOW_MESSAGE], 15);
    Window_PutAndCopy(&d->windows[CLUB_WINDOW_MESSAGE]);
}

void ClubRoomDisplay_AddWaitIcon(ClubRoomDisplay *d)
{
    // One icon at a time: a second would leak the first's task.
    if (d->waitIcon == nullptr) {
        d->waitIcon = WindowFrame_NewWaitIcon(&d->windows[CLUB_WINDOW_MESSAGE], kMessageFrameTile);
    }
}

void ClubRoomDisplay_RemoveWaitIcon(ClubRoomDisplay *d)
{
    if (d->waitIcon == nullptr) {
        return;
    }
    WindowFrame_EraseWaitIcon(d->waitIcon);
    d->waitIcon = nullptr;
    // The icon works on the message frame's tiles, so the frame is loaded again once it is gone.
    WindowFrame_LoadMessageBoxGraphics(d->bg, kTextLayer, kMessageFrameTile, kMessageFramePalette, d->frameStyle,
        d->heapId);
}

void ClubRoomDisplay_OpenYesNo(ClubRoomDisplay *d, u32 cursorOnNo)
{
    // Frees a menu still open, so opening twice in a row leaks nothing.
    ClubRoomDisplay_FreeYesNo(d);
    // Matches ClubYesNo: 0 is yes and 1 is no.
    d->yesNoPosition = cursorOnNo != 0 ? 1 : 0;
    d->yesNo = cursorOnNo != 0
        ? ChoiceMenu_NewYesNoWithPos(d->bg, &kYesNo, kMenuFrameTile, kMenuFramePalette, 1, d->heapId)
        : ChoiceMenu_NewYesNo(d->bg, &kYesNo, kMenuFrameTile, kMenuFramePalette, d->heapId);
}

void ClubRoomDisplay_FreeYesNo(ClubRoomDisplay *d)
{
    if (d->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(d->yesNo, d->heapId);
        d->yesNo = nullptr;
    }
}

// Slot 0 is shared with the title, the applicant and the list rows, so this belongs right before
// the message that names the player. For an id of 4 or more, such as CLUB_ROOM_NONE, or a missing
// profile the slot keeps its former content.
void ClubRoomDisplay_SetNameSlot(ClubRoomDisplay *d, u32 netId)
{
    const TrainerInfo *profile = netId < CLUB_ROOM_PLAYERS ? Ops().profile(netId) : nullptr;
    if (profile != nullptr) {
        StringTemplate_SetPlayerName(d->words, 0, profile);
    }
}

// Entry 131 takes the name from slot 0 and the trainer ID from slot 1. Both stay set afterwards,
// until another call fills them.
void ClubRoomDisplay_ShowApplicant(ClubRoomDisplay *d, u32 netId)
{
    const TrainerInfo *profile = netId < CLUB_ROOM_PLAYERS ? Ops().profile(netId) : nullptr;
    if (profile != nullptr) {
        StringTemplate_SetPlayerName(d->words, 0, profile);
    }
    SetTrainerIdSlot(d, 1, profile);
    Window *w = &d->windows[CLUB_WINDOW_APPLICANT];
    Window_FillColor(w, 15);
    PrintAt(d, w, 131, 0, 0, kOnWhite);
    WindowFrame_DrawStandard(w, 0, kStandardFrameTile, kStandardFramePalette);
    Window_PutAndCopy(w);
}

void ClubRoomDisplay_ClearApplicant(ClubRoomDisplay *d)
{
    Window *w = &d->windows[CLUB_WINDOW_APPLICANT];
    WindowFrame_ClearStandard(w, 0);
    Window_ClearAndCopyToVram(w);
}

// Redraws one row in the window's pixels and its voice icon on the icon layer. The text appears
// only after ClubRoomDisplay_CopyList, so several rows can share one copy.
void ClubRoomDisplay_DrawRow(ClubRoomDisplay *d, u32 row, u32 drawn, u32 voiceOn)
{
    if (row >= CLUB_ROOM_PLAYERS) {
        return;
    }
    Window *list = &d->windows[CLUB_WINDOW_LIST];
    // The whole row is wiped first, which is all a departed player's row needs and keeps a shorter
    // name from leaving parts of a longer one.
    Window_FillRectWithColor(list, 15, 0, static_cast<u16>(kRowHeight * row), kRowWidth, kRowHeight);
    // Tile column of the icon piece: 0 for a row without a player, 2 for voice off, 4 for voice
    // on.
    u32 iconX = 0;
    if (drawn != 0) {
        const TrainerInfo *profile = Ops().profile(row);
        if (profile != nullptr) {
            StringTemplate_SetPlayerName(d->words, 0, profile);
        }
        // The name must be printed before the next line, because the trainer ID goes into the same
        // slot 0.
        PrintAt(d, list, 129, 0, kRowHeight * row, kOnWhite);
        SetTrainerIdSlot(d, 0, profile);
        PrintAt(d, list, 130, kIdColumn, kRowHeight * row, kOnWhite);
        iconX = voiceOn != 0 ? 4 : 2;
    }
    // The 2 x 2 piece of the icon layout beside the row.
    if (d->icons != nullptr) {
        const u32 w = d->icons->width / 8;
        const u32 h = d->icons->height / 8;
        // The piece must lie within the layout, and the layout's entries, two bytes each, within
        // the block. A layout of 48 x 16 pixels is 6 x 2 tiles and needs 24 bytes; column 4 still
        // fits, as 4 + 2 is 6.
        if (iconX + 2 <= w && h >= 2 && w * h * 2 <= d->icons->size) {
            // The list window starts at tile row 5 and a list row is two tiles high, so row 2 has
            // its icon at tile row 9.
            const u8 y = static_cast<u8>(2 * row + 5);
            Bg_CopyTilemapRect(d->bg, kIconLayer, 18, y, 2, 2, d->icons->entries, static_cast<u8>(iconX), 0,
                static_cast<u8>(w), static_cast<u8>(h));
            Bg_SetTilemapRectPalette(d->bg, kIconLayer, 18, y, 2, 2, kIconPaletteSlot);
            Bg_ScheduleTilemapCopy(d->bg, kIconLayer);
        }
    }
}

void ClubRoomDisplay_CopyList(ClubRoomDisplay *d)
{
    Window_PutAndCopy(&d->windows[CLUB_WINDOW_LIST]);
}

// Adds a hidden character at the player's spot. A second call for the same player is ignored,
// since the object is already there.
void ClubRoomDisplay_AddCharacter(ClubRoomDisplay *d, u32 netId, u32 appearance)
{
    if (netId >= CLUB_ROOM_PLAYERS || d->objects == nullptr || d->sprites == nullptr
        || d->characters[netId].object != nullptr) {
        return;
    }
    const ClubRoomSpot &spot = ClubRoom_GetSpot(netId);
    const GridSpawnRecord spawn { spot.x, spot.y, static_cast<u16>(netId), GRID_STATUS_STAND, spot.facing,
        static_cast<u16>(appearance) };
    ClubDisplayCharacter &c = d->characters[netId];
    c.object = GridObjectList_Add(d->objects, &spawn);
    if (c.object == nullptr) {
        return;
    }
    // Players of the same appearance share one loaded set of graphics.
    if (GridSpriteSet_IsCharacterLoaded(d->sprites, appearance) == 0) {
        GridSpriteSet_LoadCharacter(d->sprites, appearance, GRID_CHAR_KIND_FULL, d->heapId);
    }
    c.sprite = GridSpriteSet_AddSprite(d->sprites, c.object, 0, d->heapId);
    // Hidden until ClubRoomDisplay_UpdateCharacters sees the work's character enter or stand.
    GridSprite_SetVisible(c.sprite, 0);
    c.phase = 0;
}

// Follows the state in the work with a phase of its own: 0 hidden, 1 entering, 2 standing. The
// phase only moves forward, so the setup for each is done once.
void ClubRoomDisplay_UpdateCharacters(ClubRoomDisplay *d, const ClubRoomWork *work)
{
    for (u32 i = 0; i < CLUB_ROOM_PLAYERS; i++) {
        ClubDisplayCharacter &c = d->characters[i];
        if (c.sprite == nullptr) {
            continue;
        }
        const u16 state = work->characters[i].state;
        if (c.phase == 0 && state == CLUB_CHARACTER_ENTERING) {
            // The entrance: the walking animation in place.
            GridSprite_SetAutoUpdate(c.sprite, 0);
            GridSprite_PlayLoop(c.sprite);
            GridSprite_SetVisible(c.sprite, 1);
            c.phase = 1;
        } else if (c.phase == 1 && state == CLUB_CHARACTER_ENTERING) {
            // Automatic updates are off during the entrance, so the animation advances one step
            // per call.
            GridSprite_StepAnimation(c.sprite);
        }
        // Not an else branch: a character that is already standing when first seen here skips the
        // entrance and is still shown.
        if (c.phase != 2 && state == CLUB_CHARACTER_STANDING) {
            GridSprite_SetVisible(c.sprite, 1);
            // Brings the sprite back from the walking loop to the object's own pose before
            // automatic updates take over.
            GridSprite_RefreshFromObject(c.sprite);
            GridSprite_SetAutoUpdate(c.sprite, 1);
            c.phase = 2;
        }
    }
    // Objects come first, then the sprites that follow them, then the manager that draws them.
    GridObjectList_UpdateAll(d->objects);
    GridSpriteSet_UpdateAll(d->sprites);
    if (d->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(d->spriteManager);
    }
}

void ClubRoomDisplay_Palette(ClubRoomDisplay *d, const ClubRoomWork *work)
{
    // Compares the count of transfers and not the row, so a step that queues the same row again is
    // still noticed. If several steps passed since the last call, only the latest row is sent.
    if (work->paletteTransfers != d->paletteTransfers) {
        d->paletteTransfers = work->paletteTransfers;
        ApplyPaletteRow(d, work->paletteRow);
    }
}
