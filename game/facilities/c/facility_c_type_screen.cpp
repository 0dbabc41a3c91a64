// Facility C's type screen: a per-frame state machine over the grid. Cells
// are painted by setting the palette of their tiles on the grid layer; the
// texts go to window 3, the nickname to window 2, the messages and the
// yes/no question to layer 0.
#include "game/facilities/c/facility_c_type_screen.h"

#include "game/data/blocks/bits.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/records/facility_c_draws.h"
#include "game/facilities/records/facility_link.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kHeap = FACILITY_C_SCREEN_HEAP;
constexpr u32 kArchive = 150;
constexpr u32 kGridTiles = 23;
constexpr u32 kGridTilemap = 24;
constexpr u32 kGridPalettes = 134;
constexpr u32 kSubTiles = 125;
constexpr u32 kSubTilemap = 126;
constexpr u32 kSubPalette = 171;
constexpr u32 kMessageLayer = 0;
constexpr u32 kTextLayer = 1;
constexpr u32 kGridLayer = 3;
constexpr u32 kSubLayer = 4;
constexpr u16 kMessageFrameTile = 985;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 1015;
constexpr u8 kStandardFramePalette = 11;
constexpr u32 kStringSize = 600;
constexpr u32 kSyncStart = 112;
constexpr u32 kSyncEnd = 104;
// A cell of this type shows its name but no rank number.
constexpr u8 kBoxType = 9;
// What FacilityC_GetTypeFromMenu gives for a cell of the summary button; such cells get neither a
// name nor a number.
constexpr u8 kButtonType = 254;
constexpr u8 kButtonCell = 17;
constexpr u8 kLastTypeCell = 16;
// Counted down once per frame between picking a cell and acting on the pick.
constexpr u16 kChoiceDelay = 8;
constexpr u8 kFadeOutWait = 10;

enum Message : u32 {
    MESSAGE_WAITING = 0,
    MESSAGE_PARTNER_PICK = 11,
    MESSAGE_CONFIRM = 24,
    MESSAGE_CONFIRM_BOSS = 31,
    MESSAGE_BOSS = 32,
};

enum Sound : u32 {
    SOUND_CURSOR = 1500,
    SOUND_PICK = 1501,
    SOUND_REFUSED = 1523,
    SOUND_FINAL_YES = 1572,
};

// These index both s->windows and kWindows, so the two orders must stay the same.
enum WindowId : u32 { WINDOW_MESSAGE, WINDOW_YES_NO, WINDOW_NICKNAME, WINDOW_GRID };

// The last number is the window's first tile, and the three windows on the message layer must not
// share tiles. The message box takes 27 * 4 = 108 tiles from 1, the question 7 * 4 = 28 from 109
// and the nickname starts at 137.
constexpr WindowTemplate kWindows[] = {
    { kMessageLayer, 2, 19, 27, 4, 12, 1 },
    { kMessageLayer, 24, 13, 7, 4, 13, 109 },
    { kMessageLayer, 10, 20, 9, 2, 13, 137 },
    { kTextLayer, 1, 0, 31, 22, 13, 1 },
};

// Text colour, shadow and background packed into one value. The background byte matches the colour
// each window is filled with: 0 for the grid and nickname, 15 for the message box.
constexpr u32 kGridColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;

struct Rows {
    u8 top;
    u8 height;
};
// Tile rows covered by each row of cells. Cells are 36 pixels apart, or four and a half tiles, so
// the heights alternate between 5 and 4.
constexpr Rows kCellRows[] = { { 0, 5 }, { 5, 4 }, { 9, 5 }, { 14, 4 }, { 18, 5 } };
// Rows of the one-tile strip at a cell's left edge, which has its own palette in the normal style.
constexpr Rows kStripRows[] = { { 2, 2 }, { 6, 3 }, { 11, 2 }, { 15, 3 }, { 20, 2 } };
// Indexed by cell style. The array's size is also the limit PaintCell checks a style against.
constexpr u8 kStylePalettes[] = { 0, 5, 4, 3 };

const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B, GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Loading and freeing both walk this list, so a layer added here is set up, copied and released
// without further code.
constexpr BgTextLayer kLayers[] = {
    { kMessageLayer, 0x800, BG_SCREEN_SIZE_32x32, 0, 1, 0 },
    { kTextLayer, 0x800, BG_SCREEN_SIZE_32x32, 1, 3, 1 },
    { kGridLayer, 0x800, BG_SCREEN_SIZE_32x32, 4, 2, 2 },
    { kSubLayer, 0x800, BG_SCREEN_SIZE_32x32, 6, 4, 0 },
};

bool Linked(const FacilityCTypeScreen *s)
{
    return Facility_IsLinkMode(s->mode);
}

// Net id 0 leads. In LinkExchange its own pick stands if nothing has been decided yet.
bool IsLeader()
{
    return Comm_GetCurrentNetId() == 0;
}

// Cells 17 to 19 all become 17, which keeps rank lookups and sent picks within 0 to 17.
u8 ClampCell(u8 cell)
{
    return cell <= kLastTypeCell ? cell : kButtonCell;
}

u8 RankOf(const FacilityCTypeScreen *s, u8 cell)
{
    return s->rankRow != nullptr ? static_cast<u8>(NibbleArray_Get(ClampCell(cell), s->rankRow)) : 0;
}

// Ranks are stored from 0 and shown from 1, with a ceiling of 10: rank 0 shows 1, rank 9 shows 10,
// and rank 10 still shows 10.
u8 ShownRank(const FacilityCTypeScreen *s, u8 cell)
{
    return static_cast<u8>(std::min(RankOf(s, cell) + 1, 10));
}

bool OnButton(u8 cell)
{
    return FacilityC_GetTypeFromMenu(cell) == kButtonType;
}

// The archive is tested first, so its member count and sizes are not asked for when it is absent.
// A member under 4 bytes counts as unreadable.
bool Readable(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 4;
}

