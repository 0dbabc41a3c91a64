/*
 * Builds and takes down everything the two screens stand on, and gives them their shared wipes,
 * yes/no question, debug view and call tables. LobbyScreen_Create makes a heap of its own, puts
 * the work block in it, sets up the display and the windows and only then installs the V-blank
 * callback. LobbyScreen_Free undoes this in an order that first stops whatever still points into
 * the work block, and destroys the heap last. Wipes and menus are given the same heap, so they
 * belong between those two calls. The link and lobby calls go through replaceable tables, so the
 * screens' states never name the real functions.
 */
#include "game/plaza_lobby/screens/lobby_screen_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/plaza_lobby/subapps/lobby_app_calls.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = LOBBY_SCREEN_HEAP;
constexpr u32 kArchive = 92;
constexpr u32 kTitleBank = 674;
constexpr u32 kConnectBank = 674;
constexpr u32 kLeaveBank = 695;
constexpr u32 kErrorBank = 695;
constexpr u32 kTitleEntry = 21;

constexpr u8 kPictureLayer = 0;
constexpr u8 kTextLayer = 1;
constexpr u8 kSubPictureLayer = 4;
// The same four numbers stand in lobby_message_window.cpp, which draws with what is loaded here;
// change both together.
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 13;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 14;

// Archive 92's members.
constexpr u32 kPalettes = 3;
// Eleven palettes of 32 bytes, 0 to 10. Palettes 11 to 14 hold the fonts and frames, so a larger
// size would overwrite them.
constexpr u32 kPaletteBytes = 352;
constexpr u32 kCyclePalettes = 4;
constexpr u32 kMainTiles = 2;
constexpr u32 kMainTilemap = 5;
constexpr u32 kSubTiles = 10;
constexpr u32 kSubTilemap = 11;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, 0, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
// 0x800 bytes are 32 x 32 map entries of two bytes. LobbyScreen_Free walks this same table, so
// each layer listed here also gets its tilemap buffer freed.
constexpr BgTextLayer kLayers[] = {
    { kPictureLayer, 0x800, BG_SCREEN_SIZE_32x32, 29, 0, 1 },
    { kTextLayer, 0x800, BG_SCREEN_SIZE_32x32, 28, 4, 0 },
    { kSubPictureLayer, 0x800, BG_SCREEN_SIZE_32x32, 29, 0, 0 },
};
// Palette 12 is the one Font_LoadPaletteA fills. The 6 x 4 tiles take 516 to 539, between the
// error window and the title.
const WindowTemplate kYesNoWindow = { kTextLayer, 25, 13, 6, 4, 12, 516 };

// Windows: frame kind, bank, left, top, width, height, base tile.
struct WindowPlace {
    u32 frameKind;
    u32 left, top, width, height, baseTile;
};
// The windows share one layer's tiles, and each base follows from the size of the one before: talk
// 40 + 27 * 4 = 148, error 148 + 23 * 16 = 516, yes/no 516 + 24 = 540, title up to 583. Enlarging
// a window means moving the bases after it. Both talk windows use kTalk, hence the same tiles and
// place, so only one of them can be on screen at a time.
constexpr WindowPlace kTitle = { LOBBY_FRAME_STANDARD, 5, 1, 22, 2, 540 };
constexpr WindowPlace kTalk = { LOBBY_FRAME_MESSAGE_BOX, 2, 19, 27, 4, 40 };
constexpr WindowPlace kError = { LOBBY_FRAME_STANDARD, 4, 4, 23, 16, 148 };

// Filled by position, so the order must follow the members of LobbyScreenLink.
const LobbyScreenLink kLink = {
    [](SaveData *save, void *ownProfile) { CommState_StartLobby(save, ownProfile); },
    CommState_IsError,
    CommState_IsLobbyError,
    CommState_IsLobbyLoginDone,
    CommState_IsLobbyRunning,
    CommState_GetErrorRecord,
    CommState_StartDisconnect,
    CommState_Exists,
    WirelessIcon_Show,
};
// Never null: the setter puts the real table back when given null, so callers need no check.
const LobbyScreenLink *sLink = &kLink;

const LobbyScreenLobby kLobby = {
    LobbyAppCalls_GetOwnProfile,
    LobbyAppCalls_PublishPresence,
    LobbyAppCalls_FreePresence,
    LobbyAppCalls_IsDataCorrupted,
    LobbyAppCalls_GetClientErrorNumber,
    LobbyAppCalls_PublishOwnPlace,
    LobbyAppCalls_IsPlacePublished,
};
const LobbyScreenLobby *sLobby = &kLobby;

