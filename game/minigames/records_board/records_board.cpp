// The board's process: set up the three layers and the kind's windows,
// fade in while drawing the page, wait for A or B, fade out.
#include "game/minigames/records_board/records_board.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/streak_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/online/online_match.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_vram.h"

#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <cstring>

namespace {

constexpr u32 kHeap = RECORDS_BOARD_HEAP;
constexpr u32 kTextLength = 800;
constexpr u32 kWipeSteps = 6;
constexpr u32 kDigits = 4;
constexpr u32 kFillStyle = 1;
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 0u;
// The species records are loaded on this heap rather than the board's own, so destroying kHeap
// does not release them; DrawPage has to free them itself.
constexpr u32 kSpeciesHeap = 11;
// These must be the same layers as in kLayerRows: RecordsBoard_Exit walks this list to free the
// tilemap buffers, and a layer added only to the rows would be passed over.
constexpr u32 kLayers[] = { 0, 2, 6 };

constexpr BgTextLayer kLayerRows[] = {
    { 0, 0x800, BG_SCREEN_SIZE_32x32, 0, 1, 0 },
    { 2, 0x800, BG_SCREEN_SIZE_32x32, 2, 3, 0 },
    { 6, 0x800, BG_SCREEN_SIZE_32x32, 6, 1, 0 },
};

// Every window is two tiles high, so it takes width * 2 tiles, and the next free baseTile follows
// from that: in kLayout0 the first window starts at 1 and takes 30 * 2 = 60, so the second starts
// at 61, and 61 + 28 * 2 = 117 gives the third. Widening a window means moving every later base.
// left + width must stay within the 32 columns of the layer.
struct WindowRow {
    u8 left;
    u8 top;
    u8 width;
    u16 baseTile;
};
constexpr WindowRow kLayout0[] = { { 2, 2, 30, 1 }, { 2, 7, 28, 61 }, { 2, 10, 28, 117 }, { 2, 12, 28, 173 },
    { 2, 15, 16, 229 }, { 2, 18, 28, 261 }, { 2, 20, 28, 317 } };
constexpr WindowRow kLayout1[] = { { 2, 2, 28, 1 }, { 2, 7, 28, 57 }, { 2, 10, 28, 113 }, { 2, 13, 28, 169 } };
constexpr WindowRow kLayout2[] = { { 2, 2, 28, 1 }, { 18, 7, 12, 57 }, { 2, 10, 28, 81 }, { 2, 13, 28, 137 } };
constexpr WindowRow kLayout3[] = { { 2, 2, 28, 1 }, { 2, 8, 28, 57 }, { 2, 11, 28, 113 } };
// Windows 2 and 4 share the tiles from 117, and 3 and 5 those from 173, so the two windows of a
// pair cannot show different text at the same time.
constexpr WindowRow kLayout4[] = { { 2, 2, 30, 1 }, { 2, 7, 28, 61 }, { 2, 7, 28, 117 }, { 2, 10, 28, 173 },
    { 2, 10, 28, 117 }, { 2, 12, 28, 173 }, { 2, 15, 16, 229 }, { 2, 18, 28, 261 }, { 2, 20, 28, 317 } };
// Indexed by page.layout without a range check, so RecordsBoard_GetLayout has to return 0 to 4.
// The longest table has nine rows, which is what RECORDS_BOARD_WINDOWS has to cover.
constexpr const WindowRow *kLayouts[] = { kLayout0, kLayout1, kLayout2, kLayout3, kLayout4 };

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Asked before each load so that a missing member costs only its own picture or text and leaves a
// line on stderr, while the board carries on.
bool HasMember(u32 archive, u32 member)
{
    if (!Archive_HasMemberById(archive, member, 1)) {
        std::fprintf(stderr, "records board: member %u of archive %u is missing\n", member, archive);
        return false;
    }
    return true;
}

void VBlank(void *data)
{
    auto *board = static_cast<RecordsBoard *>(data);
    if (board->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(board->bgConfig);
    }
}

// Used on the way in and on the way out, so that neither loading nor freeing graphics happens with
// layers on show.
void HideEverything()
{
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
}

void LoadPictures(RecordsBoard *board)
{
    if (HasMember(RECORDS_BOARD_ARCHIVE, 124)) {
        Graphics_LoadBgTiles(RECORDS_BOARD_ARCHIVE, 124, board->bgConfig, 2, 0, 0, 1, kHeap);
    }
    if (HasMember(RECORDS_BOARD_ARCHIVE, 123)) {
        Graphics_LoadBgTilemap(RECORDS_BOARD_ARCHIVE, 123, board->bgConfig, 2, 0, 0, 1, kHeap);
    }
    if (HasMember(RECORDS_BOARD_ARCHIVE, 170)) {
        Graphics_LoadPalette(RECORDS_BOARD_ARCHIVE, 170, GRAPHICS_PALETTE_MAIN_BG, 0, 64, kHeap);
    }
    if (HasMember(RECORDS_BOARD_SUB_ARCHIVE, 10)) {
        Graphics_LoadBgTiles(RECORDS_BOARD_SUB_ARCHIVE, 10, board->bgConfig, 6, 0, 0, 1, kHeap);
    }
    if (HasMember(RECORDS_BOARD_SUB_ARCHIVE, 11)) {
        Graphics_LoadBgTilemap(RECORDS_BOARD_SUB_ARCHIVE, 11, board->bgConfig, 6, 0, 0, 1, kHeap);
    }
    if (HasMember(RECORDS_BOARD_SUB_ARCHIVE, 12)) {
        Graphics_LoadPalette(RECORDS_BOARD_SUB_ARCHIVE, 12, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // A 16-colour palette is 32 bytes, so offset 416 is palette 13 (13 * 32), the one
        // AddWindows gives its windows, and 384 is palette 12. The main picture's 64 bytes cover
        // only palettes 0 and 1, so the two loads do not collide.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 416, kHeap);
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 384, kHeap);
    }
}

// The order matters: VRAM banks and modes come first, then the layers, and the pictures last
// because they load into layers 2 and 6 of the config. Main BG0 carries the windows and main BG2
// the picture; layer 6 is BG2 of the sub screen.
void SetUpGraphics(RecordsBoard *board)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const BgTextLayer &row : kLayerRows) {
        Bg_InitTextLayer(board->bgConfig, row);
        // Blanks tile 0, which is 32 bytes at 16 colours. The window tables start at tile 1 and so
        // leave it empty for the rest of layer 0.
        Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG2, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    LoadPictures(board);
}