// Members are plain or packed as a whole; a packed one starts with 0x10.
int Packed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Sets the marker's position in pixels and its animation. The button gets one place for both its
// cells: they span x 64 to 192, so the middle is 128.
void PlaceMarker(FacilityCMarker *marker, u8 cell)
{
    if (OnButton(cell)) {
        marker->x = 128;
        marker->y = 168;
        marker->animation = 2;
        return;
    }
    // The middle of the cell's 64-pixel column. Cell 6 is column 2, row 1, which gives x 160 and y
    // 52.
    marker->x = static_cast<s16>(64 * (cell % 4) + 32);
    marker->y = static_cast<s16>(36 * (cell / 4) + 16);
    marker->animation = 1;
}

void WipeIn()
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 6, 3, kHeap);
}

void WipeOut()
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 6, 1, kHeap);
}

void VBlank(void *data)
{
    auto *s = static_cast<FacilityCTypeScreen *>(data);
    // While the summary exists it has the display, and after FreeResources there is no background
    // config. In both cases this callback must leave the hardware alone.
    if (s->summary == nullptr && s->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(s->bgConfig);
        FacilityCTypeScreen_TransferSprites(s);
    }
}

// --- Drawing

void GreyCells(FacilityCTypeScreen *s)
{
    // Greys what cannot be picked, matching FacilityC_IsCellPickable. In boss mode that is each
    // type cell; otherwise it is the cells at maximum rank and the boss cell. It greys but does
    // not restore, so a cell that becomes pickable has to be painted normal by the caller.
    for (u8 cell = 0; cell <= kLastTypeCell; ++cell) {
        if (s->bossMode != 0 || RankOf(s, cell) >= FACILITY_C_RANK_MAX) {
            FacilityCTypeScreen_PaintCell(s, cell, FACILITY_C_STYLE_GREY);
        }
    }
    if (s->bossMode == 0) {
        FacilityCTypeScreen_PaintCell(s, FACILITY_C_BOSS_CELL, FACILITY_C_STYLE_GREY);
    }
}

// Party slot 0 is the player's own lead creature, because the challenge adds its own creatures
// before the partner's.
void PrintNickname(FacilityCTypeScreen *s)
{
    Window *w = &s->windows[WINDOW_NICKNAME];
    if (!Window_IsInUse(w) || s->party == nullptr || Party_GetCount(s->party) == 0) {
        return;
    }
    Window_FillColor(w, 0);
    String *name = String_New(32, kHeap);
    if (name != nullptr) {
        Creature_GetValue(Party_GetCreature(s->party, 0), CREATURE_VALUE_NICKNAME, name);
        TextPrinter_AddWithColors(w, 0, name, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kGridColours, nullptr);
        String_Free(name);
    }
    Window_PutAndCopy(w);
}

// Writes each cell's type name and rank into one large window and copies it once at the end. If
// the names or the number string cannot be created, that part is skipped and the rest is still
// drawn.
void PrintGrid(FacilityCTypeScreen *s)
{
    Window *w = &s->windows[WINDOW_GRID];
    if (!Window_IsInUse(w)) {
        return;
    }
    MessageLoader *names = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, FACILITY_C_TYPE_NAME_BANK, kHeap);
    String *number = String_New(8, kHeap);
    for (u8 cell = 0; cell < FACILITY_C_GRID_CELLS; ++cell) {
        const u8 type = FacilityC_GetTypeFromMenu(cell);
        if (type == kButtonType) {
            continue;
        }
        // Window 3 starts one tile in: the cell's pixel less 8.
        const u32 x = 64 * (cell % 4u);
        // Cell 5 is column 1, row 1: x 64 and y 36. Its name goes to 65, 52 and its number to 82,
        // 40 inside the window.
        const u32 y = 36 * (cell / 4u);
        if (names != nullptr) {
            if (String *name = MessageLoader_GetNewString(names, type)) {
                TextPrinter_AddWithColors(w, 0, name, x + 1, y + 16, TEXT_PRINTER_INSTANT_NO_COPY,
                    kGridColours, nullptr);
                String_Free(name);
            }
        }
        if (type == kBoxType) {
            continue;
        }
        // The number font is preferred. Without it the rank is formatted as ordinary text at the
        // same place and width.
        if (s->numbers != nullptr) {
            NumberFont_DrawNumber(s->numbers, ShownRank(s, cell), 2, NUMBER_FILL_SPACES, w, x + 18, y + 4);
        } else if (number != nullptr) {
            String_FormatInt(number, ShownRank(s, cell), 2, NUMBER_FILL_SPACES, 1);
            TextPrinter_AddWithColors(w, 0, number, x + 18, y + 4, TEXT_PRINTER_INSTANT_NO_COPY, kGridColours,
                nullptr);
        }
    }
    if (number != nullptr) {
        String_Free(number);
    }
    if (names != nullptr) {
        MessageLoader_Free(names);
    }
    Window_PutAndCopy(w);
}