void AddWindow(LobbyMessageWindow *w, BgConfig *bg, const WindowPlace &p, u32 bank, SaveData *save)
{
    LobbyMessageWindow_Init(w, bg, p.frameKind, bank, p.left, p.top, p.width, p.height, p.baseTile, save, kHeap);
}

// Runs from the V-blank callback with the work block as data, so it must be uninstalled before
// that block is freed.
void VBlank(void *data)
{
    auto *work = static_cast<LobbyEntryScreenWork *>(data);
    VramTransfer_RunAll();
    if (work->bg != nullptr) {
        Bg_RunScheduledUpdates(work->bg);
    }
}

// The index is tested first, so the size is only asked for a member that exists. Anything under 8
// bytes counts as absent.
bool HasMember(u32 member)
{
    return member < Archive_GetMemberCountById(kArchive) && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

void LoadPictures(LobbyEntryScreenWork *work)
{
    if (!Archive_Exists(kArchive)) {
        return;
    }
    if (HasMember(kPalettes)) {
        Graphics_LoadPalette(kArchive, kPalettes, GRAPHICS_PALETTE_MAIN_BG, 0, kPaletteBytes, kHeap);
        Graphics_LoadPalette(kArchive, kPalettes, GRAPHICS_PALETTE_SUB_BG, 0, kPaletteBytes, kHeap);
    }
    const struct {
        u32 tiles, tilemap;
        u8 layer;
    } pictures[] = { { kMainTiles, kMainTilemap, kPictureLayer }, { kSubTiles, kSubTilemap, kSubPictureLayer } };
    for (const auto &p : pictures) {
        // Tiles and tilemap load as a pair or not at all, so a map never refers to tiles that were
        // not loaded.
        if (HasMember(p.tiles) && HasMember(p.tilemap)) {
            Graphics_LoadBgTiles(kArchive, p.tiles, work->bg, p.layer, 0, 0, 0, kHeap);
            Graphics_LoadBgTilemap(kArchive, p.tilemap, work->bg, p.layer, 0, 0, 0, kHeap);
        }
    }
}

void SetUpGraphics(LobbyEntryScreenWork *work)
{
    GX_BlendNone();
    Display_SetVramBanks(&kBanks);
    ScreenWipe_SetBackdropColor(0);
    Bg_SetGraphicsModes(&kModes);
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(work->bg, row);
        Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
    }
    // Offsets are in bytes at 32 per palette: 12 * 32 = 384 and 11 * 32 = 352, right behind the
    // picture palettes loaded later.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 12 * 32, kHeap);
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 11 * 32, kHeap);
    WindowFrame_LoadGraphics(work->bg, kTextLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    // Without a save or its options, the message box takes frame style 0.
    const Options *options = work->save != nullptr ? SaveData_GetOptions(work->save) : nullptr;
    const u8 style = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    WindowFrame_LoadMessageBoxGraphics(work->bg, kTextLayer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
    LoadPictures(work);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ | DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 1);
    // Comes after the pictures' palettes, because its task starts replacing palette 0 on both
    // screens.
    LobbyPaletteCycle_Init(&work->cycle, kArchive, kCyclePalettes, kHeap);
}

} // namespace

const LobbyScreenLink &LobbyScreen_Link()
{
    return *sLink;
}

const LobbyScreenLobby &LobbyScreen_Lobby()
{
    return *sLobby;
}

// Keeps the pointer and not a copy, so the table has to live until it is replaced or reset with
// null.
void LobbyScreens_SetLinkForTests(const LobbyScreenLink *link)
{
    sLink = link != nullptr ? link : &kLink;
}

void LobbyScreens_SetLobbyForTests(const LobbyScreenLobby *lobby)
{
    sLobby = lobby != nullptr ? lobby : &kLobby;
}