void AddWindows(RecordsBoard *board)
{
    // The array has the full nine entries whatever the page uses, because RecordsBoard_Exit frees
    // it with that same count. If it cannot be had, windows stays null and DrawPage draws nothing.
    board->windows = Window_NewArray(kHeap, RECORDS_BOARD_WINDOWS);
    if (board->windows == nullptr) {
        return;
    }
    const WindowRow *rows = kLayouts[board->page.layout];
    for (u32 i = 0; i < board->page.windowCount; i++) {
        const WindowTemplate t { 0, rows[i].left, rows[i].top, rows[i].width, 2, 13, rows[i].baseTile };
        Window_AddFromTemplate(board->bgConfig, &board->windows[i], &t);
        if (Window_IsInUse(&board->windows[i])) {
            Window_FillColor(&board->windows[i], 0);
        }
    }
}

// Without a save the flag words and the data pointer stay zero from the initialiser, and
// facilityData is only looked at inside the save check, since it is null in that case.
RecordsBoardSource ReadSource(RecordsBoard *board, void *speciesRecords)
{
    RecordsBoardSource source {};
    source.data = board->facilityData;
    source.save = board->save;
    source.speciesRecords = speciesRecords;
    source.friendSlot = OnlineMatch_GetPartnerIndex();
    if (board->save != nullptr) {
        source.playerFlags = 0;
        for (u32 flag = 0; flag < 16; flag++) {
            // Packs sixteen single reads into one word, flag n at bit n: if only flags 0 and 3
            // read 1, playerFlags is 1 | 8 = 9.
            source.playerFlags |= FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(board->save), flag, FACILITY_OP_READ) << flag;
        }
        // The source's names count from one and the array from zero, so flags1, flags3 and flags4
        // come from indices 0, 2 and 3.
        std::memcpy(&source.flags1, board->facilityData->flags[0], sizeof source.flags1);
        std::memcpy(&source.flags3, board->facilityData->flags[2], sizeof source.flags3);
        std::memcpy(&source.flags4, board->facilityData->flags[3], sizeof source.flags4);
    }
    return source;
}