// Each background member is tested before loading, so a missing one leaves its part blank and does
// not stop the screen. The sub screen's three members load together or not at all.
void LoadGraphics(FacilityCTypeScreen *s)
{
    BgConfig *config = s->bgConfig;
    if (Readable(kGridTiles)) {
        Graphics_LoadBgTiles(kArchive, kGridTiles, config, kGridLayer, 0, 0, Packed(kGridTiles), kHeap);
    }
    if (Readable(kGridTilemap)) {
        Graphics_LoadBgTilemap(kArchive, kGridTilemap, config, kGridLayer, 0, 0, Packed(kGridTilemap), kHeap);
    }
    if (Readable(kGridPalettes)) {
        // 192 bytes are six palettes of 32 bytes, 0 to 5, which covers every entry of
        // kStylePalettes and the strip palettes 1 and 2.
        Graphics_LoadPalette(kArchive, kGridPalettes, GRAPHICS_PALETTE_MAIN_BG, 0, 192, kHeap);
    }
    if (Readable(kSubTiles) && Readable(kSubTilemap) && Readable(kSubPalette)) {
        Graphics_LoadBgTiles(kArchive, kSubTiles, config, kSubLayer, 0, 0, Packed(kSubTiles), kHeap);
        Graphics_LoadBgTilemap(kArchive, kSubTilemap, config, kSubLayer, 0, 0, Packed(kSubTilemap), kHeap);
        Graphics_LoadPalette(kArchive, kSubPalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Palettes 13 and 12 are the ones kWindows names for its text; each palette takes 32
        // bytes, hence the offsets.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 13 * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 12 * 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        // The player's chosen frame applies to the message box. The yes/no question uses the
        // standard frame.
        const u8 style = s->options != nullptr ? static_cast<u8>(Options_GetFrame(s->options)) : 0;
        WindowFrame_LoadMessageBoxGraphics(config, kMessageLayer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
        WindowFrame_LoadGraphics(config, kMessageLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    }
}

// Builds the whole display, both at the start and again after the summary, and is undone by
// FreeResources. The vertical blank callback is removed first and set last, so it does not run on
// half-built state.
void LoadResources(FacilityCTypeScreen *s)
{
    VBlank_SetCallback(nullptr, nullptr);
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    s->bgConfig = Bg_NewConfig(kHeap);
    // Returning here leaves s->loaded false, which makes a later FreeResources do nothing.
    if (s->bgConfig == nullptr) {
        return;
    }
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(s->bgConfig, row);
    }
    Bg_ClearTilesRange(kMessageLayer, 32, 0, kHeap);
    Bg_ClearTilesRange(kTextLayer, 32, 0, kHeap);
    LoadGraphics(s);
    s->messages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, FACILITY_C_SCREEN_BANK, kHeap);
    s->stringTemplate = StringTemplate_New(kHeap);
    s->numbers = Archive_Exists(ARCHIVE_ID_FONTS) ? NumberFont_New(15, 14, 0, kHeap) : nullptr;
    s->text = String_New(kStringSize, kHeap);
    s->raw = String_New(kStringSize, kHeap);
    for (u32 n = 0; n < std::size(kWindows); ++n) {
        if (n == WINDOW_YES_NO) {
            continue; // the question makes its own
        }
        Window_AddFromTemplate(s->bgConfig, &s->windows[n], &kWindows[n]);
        Window_FillColor(&s->windows[n], 0);
    }
    // Styles start again from normal and grey is worked out anew, so a mark painted before the
    // summary was opened is not carried over.
    std::memset(s->cellStyles, FACILITY_C_STYLE_NORMAL, sizeof s->cellStyles);
    GreyCells(s);
    Bg_ScheduleTilemapCopy(s->bgConfig, kGridLayer);
    // GreyCells changed palettes in the tilemap buffer, so the copy to video memory has to come
    // after it.
    for (const BgTextLayer &place : kLayers) {
        Bg_CopyTilemapToVram(s->bgConfig, place.layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ);
    PlaceMarker(&s->cursorMarker, s->cursorCell);
    s->cursorMarker.shown = 1;
    s->iconMarker = { 160, 160, 1, 1 };
    FacilityCTypeScreen_LoadSprites(s);
    s->loaded = true;
    VBlank_SetCallback(VBlank, s);
}

void CloseYesNo(FacilityCTypeScreen *s);

// Does nothing unless LoadResources ran to its end, so it can be called again after the summary
// has already made it run.
void FreeResources(FacilityCTypeScreen *s)
{
    if (!s->loaded) {
        return;
    }
    VBlank_SetCallback(nullptr, nullptr);
    // The question's window is one of s->windows. Closing the question first lets its menu, window
    // and items go together, before the loop below removes what is still in use.
    CloseYesNo(s);
    // A running printer still needs its window and text, so it must stop before either is freed.
    if (s->printerId != 0xFF && TextPrinter_IsActive(s->printerId) != 0) {
        TextPrinter_Remove(s->printerId);
    }
    s->printerId = 0xFF;
    for (Window &w : s->windows) {
        if (Window_IsInUse(&w)) {
            Window_Remove(&w);
        }
    }
    if (s->messages != nullptr) {
        MessageLoader_Free(s->messages);
    }
    if (s->stringTemplate != nullptr) {
        StringTemplate_Free(s->stringTemplate);
    }
    for (String *str : { s->text, s->raw }) {
        if (str != nullptr) {
            String_Free(str);
        }
    }
    if (s->numbers != nullptr) {
        NumberFont_Free(s->numbers);
        s->numbers = nullptr;
    }
    FacilityCTypeScreen_FreeSprites(s);
    s->messages = nullptr;
    s->stringTemplate = nullptr;
    s->text = nullptr;
    s->raw = nullptr;
    if (s->bgConfig != nullptr) {
        // The layers' buffers are freed through the config, so the config itself goes last.
        for (const BgTextLayer &place : kLayers) {
            Bg_FreeTilemapBuffer(s->bgConfig, place.layer);
        }
        Heap_Free(s->bgConfig);
        s->bgConfig = nullptr;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    s->loaded = false;
}

// Prints one message: the entry is loaded into s->raw, its placeholders are filled into s->text,
// and a printer draws that. Values for the placeholders must be in the string template before the
// call.
void OpenMessage(FacilityCTypeScreen *s, u32 entry, u32 speed)
{
    Window *box = &s->windows[WINDOW_MESSAGE];
    if (!Window_IsInUse(box) || s->messages == nullptr || s->raw == nullptr || s->text == nullptr) {
        return;
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawMessageBox(box, 0, kMessageFrameTile, kMessageFramePalette);
    }
    Window_FillColor(box, 15);
    MessageLoader_GetString(s->messages, entry, s->raw);
    StringTemplate_Format(s->stringTemplate, s->text, s->raw);
    // An earlier message may still be printing into the same window, and its printer would go on
    // drawing over the new text.
    if (s->printerId != 0xFF && TextPrinter_IsActive(s->printerId) != 0) {
        TextPrinter_Remove(s->printerId);
    }
    s->printerId = TextPrinter_AddWithColors(box, 1, s->text, 1, 1, speed, kMessageColours, nullptr);
    Window_ScheduleCopyToVram(box);
}

// 0xFF means no printer was started, which counts as finished, so a message that could not open
// does not hold the screen.
bool MessageDone(const FacilityCTypeScreen *s)
{
    return s->printerId == 0xFF || TextPrinter_IsActive(s->printerId) == 0;
}

void ClearMessage(FacilityCTypeScreen *s)
{
    s->iconMarker.shown = 1;
    Window *box = &s->windows[WINDOW_MESSAGE];
    if (s->printerId != 0xFF && TextPrinter_IsActive(s->printerId) != 0) {
        TextPrinter_Remove(s->printerId);
    }
    s->printerId = 0xFF;
    if (Window_IsInUse(box)) {
        WindowFrame_ClearMessageBox(box, 0);
        Window_ClearAndCopyToVram(box);
    }
    // The nickname's window lies inside the message box's area on the same layer, so clearing the
    // box wipes it and it has to be printed again.
    PrintNickname(s);
}

// May be called when no question is open; it then just clears the flag. Select relies on this,
// because AnswerYesNo has already closed the question by the time it calls here.
void CloseYesNo(FacilityCTypeScreen *s)
{
    if (s->yesNo != nullptr) {
        // The window and items are taken out of the menu's template before the menu is freed,
        // since the template is part of the menu.
        Window *window = s->yesNo->menuTemplate.window;
        StringList *items = s->yesNo->menuTemplate.items;
        ChoiceMenu_Free(s->yesNo, nullptr);
        WindowFrame_ClearStandard(window, 0);
        Window_Remove(window);
        StringList_Free(items);
        s->yesNo = nullptr;
    }
    s->yesNoOpen = 0;
}

// The question's items are the screen's own (entries 27 and 28); an item
// without its text keeps its value.
ChoiceMenu *NewYesNo(FacilityCTypeScreen *s)
{
    StringList *items = StringList_New(2, kHeap);
    if (items == nullptr) {
        return nullptr;
    }
    // Pairs of message entry and returned value. AnswerYesNo reads value 0 as yes and anything
    // else as no.
    constexpr u32 kItems[][2] = { { 27, 0 }, { 28, 1 } };
    for (const auto &[entry, value] : kItems) {
        String *text = s->messages != nullptr ? MessageLoader_GetNewString(s->messages, entry) : nullptr;
        if (text == nullptr) {
            text = String_New(4, kHeap);
        }
        if (text != nullptr) {
            StringList_AddString(items, text, value);
            String_Free(text);
        }
    }
    Window *window = &s->windows[WINDOW_YES_NO];
    Window_AddFromTemplate(s->bgConfig, window, &kWindows[WINDOW_YES_NO]);
    WindowFrame_DrawStandard(window, 1, kStandardFrameTile, kStandardFramePalette);
    ChoiceMenuTemplate t {};
    t.items = items;
    t.window = window;
    t.font = 0;
    t.columnCount = 1;
    t.rowCount = 2;
    // The B key cancels the question, and AnswerYesNo treats a cancel as no.
    ChoiceMenu *menu = ChoiceMenu_NewAndCopy(&t, 8, 0, 0, static_cast<u8>(kHeap), INPUT_KEY_B);
    // Without a menu nothing would later release the window and items, because CloseYesNo finds
    // them through the menu.
    if (menu == nullptr) {
        WindowFrame_ClearStandard(window, 0);
        Window_Remove(window);
        StringList_Free(items);
    }
    return menu;
}

// Shows the question for the cell under the cursor and opens the yes/no menu. AnswerYesNo must
// then be called each frame until it gives a result other than 0.
void AskConfirm(FacilityCTypeScreen *s)
{
    s->iconMarker.shown = 0;
    const u8 cell = s->cursorCell;
    if (s->stringTemplate != nullptr) {
        // Placeholder 0 is the type's name and 1 its shown rank. Both must be set before
        // OpenMessage, which formats the text at once.
        StringTemplate_SetFromBank624(s->stringTemplate, 0, FacilityC_GetTypeFromMenu(cell));
        StringTemplate_SetNumber(s->stringTemplate, 1, ShownRank(s, cell), 2, NUMBER_FILL_LEFT_ALIGN, 1);
    }
    OpenMessage(s, s->bossMode != 0 ? MESSAGE_CONFIRM_BOSS : MESSAGE_CONFIRM, TEXT_PRINTER_INSTANT);
    // The cursor changes to animation 0 while the question is open; the paths that go back to the
    // grid set it to 1 again.
    s->cursorMarker.animation = 0;
    s->yesNo = s->bgConfig != nullptr ? NewYesNo(s) : nullptr;
    s->yesNoOpen = 1;
}

// 0 while unanswered, 1 yes, 2 no or cancel (also when no question could
// be made).
u32 AnswerYesNo(FacilityCTypeScreen *s)
{
    if (s->yesNo == nullptr) {
        s->yesNoOpen = 0;
        return 2;
    }
    const intptr_t answer = ChoiceMenu_ProcessInput(s->yesNo);
    if (answer == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    // The question is closed as soon as it is answered, and the answer is already held in a local.
    CloseYesNo(s);
    return answer == 0 ? 1 : 2;
}

void ScheduleGridCopy(FacilityCTypeScreen *s)
{
    if (s->bgConfig != nullptr) {
        Bg_ScheduleTilemapCopy(s->bgConfig, kGridLayer);
    }
}

// --- State 0

bool FadeIn(FacilityCTypeScreen *s)
{
    // Linked players first meet at a sync point, then the texts are printed and the screen fades
    // in. Each step takes at least one frame.
    switch (s->subState) {
    case 0:
        // The sync is done once. After a summary linkStarted is already 1, because the partner is
        // not waiting at that point a second time.
        if (Linked(s) && s->linkStarted == 0) {
            CommTiming_ClearSharedData();
            CommTiming_StartSync(kSyncStart);
        }
        s->subState = 1;
        return false;
    case 1:
        if (Linked(s) && s->linkStarted == 0) {
            if (CommTiming_IsSyncReached(kSyncStart) == 0) {
                return false;
            }
            CommTiming_ClearSharedData();
            s->linkStarted = 1;
        }
        s->subState = 2;
        return false;
    case 2:
        // Texts are drawn while the screen is still black, so the fade reveals a complete grid.
        PrintGrid(s);
        PrintNickname(s);
        WipeIn();
        s->subState = 3;
        return false;
    default:
        return ScreenWipe_IsDone() != 0;
    }
}

// --- State 1

bool ReturnFromSummary(FacilityCTypeScreen *s)
{
    // Process_Run gives 0 while the summary goes on. If it could not be created, this step falls
    // through and rebuilds the grid straight away.
    if (s->summary != nullptr && Process_Run(s->summary) == 0) {
        return false;
    }
    if (s->summaryArgs != nullptr) {
        Heap_Free(s->summaryArgs);
        s->summaryArgs = nullptr;
    }
    if (s->summary != nullptr) {
        Process_Free(s->summary);
        s->summary = nullptr;
    }
    LoadResources(s);
    // Cleared after the reload, so ScreenMain does not pull the player into the exchange before
    // the display is back.
    s->summaryRunning = 0;
    return true;
}

// --- State 2

void MoveCursor(FacilityCTypeScreen *s)
{
    struct KeyMove {
        u32 key;
        FacilityCCursorMove move;
    };
    constexpr KeyMove kMoves[] = {
        { INPUT_KEY_LEFT, FACILITY_C_MOVE_LEFT },
        { INPUT_KEY_RIGHT, FACILITY_C_MOVE_RIGHT },
        { INPUT_KEY_UP, FACILITY_C_MOVE_UP },
        { INPUT_KEY_DOWN, FACILITY_C_MOVE_DOWN },
    };
    const u32 keys = Input_NewKeys();
    // Directions pressed in the same frame are applied one after another. Left and up together
    // from cell 5 go to 4 and then to 0.
    for (const KeyMove &m : kMoves) {
        if ((keys & m.key) == 0) {
            continue;
        }
        FacilityCCursor cursor { s->cursorCell, s->previousCell };
        FacilityCCursor_Move(&cursor, m.move);
        s->cursorCell = cursor.cell;
        s->previousCell = cursor.previous;
        Sound_PlayEffect(SOUND_CURSOR);
        PlaceMarker(&s->cursorMarker, s->cursorCell);
    }
}

// Returns false only if the arguments cannot be allocated, and the grid is then untouched.
// Otherwise the grid's resources are gone, and the caller must go through ReturnFromSummary even
// if the summary process could not be created.
bool OpenSummary(FacilityCTypeScreen *s)
{
    auto *args = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(kHeap, sizeof(SummaryScreenArgs)));
    if (args == nullptr) {
        Facility_Log("no room for the summary of facility C's screen");
        return false;
    }
    static constexpr u8 kPages[] = { 0, 1, 2, 4, 3, 5, 6, 7 };
    std::memset(args, 0, sizeof *args);
    args->creatures = s->party;
    args->options = s->options;
    args->kind = 1;
    args->mode = 1;
    args->count = static_cast<u8>(s->party != nullptr ? Party_GetCount(s->party) : 0);
    args->index = 0;
    if (s->save != nullptr) {
        args->nationalIndex = SaveData_IsNationalIndexOn(s->save);
        const FacilityFieldCalls *calls = FacilityApp_GetFieldCalls();
        // The field calls are optional; without them the contest pages stay off.
        args->contestPages
            = calls != nullptr && calls->contestPagesUnlocked != nullptr ? calls->contestPagesUnlocked(s->save) : 0;
        SummaryScreen_SetPlayerInfo(args, SaveData_GetTrainerInfo(s->save));
    }
    SummaryScreen_SetPages(args, kPages, sizeof kPages);
    s->summaryArgs = args;
    // The grid's resources live in the same heap the summary is created from, so they are released
    // first to make room.
    FreeResources(s);
    s->summary = Process_Create(&SummaryScreen_ProcessTemplate, args, kHeap);
    if (s->summary == nullptr) {
        Facility_Log("facility C's summary could not start");
    }
    return true;
}

// Sub-states: 0 resets, 1 browses, 2 waits out the delay, 3 asks for confirmation, 4 and 5
// announce the boss, and 6 leaves for the summary. True ends the state, and ScreenMain chooses the
// next one from linkPick and summaryReturn.
bool Select(FacilityCTypeScreen *s)
{
    switch (s->subState) {
    case 0:
        s->summaryReturn = 0;
        s->subState = 1;
        return false;
    case 1: {
        MoveCursor(s);
        if ((Input_NewKeys() & INPUT_KEY_A) == 0) {
            return false;
        }
        const u8 cell = s->cursorCell;
        if (OnButton(cell)) {
            Sound_PlayEffect(SOUND_PICK);
            WipeOut();
            // Set before the fade has finished, so a partner's pick arriving meanwhile does not
            // interrupt the way to the summary.
            s->summaryRunning = 1;
            s->subState = 6;
            return false;
        }
        if (!FacilityC_IsCellPickable(s->rankRow, cell, s->bossMode != 0)) {
            Sound_PlayEffect(SOUND_REFUSED);
            return false;
        }
        Sound_PlayEffect(SOUND_PICK);
        // In link play the cell is not marked yet, because the partner's pick may be the one that
        // stands. LinkExchange paints the cell once that is settled.
        if (!Linked(s)) {
            FacilityCTypeScreen_PaintCell(s, cell, FACILITY_C_STYLE_OWN);
            ScheduleGridCopy(s);
        }
        s->choiceDelay = kChoiceDelay;
        s->subState = 2;
        return false;
    }
    case 2:
        // With a delay of 8, seven passes return here and the eighth goes on. The first test keeps
        // a counter already at 0 from wrapping.
        if (s->choiceDelay > 0 && --s->choiceDelay > 0) {
            return false;
        }
        if (Linked(s)) {
            OpenMessage(s, MESSAGE_WAITING, TEXT_PRINTER_INSTANT);
            // The exchange sends this pick, and linkPick tells ScreenMain to go there instead of
            // leaving the screen.
            s->ownPick = s->cursorCell;
            s->linkPick = 1;
            return true;
        }
        AskConfirm(s);
        s->subState = 3;
        return false;
    case 3:
        switch (AnswerYesNo(s)) {
        case 0:
            return false;
        case 1:
            CloseYesNo(s);
            // In mode 0, battles 50 and 170 need a second confirmation. The pick is set aside, the
            // boss is announced, and the grid returns with just the boss cell open. A streak of 49
            // leads here, since battleNumber is the streak plus one.
            if (s->mode == 0 && (s->battleNumber == 50 || s->battleNumber == 170) && s->bossMode == 0) {
                s->rememberedCell = s->cursorCell;
                s->subState = 4;
                return false;
            }
            Sound_StopEffect(SOUND_CURSOR, 0);
            Sound_PlayEffect(SOUND_FINAL_YES);
            // After the boss cell is confirmed the cursor stands on it. The pick set aside earlier
            // is put back, because cursorCell is what the screen returns.
            if (s->rememberedCell != FACILITY_C_NO_REMEMBERED_CELL) {
                s->cursorCell = s->rememberedCell;
            }
            return true;
        default:
            CloseYesNo(s);
            ClearMessage(s);
            // Takes back the mark made when the cell was picked, and browsing goes on from the
            // same cell.
            FacilityCTypeScreen_PaintCell(s, s->cursorCell, FACILITY_C_STYLE_NORMAL);
            ScheduleGridCopy(s);
            s->cursorMarker.animation = 1;
            s->subState = 1;
            return false;
        }
    case 4: {
        // This message prints at the player's text speed and sub-state 5 waits for it; the
        // confirmation question appears at once.
        const u32 speed = s->options != nullptr ? Options_GetTextFrameDelay(s->options) : TEXT_PRINTER_INSTANT;
        OpenMessage(s, MESSAGE_BOSS, speed);
        s->subState = 5;
        return false;
    }
    case 5:
        if (!MessageDone(s)) {
            return false;
        }
        // Must be set before GreyCells runs, which then greys the type cells and leaves the boss
        // cell out.
        s->bossMode = 1;
        ClearMessage(s);
        s->cursorMarker.animation = 1;
        FacilityCTypeScreen_PaintCell(s, s->cursorCell, FACILITY_C_STYLE_NORMAL);
        // The boss cell was greyed while bossMode was 0, and GreyCells does not restore a cell, so
        // it is painted normal here.
        FacilityCTypeScreen_PaintCell(s, FACILITY_C_BOSS_CELL, FACILITY_C_STYLE_NORMAL);
        GreyCells(s);
        ScheduleGridCopy(s);
        s->cursorCell = FACILITY_C_BOSS_CELL;
        PlaceMarker(&s->cursorMarker, s->cursorCell);
        s->subState = 0;
        return false;
    default:
        if (ScreenWipe_IsDone() == 0) {
            return false;
        }
        if (!OpenSummary(s)) {
            // The summary could not be opened, so the fade is reversed and browsing continues on
            // the grid that is still loaded.
            s->summaryRunning = 0;
            WipeIn();
            s->subState = 1;
            return false;
        }
        s->summaryReturn = 1;
        return true;
    }
}

// --- State 3

void BackToGrid(FacilityCTypeScreen *s)
{
    // Both cells must be emptied: a decidedCell left set would make ScreenMain pull the player
    // into the exchange again on the next frame.
    s->partnerCell = FACILITY_C_NO_CELL;
    s->decidedCell = FACILITY_C_NO_CELL;
    s->backToGrid = 1;
}

// Both players send their pick, and one pick stands. Its owner confirms it in sub-states 2 and 5
// to 7, while the other waits in 3 and 4 for the answer. True with backToGrid set means the pick
// was turned down; true without it means it was accepted.
bool LinkExchange(FacilityCTypeScreen *s)
{
    switch (s->subState) {
    case 0:
        // The leader's pick fills decidedCell only while it is empty, so a decision already there
        // is kept. It is set before sending.
        if (IsLeader() && s->decidedCell == FACILITY_C_NO_CELL) {
            s->decidedCell = s->ownPick;
        }
        // A refused send returns false with the sub-state unchanged, so the same message is tried
        // again next frame.
        if (FacilityCTypeScreen_SendLinkMessage(s, 5, ClampCell(s->ownPick)) == 0) {
            return false;
        }
        s->waitCounter = 0;
        s->ownPick = 0;
        s->linkPick = 0;
        s->subState = 1;
        return false;
    case 1: {
        if (s->waitCounter > 0) {
            --s->waitCounter;
            return false;
        }
        // Goes on when at least two messages have been counted, then resets the count for the next
        // round.
        if (s->receiveCount <= 1) {
            return false;
        }
        s->receiveCount = 0;
        // A real cell in decidedCell means the leader's pick stands; a value of 20 or more means
        // the other player's does. With cell 5 decided, the leader goes to sub-state 2 to confirm
        // and the partner to 3 to wait.
        const bool leaderPick = s->decidedCell < FACILITY_C_GRID_CELLS;
        s->subState = IsLeader() == leaderPick ? 2 : 3;
        return false;
    }
    case 2:
        FacilityCTypeScreen_PaintCell(s, s->cursorCell, FACILITY_C_STYLE_OWN);
        ScheduleGridCopy(s);
        AskConfirm(s);
        s->subState = 5;
        return false;
    case 3: {
        s->iconMarker.shown = 0;
        // With net ids 0 and 1, flipping the lowest bit gives the other player.
        const TrainerInfo *partner = CommInfo_GetPlayerProfile(CommSys_GetCurrentNetId() ^ 1);
        if (partner != nullptr && s->stringTemplate != nullptr) {
            StringTemplate_SetPlayerName(s->stringTemplate, 0, partner);
        }
        OpenMessage(s, MESSAGE_PARTNER_PICK, TEXT_PRINTER_INSTANT);
        s->waitCounter = 10;
        if (s->partnerCell < FACILITY_C_GRID_CELLS) {
            FacilityCTypeScreen_PaintCell(s, s->partnerCell, FACILITY_C_STYLE_PARTNER);
        }
        ScheduleGridCopy(s);
        s->subState = 4;
        return false;
    }
    case 4:
        // 0 means no answer yet, 1 means yes, and any other value is taken as no.
        if (s->partnerAnswer == 0) {
            return false;
        }
        if (s->partnerAnswer == 1) {
            if (s->partnerCell < FACILITY_C_GRID_CELLS) {
                // The cursor takes over the partner's cell, since cursorCell is what the screen
                // returns.
                s->cursorCell = s->partnerCell;
            }
            return true;
        }
        ClearMessage(s);
        if (s->partnerCell < FACILITY_C_GRID_CELLS) {
            FacilityCTypeScreen_PaintCell(s, s->partnerCell, FACILITY_C_STYLE_NORMAL);
        }
        ScheduleGridCopy(s);
        // The answer has been used up; left set, it would settle the next round before the partner
        // replied.
        s->partnerAnswer = 0;
        BackToGrid(s);
        return true;
    case 5:
        switch (AnswerYesNo(s)) {
        case 0:
            return false;
        case 1:
            Sound_StopEffect(SOUND_CURSOR, 0);
            Sound_PlayEffect(SOUND_FINAL_YES);
            CloseYesNo(s);
            s->subState = 6;
            return false;
        default:
            CloseYesNo(s);
            s->subState = 7;
            return false;
        }
    case 6:
        // Message 6 carries the answer, 1 for yes here and 2 for no below. Each is tried every
        // frame until it is accepted.
        return FacilityCTypeScreen_SendLinkMessage(s, 6, 1) != 0;
    default:
        if (FacilityCTypeScreen_SendLinkMessage(s, 6, 2) == 0) {
            return false;
        }
        // The grid is restored only once the refusal has been sent, so retries do not repeat this
        // part.
        ClearMessage(s);
        FacilityCTypeScreen_PaintCell(s, s->cursorCell, FACILITY_C_STYLE_NORMAL);
        ScheduleGridCopy(s);
        s->cursorMarker.animation = 1;
        BackToGrid(s);
        return true;
    }
}

// --- States 4 and 5

bool ExitSync(FacilityCTypeScreen *s)
{
    // Linked players wait for each other here, so neither begins to fade out before the other has
    // finished picking.
    if (s->subState == 0) {
        CommTiming_ClearSharedData();
        CommTiming_StartSync(kSyncEnd);
        s->subState = 1;
        return false;
    }
    if (CommTiming_IsSyncReached(kSyncEnd) == 0) {
        return false;
    }
    CommTiming_ClearSharedData();
    return true;
}

bool FadeOut(FacilityCTypeScreen *s)
{
    // Keeps the last message up for kFadeOutWait frames, then clears it and fades to black.
    switch (s->subState) {
    case 0:
        s->waitCounter = kFadeOutWait;
        s->subState = 1;
        return false;
    case 1:
        if (s->waitCounter > 0) {
            --s->waitCounter;
            return false;
        }
        ClearMessage(s);
        WipeOut();
        s->subState = 2;
        return false;
    default:
        return ScreenWipe_IsDone() != 0;
    }
}

using StateStep = bool (*)(FacilityCTypeScreen *s);
// Indexed by s->state, so the order must follow the FACILITY_C_SCREEN_ state values. A step
// returns true when its state is finished.
constexpr StateStep kStates[FACILITY_C_SCREEN_STATE_COUNT]
    = { FadeIn, ReturnFromSummary, Select, LinkExchange, ExitSync, FadeOut };

u8 AfterPick(const FacilityCTypeScreen *s)
{
    return Linked(s) ? FACILITY_C_SCREEN_EXIT_SYNC : FACILITY_C_SCREEN_FADE_OUT;
}

// Each step function starts from sub-state 0, so a state must be changed through here and not by
// setting s->state alone.
void Enter(FacilityCTypeScreen *s, u8 state)
{
    s->state = state;
    s->subState = 0;
}

// Returns 1 on failure too. With no process data allocated, ScreenMain ends the process on its
// first call and ScreenExit has nothing to release.
s32 ScreenInit(Process *process, u32 *)
{
    auto *args = static_cast<FacilityCScreenArgs *>(Process_GetArgs(process));
    if (args == nullptr) {
        return 1;
    }
    // A screen that cannot start answers with the cursor's cell.
    args->resultCell = args->cursorCell;
    // The screen's own heap must exist before the process data, which is allocated from it. If
    // that allocation fails, the heap is destroyed again.
    if (args->rankRow == nullptr || Heap_Create(HEAP_ID_APPLICATION, kHeap, FACILITY_C_SCREEN_HEAP_SIZE) == 0) {
        Facility_Log("facility C's type screen could not start");
        return 1;
    }
    auto *s = static_cast<FacilityCTypeScreen *>(Process_AllocData(process, sizeof(FacilityCTypeScreen), kHeap));
    if (s == nullptr) {
        Facility_Log("facility C's type screen could not start");
        Heap_Destroy(kHeap);
        return 1;
    }
    std::memset(s, 0, sizeof *s);
    for (Window &w : s->windows) {
        Window_Init(&w);
    }
    s->save = args->save;
    s->mode = args->mode;
    s->options = s->save != nullptr ? SaveData_GetOptions(s->save) : nullptr;
    s->resultCell = &args->resultCell;
    s->party = args->party;
    s->rankRow = args->rankRow;
    s->partnerLevel = args->partnerLevel;
    // The streak counts battles behind the player, so the coming one is the streak plus one.
    s->battleNumber = static_cast<u16>(args->streak + 1);
    // A remembered cell outside the grid starts the cursor at cell 0.
    s->cursorCell = args->cursorCell < FACILITY_C_GRID_CELLS ? args->cursorCell : 0;
    s->previousCell = s->cursorCell;
    // The zero left by memset would be a real cell, so the three cells that can be empty get their
    // own marker values.
    s->partnerCell = FACILITY_C_NO_CELL;
    s->decidedCell = FACILITY_C_NO_CELL;
    s->rememberedCell = FACILITY_C_NO_REMEMBERED_CELL;
    s->printerId = 0xFF;
    LoadResources(s);
    // Messages may write into s as soon as the command table is installed, so this comes after its
    // fields are filled. The entries and the live pointer are set before the table.
    if (Linked(s)) {
        FacilityCTypeScreen_RegisterLinkEntries();
        FacilityCTypeScreen_SetLive(s);
        FacilityLink_SetCommandTable(s);
    }
    Enter(s, FACILITY_C_SCREEN_FADE_IN);
    return 1;
}

// Runs one step of the current state per frame. A finished state is replaced here, so the step
// functions need not know what follows them. Returning 1 ends the process, which happens after the
// fade-out or when there is no screen data.
s32 ScreenMain(Process *process, u32 *)
{
    FacilityCTypeScreen *s = FacilityCTypeScreen_Of(process);
    if (s == nullptr) {
        return 1;
    }
    // A pick that has arrived pulls a browsing player into the exchange.
    if (s->decidedCell != FACILITY_C_NO_CELL && s->state == FACILITY_C_SCREEN_SELECT && s->summaryRunning == 0) {
        // The player may have the yes/no question open when the partner's pick arrives; it is
        // closed so that it does not stay behind the exchange.
        CloseYesNo(s);
        Enter(s, FACILITY_C_SCREEN_LINK_EXCHANGE);
    }
    // A state outside the table turns into the fade-out, so kStates is not read past its end and
    // the screen still closes.
    const u8 state = s->state < FACILITY_C_SCREEN_STATE_COUNT ? s->state : u8 { FACILITY_C_SCREEN_FADE_OUT };
    s->state = state;
    if (!kStates[state](s)) {
        FacilityCTypeScreen_UpdateSprites(s);
        return 0;
    }
    switch (state) {
    case FACILITY_C_SCREEN_FADE_IN:
        Enter(s, FACILITY_C_SCREEN_SELECT);
        break;
    case FACILITY_C_SCREEN_RETURN_FROM_SUMMARY:
        Enter(s, FACILITY_C_SCREEN_FADE_IN);
        // Marks the opening sync as done before FadeIn looks at it. Calling FadeIn here runs its
        // first step in this frame.
        s->linkStarted = Linked(s) ? 1 : 0;
        FadeIn(s);
        break;
    case FACILITY_C_SCREEN_SELECT:
        // linkPick is tested first. If neither flag is set the pick is final and the screen
        // leaves.
        if (s->linkPick != 0) {
            Enter(s, FACILITY_C_SCREEN_LINK_EXCHANGE);
        } else if (s->summaryReturn != 0) {
            Enter(s, FACILITY_C_SCREEN_RETURN_FROM_SUMMARY);
        } else {
            Enter(s, AfterPick(s));
        }
        break;
    case FACILITY_C_SCREEN_LINK_EXCHANGE:
        if (s->backToGrid != 0) {
            s->backToGrid = 0;
            Enter(s, FACILITY_C_SCREEN_SELECT);
        } else {
            Enter(s, AfterPick(s));
        }
        break;
    case FACILITY_C_SCREEN_EXIT_SYNC:
        Enter(s, FACILITY_C_SCREEN_FADE_OUT);
        break;
    default:
        return 1;
    }
    FacilityCTypeScreen_UpdateSprites(s);
    return 0;
}

// Hands the cursor's cell back through resultCell and releases everything, the process data and
// the heap last. Without screen data there is nothing to undo.
s32 ScreenExit(Process *process, u32 *)
{
    auto *args = static_cast<FacilityCScreenArgs *>(Process_GetArgs(process));
    FacilityCTypeScreen *s = FacilityCTypeScreen_Of(process);
    if (s == nullptr) {
        return 1;
    }
    *s->resultCell = s->cursorCell;
    // Still set when the screen is ended while the summary is open.
    if (s->summary != nullptr) {
        Process_Free(s->summary);
    }
    if (s->summaryArgs != nullptr) {
        Heap_Free(s->summaryArgs);
    }
    // Messages must stop reaching this screen before its memory is released.
    FacilityCTypeScreen_SetLive(nullptr);
    // The command table is given back only if it was installed for this screen, so one installed
    // for another context is left in place.
    if (FacilityLink_IsInstalledFor(s)) {
        FacilityLink_ReleaseContext(s);
        // The room's exchanges go on with the challenge's table.
        if (args != nullptr && FacilityC_IsLive(args->challenge)) {
            FacilityLink_SetCommandTable(args->challenge);
        }
    }
    FreeResources(s);
    Process_FreeData(process);
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

const ProcessTemplate FacilityCScreen_ProcessTemplate = { ScreenInit, ScreenMain, ScreenExit, -1 };

// Comparing the main step proves that the process is this screen before its data is cast to the
// screen's type. Other processes and null give null.
FacilityCTypeScreen *FacilityCTypeScreen_Of(Process *process)
{
    if (process == nullptr || process->steps.main != ScreenMain) {
        return nullptr;
    }
    return static_cast<FacilityCTypeScreen *>(Process_GetData(process));
}

// Records the style and changes palettes in the grid layer's tilemap buffer; the caller has to
// schedule the copy that makes it visible. Cells or styles out of range are ignored.
void FacilityCTypeScreen_PaintCell(FacilityCTypeScreen *s, u8 cell, u8 style)
{
    if (cell >= FACILITY_C_GRID_CELLS || style >= std::size(kStylePalettes)) {
        return;
    }
    s->cellStyles[cell] = style;
    if (s->bgConfig == nullptr) {
        return;
    }
    // Cell 6 is row 1, column 2: its rectangle starts at tile 16, row 5, and is 8 tiles wide and 4
    // high.
    const Rows &row = kCellRows[cell / 4];
    const u8 left = static_cast<u8>(8 * (cell % 4));
    Bg_SetTilemapRectPalette(s->bgConfig, kGridLayer, left, row.top, 8, row.height, kStylePalettes[style]);
    // The rectangle above also covered the coloured strip at the left edge. In the normal style
    // the strip gets its own palette back, 1 for cells 0 to 8 and 2 for the rest; other styles
    // colour it like the cell.
    if (style == FACILITY_C_STYLE_NORMAL) {
        const Rows &strip = kStripRows[cell / 4];
        Bg_SetTilemapRectPalette(s->bgConfig, kGridLayer, left, strip.top, 1, strip.height, cell <= 8 ? 1 : 2);
    }
}