LobbyEntryScreenWork *LobbyScreen_Create(Process *process, SaveData *save, bool entry)
{
    // A failed set-up must leave null here, as Main and Exit decide by this pointer whether there
    // is a screen at all.
    process->data = nullptr;
    if (Heap_Create(HEAP_ID_APPLICATION, kHeap, LOBBY_SCREEN_HEAP_SIZE) == 0) {
        return nullptr;
    }
    auto *work = static_cast<LobbyEntryScreenWork *>(Process_AllocData(process, sizeof(LobbyEntryScreenWork), kHeap));
    if (work == nullptr) {
        // Exit skips LobbyScreen_Free when there is no work block, so the heap has to be given
        // back here.
        Heap_Destroy(kHeap);
        return nullptr;
    }
    std::memset(work, 0, sizeof *work);
    work->save = save;
    work->isEntry = entry ? 1 : 0;
    work->errorNumber = -1;
    for (LobbyMessageWindow *w : { &work->talkA, &work->talkB, &work->error, &work->title }) {
        // Zero is a valid entry, so each window is marked hidden. The exit screen never sets up
        // talkB, and this mark keeps it out of the view.
        w->shownEntry = LOBBY_NO_ENTRY;
    }
    // The previous callbacks are taken off before the display they serve is rebuilt.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    VramTransfer_Init(64, kHeap);
    work->bg = Bg_NewConfig(kHeap);
    if (work->bg != nullptr) {
        SetUpGraphics(work);
    }
    AddWindow(&work->talkA, work->bg, kTalk, entry ? kConnectBank : kLeaveBank, save);
    if (entry) {
        AddWindow(&work->talkB, work->bg, kTalk, kErrorBank, save);
    }
    AddWindow(&work->error, work->bg, kError, kErrorBank, save);
    AddWindow(&work->title, work->bg, kTitle, kTitleBank, save);
    LobbyMessageWindow_PrintCentered(&work->title, kTitleEntry);
    // Installed last, when the transfer queue, the background and the windows that the callback
    // relies on are in place.
    VBlank_SetCallback(VBlank, work);
    return work;
}

void LobbyScreen_Free(Process *process, LobbyEntryScreenWork *work)
{
    // The callback and the palette task both hold pointers into the work block and run at V-blank,
    // so they stop before anything is released.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    LobbyPaletteCycle_Stop(&work->cycle);
    // The field does not draw its lower screen again: the backdrop must not
    // stay there.
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 0);
    // Still set only if the screen ends while the question is open.
    if (work->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(work->yesNo, kHeap);
        work->yesNo = nullptr;
    }
    // The windows go before the background configuration they were added to.
    for (LobbyMessageWindow *w : { &work->talkA, &work->talkB, &work->error, &work->title }) {
        LobbyMessageWindow_Free(w);
    }
    if (work->bg != nullptr) {
        for (const BgTextLayer &row : kLayers) {
            Bg_FreeTilemapBuffer(work->bg, row.layer);
        }
        Heap_Free(work->bg);
        work->bg = nullptr;
    }
    VramTransfer_Free();
    Process_FreeData(process);
    // Last, because the work block and the other allocations live in this heap.
    Heap_Destroy(kHeap);
}

void LobbyScreen_WipeIn()
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_LAST_COLOR, 6, 1, kHeap);
}

void LobbyScreen_WipeOut()
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 6, 1, kHeap);
}

bool LobbyScreen_IsWipeDone()
{
    return ScreenWipe_IsDone();
}

void LobbyScreen_OpenYesNo(LobbyEntryScreenWork *work)
{
    // A call while the menu is open keeps that menu.
    if (work->yesNo == nullptr && work->bg != nullptr) {
        work->yesNo = ChoiceMenu_NewYesNo(work->bg, &kYesNoWindow, kStandardFrameTile, kStandardFramePalette, kHeap);
    }
}

intptr_t LobbyScreen_ProcessYesNo(LobbyEntryScreenWork *work)
{
    // A question that could not be made reads as no.
    if (work->yesNo == nullptr) {
        return 1;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(work->yesNo, kHeap);
    if (answer != MENU_NOTHING_CHOSEN) {
        // Once answered, the pointer is dropped, so LobbyScreen_Free leaves the menu alone. Asking
        // again without LobbyScreen_OpenYesNo then reads as no.
        work->yesNo = nullptr;
    }
    return answer;
}

void LobbyScreen_FillView(const LobbyEntryScreenWork *work, LobbyScreenView *view)
{
    *view = LobbyScreenView {};
    // The number stays in the work block, but is reported only while the error window is shown.
    view->errorNumber = work->error.shownEntry != LOBBY_NO_ENTRY ? work->errorNumber : -1;
    // The error window over the talk windows over nothing.
    for (const LobbyMessageWindow *w : { &work->talkA, &work->talkB, &work->error }) {
        if (w->shownEntry != LOBBY_NO_ENTRY) {
            view->bank = w->bank;
            view->entry = w->shownEntry;
        }
        if (w->waitIcon != nullptr) {
            view->waitIcon = 1;
        }
    }
    view->yesNo = work->yesNo != nullptr ? 1 : 0;
    // This is the row the next copy will use, since the step moves on after loading.
    view->paletteRow = static_cast<u32>(work->cycle.row);
}