// Puts the name in template slot 0, the same slot Print fills with numbers. A print that shows the
// name must therefore come before the page's first print with a number. An entry past the end of
// the bank leaves the slot as it was.
void SetSpeciesName(RecordsBoard *board)
{
    if (board->page.speciesName == 0 || !HasMember(ARCHIVE_ID_MESSAGES, RECORDS_BOARD_SPECIES_BANK)) {
        return;
    }
    MessageLoader *names = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, RECORDS_BOARD_SPECIES_BANK, kHeap);
    if (names == nullptr) {
        return;
    }
    if (board->page.speciesName < MessageLoader_GetCount(names)) {
        MessageLoader_GetString(names, board->page.speciesName, board->source);
        StringTemplate_SetSlot(board->stringTemplate, 0, board->source, nullptr);
    }
    MessageLoader_Free(names);
}

// The number goes into the slot first, then the entry is read into source and expanded into text.
// The width is measured on the expanded text, as the number or name changes it.
void Print(RecordsBoard *board, const RecordsBoardPrint &print)
{
    Window *window = &board->windows[print.window];
    if (!Window_IsInUse(window)) {
        return;
    }
    if (print.clear) {
        Window_FillColor(window, 0);
    }
    if (print.hasNumber) {
        StringTemplate_SetNumber(board->stringTemplate, 0, print.number, kDigits, kFillStyle, 1);
    }
    MessageLoader_GetString(board->messages, print.entry, board->source);
    StringTemplate_Format(board->stringTemplate, board->text, board->source);
    const s32 width = Font_GetStringWidth(0, board->text, 0);
    s32 x = print.x;
    // x is the middle or the right edge of the text for these two alignments. With x = 100 and a
    // width of 51, centred text starts at 100 - 26 = 74 and right-aligned text at 49. A start left
    // of the window is raised to 0 below.
    if (print.align == RECORDS_BOARD_ALIGN_CENTRE) {
        x -= (width + 1) / 2;
    } else if (print.align == RECORDS_BOARD_ALIGN_RIGHT) {
        x -= width;
    }
    TextPrinter_AddWithColors(window, 0, board->text, x > 0 ? static_cast<u32>(x) : 0, 0, TEXT_PRINTER_INSTANT,
        kTextColours, nullptr);
}

// If anything it needs could not be allocated, the page stays empty, but the fades and the key
// wait still run, so the player can leave the board.
void DrawPage(RecordsBoard *board)
{
    if (board->windows == nullptr || board->messages == nullptr || board->stringTemplate == nullptr
        || board->text == nullptr || board->source == nullptr) {
        return;
    }
    void *speciesRecords = nullptr;
    if (board->kind == 5 && board->save != nullptr) {
        s32 result = 0;
        speciesRecords = SpeciesRecords_Load(board->save, kSpeciesHeap, &result);
        // A buffer can come back even when the load did not succeed; it is freed here and the page
        // is built as if there were no records.
        if (result != 1 && speciesRecords != nullptr) {
            Heap_Free(speciesRecords);
            speciesRecords = nullptr;
        }
    }
    const RecordsBoardSource source = ReadSource(board, speciesRecords);
    // Can release the records straight afterwards because the page holds plain values and no
    // pointers into them. The windows already exist with the layout chosen in RecordsBoard_Init,
    // so the built page has to keep to that layout.
    RecordsBoard_BuildPage(&source, board->mode, board->kind, board->species, &board->page);
    if (speciesRecords != nullptr) {
        Heap_Free(speciesRecords);
    }
    SetSpeciesName(board);
    for (u32 i = 0; i < board->page.printCount; i++) {
        Print(board, board->page.prints[i]);
    }
    // Copies are scheduled once per window after all prints, since several prints may share one
    // window.
    for (u32 i = 0; i < board->page.windowCount; i++) {
        if (Window_IsInUse(&board->windows[i])) {
            Window_ScheduleCopyToVram(&board->windows[i]);
        }
    }
}

// Lets one frame pass, then starts the wipe and draws the page in the same frame, so the text
// arrives while the screen is still fading in. Further calls only poll the wipe.
s32 FadeInAndDraw(RecordsBoard *board)
{
    if (board->step == 0) {
        board->step = 1;
        return 0;
    }
    if (board->step == 1) {
        ScreenWipe_Start(0, 1, 1, 0, kWipeSteps, 3, kHeap);
        DrawPage(board);
        board->step = 2;
        return 0;
    }
    return ScreenWipe_IsDone() ? 1 : 0;
}

s32 WaitForKey(RecordsBoard *board)
{
    // Keys are not looked at in the first frame of this state.
    if (board->step == 0) {
        board->step = 1;
        return 0;
    }
    return (Input_HeldKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 ? 1 : 0;
}

s32 FadeOut(RecordsBoard *board)
{
    if (board->step == 0) {
        ScreenWipe_Start(0, 0, 0, 0, kWipeSteps, 1, kHeap);
        board->step = 1;
        return 0;
    }
    return ScreenWipe_IsDone() ? 1 : 0;
}

} // namespace

s32 RecordsBoard_Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_SetCallback(nullptr, nullptr);
    HideEverything();
    // When the heap or the data cannot be had, 1 is still returned, and RecordsBoard_Main ends at
    // once on finding no data.
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, RECORDS_BOARD_HEAP_SIZE)) {
        return 1;
    }
    auto *board = static_cast<RecordsBoard *>(Process_AllocData(process, sizeof(RecordsBoard), kHeap));
    if (board == nullptr) {
        return 1;
    }
    // RecordsBoard_Exit and the drawing code take a null pointer to mean "never made", so the
    // record must be zeroed before anything can fail. Null arguments also leave mode, kind and
    // species at 0.
    std::memset(board, 0, sizeof *board);
    board->process = process;
    const auto *args = static_cast<const RecordsBoardArgs *>(Process_GetArgs(process));
    if (args != nullptr) {
        board->save = args->save;
        board->mode = args->mode;
        board->kind = args->kind;
        board->species = args->species;
    }
    board->facilityData = board->save != nullptr ? SaveData_GetFacilityData(board->save) : nullptr;
    // Layout and window count have to be known here, before AddWindows, although the page itself
    // is only built during the fade in.
    board->page.layout = static_cast<u8>(RecordsBoard_GetLayout(board->kind));
    board->page.windowCount = static_cast<u8>(RecordsBoard_GetWindowCount(board->page.layout));
    board->bgConfig = Bg_NewConfig(kHeap);
    if (board->bgConfig != nullptr) {
        SetUpGraphics(board);
    }
    TextPrinter_ResetSlots();
    if (HasMember(ARCHIVE_ID_MESSAGES, RECORDS_BOARD_TEXT_BANK)) {
        board->messages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, RECORDS_BOARD_TEXT_BANK, kHeap);
    }
    board->stringTemplate = StringTemplate_New(kHeap);
    board->text = String_New(kTextLength, kHeap);
    board->source = String_New(kTextLength, kHeap);
    if (board->bgConfig != nullptr) {
        AddWindows(board);
    }
    // Set last, when the config and its layers are complete, as the callback works on them from
    // then on.
    VBlank_SetCallback(VBlank, board);
    Display_EnableBothScreens();
    return 1;
}

s32 RecordsBoard_Main(Process *process, u32 *state)
{
    auto *board = static_cast<RecordsBoard *>(Process_GetData(process));
    if (board == nullptr) {
        return 1;
    }
    s32 (*const steps[])(RecordsBoard *) = { FadeInAndDraw, WaitForKey, FadeOut };
    if (*state >= std::size(steps)) {
        return 1;
    }
    // A step returns 0 to be called again and 1 when finished. step then goes back to 0 because
    // each step function counts its own stages from there. State runs 0, 1, 2, and the move to 3
    // ends the process in that same call.
    if (steps[*state](board) == 0) {
        return 0;
    }
    board->step = 0;
    ++*state;
    return *state >= std::size(steps) ? 1 : 0;
}

s32 RecordsBoard_Exit(Process *process, u32 *)
{
    if (auto *board = static_cast<RecordsBoard *>(Process_GetData(process)); board != nullptr) {
        for (String *s : { board->text, board->source }) {
            if (s != nullptr) {
                String_Free(s);
            }
        }
        if (board->stringTemplate != nullptr) {
            StringTemplate_Free(board->stringTemplate);
        }
        if (board->messages != nullptr) {
            MessageLoader_Free(board->messages);
        }
        if (board->windows != nullptr) {
            Window_FreeArray(board->windows, RECORDS_BOARD_WINDOWS);
        }
        HideEverything();
        if (board->bgConfig != nullptr) {
            // The tilemap buffers are reached through the config, so they go before it. A config
            // that exists has had all three layers set up by SetUpGraphics.
            for (u32 layer : kLayers) {
                Bg_FreeTilemapBuffer(board->bgConfig, layer);
            }
            Heap_Free(board->bgConfig);
        }
    }
    VBlank_SetCallback(nullptr, nullptr);
    // The board's data was allocated from kHeap, so it is freed before that heap is destroyed.
    Process_FreeData(process);
    Heap_Destroy(kHeap);
    return 1;
}

const ProcessTemplate RecordsBoard_ProcessTemplate { RecordsBoard_Init, RecordsBoard_Main, RecordsBoard_Exit, -1 };
