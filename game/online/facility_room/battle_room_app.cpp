// The battle room's process, its one screen's set-up and tear-down and the
// drawing the states share. The states are battle_room_states.cpp.
#include "game/online/online_heap.h"
#include "game/online/facility_room/battle_room_work.h"
#include "game/online/online_backdrop.h"

#include "game/online/facility_room/battle_room_match.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "g2d_resource/resource_file.h"
#include "gx/gx_vram.h"

#include "auth/hlx_account.h"
#include "base/hlx_error.h"
#include "base/hlx_http.h"
#include "base/hlx_memory.h"
#include "base/hlx_server_clock.h"
#include "heap/exp_heap.h"
#include "rtc/rtc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The room's windows, message banks, strings, sprites and work all come from this one heap, which
// RoomInit creates and RoomExit destroys last.
constexpr u32 kHeap = BATTLE_ROOM_HEAP;
// The online library's 0x20000 bytes are taken out of this heap as well, so everything else in the
// room shares at most the remaining 0x30000 (196,608) bytes.
constexpr u32 kHeapSize = 0x50000;
constexpr u32 kOnlineHeapSize = 0x20000;
constexpr u32 kSpriteArchive = 104;
constexpr u32 kBanks[3] = { 670, 674, 695 };
constexpr u32 kTitleEntry = 10;
constexpr u32 kTemplateSlots = 11;
constexpr u32 kTemplateChars = 32;
constexpr u32 kMessageChars = 180;
constexpr u32 kErrorChars = 256;
// Stands for "no text is printing". The zeroed work would read as printer 0, so RoomInit has to
// store this value explicitly.
constexpr u8 kNoPrinter = 255;
constexpr u32 kFont = 1;
constexpr u32 kDigitFont = 0;

constexpr u8 kTextLayer = 0;
constexpr u8 kMainPictureLayer = 1;
constexpr u8 kSubTextLayer = 4;
constexpr u8 kSubPictureLayer = 5;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 14;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u8 kBoxFramePalette = 14;
constexpr u8 kTextPalette = 13;
constexpr u32 kTitleColours = 0xF0E00;
constexpr u32 kDigitColours = 0x10200;
constexpr u32 kErrorDigits = 5;
constexpr s32 kGeneralErrorEntry = 11;

// Archive 104's arrows: characters, palette, cells, animations.
constexpr u32 kArrowMembers[4] = { 35, 9, 36, 37 };
constexpr s32 kArrowPalettes = 3;
constexpr s32 kArrowResource = 68;
// A number box covers pixels 208 to 239 across and 112 to 127 down (tile 26, 14, size 4 by 2).
// Both arrows sit on its middle line, x 224, one just above it at 111 and one just below at 129.
// Move the boxes and these must follow.
constexpr s16 kArrowPlaces[2][2] = { { 224, 111 }, { 224, 129 } };

const VramBankTemplate kVramBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
const SpriteRenderingTemplate kRendering { { 0, 126, 0, 32, 0, 126, 0, 32 } };
const SpriteCharTemplate kChars { 20, 2'048, 2'048, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 2, 2, 2, 2, 0, 0 };
constexpr u32 kSpriteCount = 10;

// ScreenInit sets up each row and ScreenExit frees the tilemap buffer of the same rows, so the two
// stay matched as long as both walk this table.
constexpr BgTextLayer kLayers[] = {
    { kTextLayer, 0x800, BG_SCREEN_SIZE_32x32, 31, 0, 0 },
    { kMainPictureLayer, 0x800, BG_SCREEN_SIZE_32x32, 30, 2, 1 },
    { kSubTextLayer, 0x800, BG_SCREEN_SIZE_32x32, 30, 4, 0 },
    { kSubPictureLayer, 0x800, BG_SCREEN_SIZE_32x32, 27, 2, 2 },
};

// The last number of each template is its first tile, and the windows are packed without gaps: the
// message window takes 27 x 4 = 108 tiles from 40, so the room box starts at 148, the rank box at
// 156, the error window at 164, the title at 532 and the yes/no menu at 580. Enlarging a window
// means moving those after it. Tiles below 40 hold the two frames, from 1 and 31.
const WindowTemplate kMessageWindow = { kTextLayer, 2, 19, 27, 4, kTextPalette, 40 };
const WindowTemplate kTitleWindow = { kTextLayer, 4, 1, 24, 2, kTextPalette, 532 };
// The room and rank boxes share one place on the screen and differ only in their tiles, so one
// must be cleared before the other is drawn; BattleRoom_ShowArrows clears both.
const WindowTemplate kRoomBox = { kTextLayer, 26, 14, 4, 2, kTextPalette, 148 };
const WindowTemplate kRankBox = { kTextLayer, 26, 14, 4, 2, kTextPalette, 156 };
const WindowTemplate kErrorWindow = { kTextLayer, 4, 4, 23, 16, kTextPalette, 164 };
const WindowTemplate kYesNoWindow = { kTextLayer, 23, 13, 7, 4, kTextPalette, 580 };

// These values index kFrameSteps, so the order here and there must agree. RoomMain ends the
// process at FRAME_DONE or above.
enum FrameStep : u32 {
    FRAME_WAIT_DRIVER = 0,
    FRAME_INIT = 1,
    FRAME_WIPE_IN = 2,
    FRAME_MAIN = 3,
    FRAME_EXIT = 4,
    FRAME_DONE = 5,
};

// Packs the day into one number that grows with the calendar: year value 9, month 3, day 14 gives
// 0x9030E. The room marks use it to tell one day from another.
u32 NetworkDate()
{
    RtcDate date {};
    RtcTime time {};
    if (HLX_GetServerDateTime(&date, &time) == 0) {
        // No service clock yet: the console's own day.
        RTC_GetDate(&date);
    }
    return static_cast<u32>(date.year) << 16 | static_cast<u32>(date.month) << 8 | static_cast<u32>(date.day);
}

void HaltOnFatalError(s32 code)
{
    Comm_HaltOnOnlineError(code);
}

// The initialisers are positional and flat: the nested connect calls come first, in the order of
// their struct, then the two members of the room's own. A swapped pair with the same signature
// would still compile.
const BattleRoomLibrary kLibrary = {
    CommState_HoldForWeb,
    CommState_ReleaseHold,
    HLX_InitInternetConnect,
    HLX_SelectAuthServer,
    HLX_ConnectInternetAsync,
    HLX_ProcessInternetConnect,
    HLX_IsInternetConnectDone,
    HLX_GetInternetConnectStatus,
    HLX_GetApInfo,
    HLX_CleanupInternetConnect,
    HLX_StartAccountAuth,
    HLX_ProcessAccountAuth,
    HLX_GetLastError,
    HLX_ClearError,
    BattleRoom_ShutdownFriendsMatch,
    HLX_ProcessHttp,
    NetworkDate,
    HaltOnFatalError,
};
// Never null, because BattleRoomApp_SetLibrary turns null into the built-in table; callers use it
// without a test.
const BattleRoomLibrary *sLibrary = &kLibrary;
BattleRoomRecordBuilder sRecordBuilder;
// The running room for the outside getters; set at the end of the first init step and cleared in
// RoomExit before the work is freed.
BattleRoomWork *sRoom;
bool HasMember(u32 archive, u32 member, u32 least)
{
    return Archive_HasMemberById(archive, member, least);
}

void StartCycle(BattleRoomWork *w)
{
    OnlineBackdrop_StartCycle(&w->cycle, kTextLayer, kSubTextLayer, kHeap);
}

// Runs on each vertical blank while the room is up. Both pointers are tested because the room can
// run without sprites or backgrounds, and RoomExit removes this callback before it frees either of
// them.
void VBlank(void *data)
{
    auto *w = static_cast<BattleRoomWork *>(data);
    VramTransfer_RunAll();
    if (w->spriteSystem != nullptr) {
        SpriteSystem_TransferOam();
    }
    if (w->bg != nullptr) {
        Bg_RunScheduledUpdates(w->bg);
    }
}

// Afterwards the sprite system and its manager are either both set or both null. CloseSprites
// tests just the system and RoomMain just the manager, so a new early return must keep that
// pairing. All four archive members are checked before anything is created, which leaves nothing
// to undo when one is missing.
void OpenSprites(BattleRoomWork *w)
{
    for (u32 member : kArrowMembers) {
        if (!HasMember(kSpriteArchive, member, 16)) {
            return; // no arrows: the number boxes still work
        }
    }
    w->spriteSystem = SpriteSystem_New(kHeap);
    if (w->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(w->spriteSystem, &kRendering, &kChars, 32);
    w->spriteManager = SpriteSystem_NewManager(w->spriteSystem);
    if (w->spriteManager == nullptr) {
        // The system is given back here; a system left without a manager would break the pairing
        // that CloseSprites relies on.
        SpriteSystem_Free(w->spriteSystem);
        w->spriteSystem = nullptr;
        return;
    }
    SpriteSystem_InitSpriteList(w->spriteSystem, w->spriteManager, kSpriteCount);
    SpriteSystem_InitResources(w->spriteSystem, w->spriteManager, kCapacities);
    const u32 *m = kArrowMembers;
    SpriteSystem_LoadChars(w->spriteSystem, w->spriteManager, kSpriteArchive, m[0], 1, SPRITE_SCREEN_MAIN,
        kArrowResource);
    SpriteSystem_LoadPalette(w->spriteSystem, w->spriteManager, kSpriteArchive, m[1], 0, kArrowPalettes,
        SPRITE_SCREEN_MAIN, kArrowResource);
    SpriteSystem_LoadCellBank(w->spriteSystem, w->spriteManager, kSpriteArchive, m[2], 1, kArrowResource);
    SpriteSystem_LoadCellAnimBank(w->spriteSystem, w->spriteManager, kSpriteArchive, m[3], 1, kArrowResource);
    for (u32 i = 0; i < 2; i++) {
        SpriteHandleTemplate t {};
        t.x = kArrowPlaces[i][0];
        t.y = kArrowPlaces[i][1];
        t.sequence = static_cast<u16>(i);
        t.priority = 1;
        t.screen = SPRITE_SCREEN_MAIN;
        for (s32 &id : t.resourceIds) {
            id = kArrowResource;
        }
        // No multi-cell resources are loaded, so these two ids must not keep the shared arrow id
        // the loop above gave them.
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        SpriteHandle *arrow = SpriteSystem_AddSprite(w->spriteSystem, w->spriteManager, &t);
        // A handle can come back without a sprite behind it. It is deleted and stored as null, so
        // later code needs only the one null test.
        if (arrow != nullptr && arrow->sprite == nullptr) {
            SpriteHandle_Delete(arrow);
            arrow = nullptr;
        }
        if (arrow != nullptr) {
            // The second arrow asks for animation 1. If the bank has a single animation, it falls
            // back to 0 rather than index past the end.
            if (t.sequence >= SpriteHandle_GetAnimationCount(arrow)) {
                SpriteHandle_SetAnimation(arrow, 0);
            }
            SpriteHandle_SetAutoAnimate(arrow, 1);
            // The arrows stay hidden until BattleRoom_ShowArrows turns them on beside a number
            // box.
            SpriteHandle_SetDrawFlag(arrow, 0);
        }
        w->arrows[i] = arrow;
    }
}

void CloseSprites(BattleRoomWork *w)
{
    if (w->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_FreeManager(w->spriteSystem, w->spriteManager);
    SpriteSystem_Free(w->spriteSystem);
    w->spriteSystem = nullptr;
    w->spriteManager = nullptr;
    w->arrows[0] = w->arrows[1] = nullptr;
}

// Just creates the heap. WaitDriver installs it for the online library later, once the wireless
// driver is running.
bool SetUpOnline(BattleRoomWork *w)
{
    w->onlineHeap = OnlineHeap_Create(kHeap, kOnlineHeapSize, &w->onlineBlock);
    return w->onlineHeap != nullptr;
}

void TearDownOnline(BattleRoomWork *w)
{
    OnlineHeap_Destroy(&w->onlineHeap, &w->onlineBlock);
    w->onlineReady = 0;
}

void LoadBackdrop(BattleRoomWork *w)
{
    OnlineBackdrop_Load(w->bg, kMainPictureLayer, kSubPictureLayer, kHeap, "battle room");
    // The offset is in bytes: a 16-colour palette takes 32, so palette 13 starts at 416.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, kHeap);
    Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kTextPalette * 32, kHeap);
    const Options *options = w->args->options;
    // Without options the message box uses frame style 0.
    const u8 style = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    WindowFrame_LoadMessageBoxGraphics(w->bg, kTextLayer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
    WindowFrame_LoadGraphics(w->bg, kTextLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    ScreenWipe_SetBackdropColor(0);
    StartCycle(w);
}

// Just the title is drawn here. The other windows are only reserved and appear when a state first
// draws into them.
void AddWindows(BattleRoomWork *w)
{
    Window_AddFromTemplate(w->bg, &w->messageWindow, &kMessageWindow);
    Window_AddFromTemplate(w->bg, &w->titleWindow, &kTitleWindow);
    Window_AddFromTemplate(w->bg, &w->roomBox, &kRoomBox);
    Window_AddFromTemplate(w->bg, &w->rankBox, &kRankBox);
    Window_AddFromTemplate(w->bg, &w->errorWindow, &kErrorWindow);
    Window_FillColor(&w->titleWindow, 0);
    if (w->title != nullptr) {
        // The title is centred in 24 x 8 = 192 pixels. With no title string the strip is still
        // cleared and shown, empty.
        const u32 x = Font_GetCenteredX(kFont, w->title, 0, kTitleWindow.width * 8);
        TextPrinter_AddWithColors(&w->titleWindow, kFont, w->title, x, 0, TEXT_PRINTER_INSTANT, kTitleColours,
            nullptr);
    }
    Window_PutAndCopy(&w->titleWindow);
}

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 8, 1, kHeap);
}

// The strings, layers and windows must exist before BattleRoomStates_Start at the end, which may
// print a message straight away.
void ScreenInit(BattleRoomWork *w)
{
    w->title = w->banks[ROOM_BANK_ROOM] != nullptr && kTitleEntry < MessageLoader_GetCount(w->banks[ROOM_BANK_ROOM])
        ? MessageLoader_GetNewString(w->banks[ROOM_BANK_ROOM], kTitleEntry)
        : nullptr;
    w->message = String_New(kMessageChars, kHeap);
    w->errorText = String_New(kErrorChars, kHeap);
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    if (w->bg != nullptr) {
        for (const BgTextLayer &row : kLayers) {
            Bg_InitTextLayer(w->bg, row);
        }
        Bg_ClearTilesRange(kTextLayer, 32, 0, kHeap);
        Bg_ClearTilesRange(kSubTextLayer, 32, 0, kHeap);
        LoadBackdrop(w);
        AddWindows(w);
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    WirelessIcon_Show();
    w->ownRank = FacilityPlayer_UpdateRank(w->args->facilityPlayer, FACILITY_OP_READ);
    // The rank is used as a request argument and as the first value on show, so anything outside 1
    // to FACILITY_RANK_MAX is taken as 1.
    if (w->ownRank < 1 || w->ownRank > FACILITY_RANK_MAX) {
        w->ownRank = 1;
    }
    // ownRank stays fixed from here on, while rank is the one on show, which the leaders mode lets
    // the player change.
    w->rank = w->ownRank;
    w->room = 1;
    BattleRoomStates_Start(w);
}

// Undoes ScreenInit and whatever the states left open. Freed pointers are set to null and windows
// are removed only while in use; RoomExit reads the message pointer to see whether this still has
// to run.
void ScreenExit(BattleRoomWork *w)
{
    BattleRoom_StopCycle(w);
    if (w->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(w->yesNo, kHeap);
        w->yesNo = nullptr;
    }
    BattleRoom_HideWaitIcon(w);
    for (String **string : { &w->title, &w->message, &w->errorText }) {
        if (*string != nullptr) {
            String_Free(*string);
            *string = nullptr;
        }
    }
    for (Window *window : { &w->messageWindow, &w->titleWindow, &w->roomBox, &w->rankBox, &w->errorWindow }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    if (w->bg != nullptr) {
        for (const BgTextLayer &row : kLayers) {
            Bg_FreeTilemapBuffer(w->bg, row.layer);
        }
    }
}

// The online heap is installed only once the driver has started. From then on onlineReady lets
// RoomMain poll the library each frame.
u32 WaitDriver(BattleRoomWork *w)
{
    if (CommWireless_IsDriverStarted() == 0) {
        return FRAME_WAIT_DRIVER;
    }
    OnlineHeap_Install(w->onlineHeap);
    w->onlineReady = 1;
    return FRAME_INIT;
}

u32 InitScreen(BattleRoomWork *w)
{
    ScreenInit(w);
    return FRAME_WIPE_IN;
}

// The states are not stepped until the wipe is done, so no key press reaches a menu on a dark
// screen.
u32 WipeIn(BattleRoomWork *)
{
    return ScreenWipe_IsDone() ? FRAME_MAIN : FRAME_WIPE_IN;
}

u32 MainScreen(BattleRoomWork *w)
{
    // The icon counts the other way round from the link level: level 0 shows 3, level 1 shows 2,
    // and 3 or more shows 0.
    WirelessIcon_SetStrength(3 - std::min<u32>(HLX_GetLinkLevel(), 3));
    // A state that changed starts with its sub-step and frame count at zero. The closing state
    // depends on this, as it never clears them itself.
    const u32 before = w->state;
    BattleRoomStates_Step(w);
    if (w->state != before) {
        w->subStep = 0;
        w->subFrames = 0;
    }
    // The quit state sets leave after starting the wipe-out, so the states are not stepped again
    // and ExitScreen just waits for that wipe.
    return w->leave != 0 ? FRAME_EXIT : FRAME_MAIN;
}

u32 ExitScreen(BattleRoomWork *w)
{
    if (!ScreenWipe_IsDone()) {
        return FRAME_EXIT;
    }
    ScreenExit(w);
    return FRAME_DONE;
}

// Fills the table's last place; RoomMain returns before it would call this step.
u32 Done(BattleRoomWork *)
{
    return FRAME_DONE;
}

using FrameFn = u32 (*)(BattleRoomWork *w);
constexpr FrameFn kFrameSteps[] = { WaitDriver, InitScreen, WipeIn, MainScreen, ExitScreen, Done };

// Runs in two calls. The first builds the heap, the work, the graphics and the online heap; the
// second loads the online overlays and starts the wireless driver. An early failure leaves the
// process data null or the online heap missing, and RoomMain ends on either.
s32 RoomInit(Process *process, u32 *step)
{
    if (*step == 0) {
        VBlank_SetCallback(nullptr, nullptr);
        HBlank_ClearCallback();
        Display_ResetMainLayers();
        Display_ResetSubLayers();
        Display_WriteMainLayerBits(0);
        Display_WriteSubLayerBits(0);
        // Cleared before the first thing that can fail, so that main and exit can tell there is no
        // work.
        process->data = nullptr;
        auto *args = static_cast<BattleRoomArgs *>(Process_GetArgs(process));
        if (args == nullptr || Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize) == 0) {
            return 1; // main finds no work and ends
        }
        auto *w = static_cast<BattleRoomWork *>(Process_AllocData(process, sizeof(BattleRoomWork), kHeap));
        if (w == nullptr) {
            return 1;
        }
        // The null tests all through the room, and its teardown, count on each pointer and flag
        // starting at zero.
        std::memset(w, 0, sizeof *w);
        w->args = args;
        w->printerId = kNoPrinter;
        w->bg = Bg_NewConfig(kHeap);
        Display_SetVramBanks(&kVramBanks);
        Bg_SetGraphicsModes(&kModes);
        VramTransfer_Init(64, kHeap);
        w->words = StringTemplate_NewEx(kTemplateSlots, kTemplateChars, kHeap);
        for (u32 i = 0; i < 3; i++) {
            w->banks[i] = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kBanks[i], kHeap);
        }
        Input_SetKeyRepeat(4, 8);
        OpenSprites(w);
        Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
        Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
        Display_SetMainOnTop(1);
        // Set only after the sprites and backgrounds are in place, since the callback reads both
        // pointers from the work.
        VBlank_SetCallback(VBlank, w);
        Sound_SetSceneAndPlayBgm(11, 1175, 1);
        if (!SetUpOnline(w)) {
            w->leave = 1;
        }
        sRoom = w;
        *step = 1;
        return 0;
    }
    auto *w = static_cast<BattleRoomWork *>(Process_GetData(process));
    Overlay_LoadOnlineLib();
    Overlay_LoadOnlineLibSecond();
    CommWireless_StartDriver();
    // Remembered so that RoomExit unloads the overlays and stops the driver only if this second
    // call was reached.
    w->driverStarted = 1;
    return 1;
}

// One call per frame: poll the online side, run the current frame step, then update the sprites,
// so arrows shown or hidden by a state take effect in the same frame.
s32 RoomMain(Process *process, u32 *step)
{
    auto *w = static_cast<BattleRoomWork *>(Process_GetData(process));
    if (w == nullptr || w->onlineHeap == nullptr || *step >= FRAME_DONE) {
        return 1;
    }
    // The library is left alone until its heap is installed, which WaitDriver signals with
    // onlineReady.
    if (w->onlineReady != 0) {
        HLXi_CheckLinkLost();
        FacilityWebClient_Poll();
    }
    *step = kFrameSteps[*step](w);
    if (w->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(w->spriteManager);
    }
    return *step == FRAME_DONE ? 1 : 0;
}

// Also serves a room that failed halfway through init or was ended early, so each part is released
// only if it was made.
s32 RoomExit(Process *process, u32 *)
{
    auto *w = static_cast<BattleRoomWork *>(Process_GetData(process));
    if (w != nullptr) {
        if (w->message != nullptr) {
            ScreenExit(w); // ended before its screen closed
        }
        // A request left running lets go of the room's buffers.
        FacilityWebClient_Reset();
        // The callback goes first, because it reads the sprite system and the background that are
        // freed below.
        VBlank_SetCallback(nullptr, nullptr);
        HBlank_ClearCallback();
        TearDownOnline(w);
        CloseSprites(w);
        if (w->driverStarted != 0) {
            Overlay_UnloadOnlineLibSecond();
            Overlay_UnloadOnlineLib();
            CommWireless_StopDriver();
        }
        for (MessageLoader *loader : w->banks) {
            if (loader != nullptr) {
                MessageLoader_Free(loader);
            }
        }
        if (w->words != nullptr) {
            StringTemplate_Free(w->words);
        }
        VramTransfer_Free();
        WirelessIcon_Destroy();
        if (w->bg != nullptr) {
            Heap_Free(w->bg);
        }
        if (sRoom == w) {
            sRoom = nullptr;
        }
        // The work itself lies in the room's heap, so it is freed before that heap is destroyed.
        Process_FreeData(process);
    }
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

const ProcessTemplate BattleRoomApp_ProcessTemplate = { RoomInit, RoomMain, RoomExit, -1 };

// The pointer is kept, not the table, so the caller's table must outlive its use. Null brings back
// the built-in one.
void BattleRoomApp_SetLibrary(const BattleRoomLibrary *library)
{
    sLibrary = library != nullptr ? library : &kLibrary;
}

void BattleRoomApp_RegisterRecordBuilder(BattleRoomRecordBuilder build)
{
    sRecordBuilder = build;
}

// State 0 is a real state, the first question, so -1 is needed to say that no room runs.
s32 BattleRoomApp_GetState()
{
    return sRoom != nullptr ? static_cast<s32>(sRoom->state) : -1;
}

s32 BattleRoomApp_GetResult()
{
    return sRoom != nullptr ? sRoom->result : 0;
}

void BattleRoomApp_GetChoice(u32 *rank, u32 *room)
{
    *rank = sRoom != nullptr ? sRoom->rank : 0;
    *room = sRoom != nullptr ? sRoom->room : 0;
}

const BattleRoomLibrary *BattleRoom_Library()
{
    return sLibrary;
}

BattleRoomRecordBuilder BattleRoom_RecordBuilder()
{
    return sRecordBuilder;
}

// Fetches the entry, fills in the template words and starts the printer in the message window.
// Words must be set before the call, because they are expanded here. A missing bank or entry
// prints an empty message rather than stopping the room.
void BattleRoom_PrintMessage(BattleRoomWork *w, u32 bank, u32 entry, u32 speed)
{
    // Reset before the early returns: a message that could not be shown counts as printed, and the
    // states waiting for it move on.
    w->printerId = kNoPrinter;
    if (w->message == nullptr) {
        return;
    }
    String_Clear(w->message);
    MessageLoader *loader = bank < 3 ? w->banks[bank] : nullptr;
    if (loader != nullptr && entry < MessageLoader_GetCount(loader)) {
        if (String *raw = MessageLoader_GetNewString(loader, entry); raw != nullptr) {
            StringTemplate_Format(w->words, w->message, raw);
            String_Free(raw);
        }
    }
    if (w->bg == nullptr) {
        return;
    }
    Window_FillColor(&w->messageWindow, 15);
    WindowFrame_DrawMessageBox(&w->messageWindow, 0, kMessageFrameTile, kMessageFramePalette);
    const u8 id = TextPrinter_Add(&w->messageWindow, kFont, w->message, 0, 0, speed, nullptr);
    // Instant text is complete when the call returns, so there is no printer to wait for.
    w->printerId = speed == TEXT_PRINTER_INSTANT ? kNoPrinter : id;
    Window_PutAndCopy(&w->messageWindow);
}

// Forgets the id once its printer has stopped, so a later printer that gets the same number is not
// mistaken for this message.
bool BattleRoom_IsPrinting(BattleRoomWork *w)
{
    if (w->printerId == kNoPrinter) {
        return false;
    }
    if (TextPrinter_IsActive(w->printerId) != 0) {
        return true;
    }
    w->printerId = kNoPrinter;
    return false;
}

void BattleRoom_ShowErrorCode(BattleRoomWork *w, s32 messageId, s32 code)
{
    // Slot 0 gets the code without its sign, so -20100 shows as 20100. It must be set before the
    // text below is formatted.
    StringTemplate_SetNumber(w->words, 0, code < 0 ? -code : code, kErrorDigits, 2, 1);
    if (w->bg == nullptr) {
        return;
    }
    WindowFrame_ClearMessageBox(&w->messageWindow, 0);
    Window_ClearAndCopyToVram(&w->messageWindow);
    // A negative message id means there is no special text, and entry 11 of the error bank is
    // used.
    const u32 entry = static_cast<u32>(messageId < 0 ? kGeneralErrorEntry : messageId);
    String_Clear(w->errorText);
    MessageLoader *loader = w->banks[ROOM_BANK_ERROR];
    if (loader != nullptr && entry < MessageLoader_GetCount(loader)) {
        if (String *raw = MessageLoader_GetNewString(loader, entry); raw != nullptr) {
            StringTemplate_Format(w->words, w->errorText, raw);
            String_Free(raw);
        }
    }
    WindowFrame_DrawStandard(&w->errorWindow, 0, kStandardFrameTile, kStandardFramePalette);
    Window_FillColor(&w->errorWindow, 15);
    TextPrinter_Add(&w->errorWindow, kFont, w->errorText, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
    Window_PutAndCopy(&w->errorWindow);
}

void BattleRoom_ClearErrorWindow(BattleRoomWork *w)
{
    if (w->bg != nullptr) {
        WindowFrame_ClearStandard(&w->errorWindow, 0);
        Window_ClearAndCopyToVram(&w->errorWindow);
    }
}

// Showing only turns the arrows on, and the caller draws the number box itself; hiding also wipes
// both boxes.
void BattleRoom_ShowArrows(BattleRoomWork *w, bool shown)
{
    for (SpriteHandle *arrow : w->arrows) {
        if (arrow != nullptr) {
            SpriteHandle_SetDrawFlag(arrow, shown ? 1 : 0);
        }
    }
    if (!shown && w->bg != nullptr) {
        // The number box goes with its arrows.
        for (Window *box : { &w->roomBox, &w->rankBox }) {
            WindowFrame_ClearStandard(box, 0);
            Window_ClearAndCopyToVram(box);
        }
    }
}

// Does nothing while an icon is already up, so states may call it again for a follow-up request
// without leaking the first icon.
void BattleRoom_ShowWaitIcon(BattleRoomWork *w)
{
    if (w->waitIcon == nullptr && w->bg != nullptr) {
        w->waitIcon = WindowFrame_NewWaitIcon(&w->messageWindow, kMessageFrameTile);
    }
}

void BattleRoom_HideWaitIcon(BattleRoomWork *w)
{
    if (w->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(w->waitIcon);
        w->waitIcon = nullptr;
    }
}

void BattleRoom_DrawNumberBox(BattleRoomWork *w, Window *box, u32 value, u32 digits)
{
    if (w->bg == nullptr) {
        return;
    }
    WindowFrame_DrawStandard(box, 0, kStandardFrameTile, kBoxFramePalette);
    Window_FillColor(box, 15);
    String *text = String_New(8, kHeap);
    if (text != nullptr) {
        String_FormatInt(text, static_cast<s32>(value), digits, 2, 1);
        // Centres the digits in the box: 4 tiles give 32 pixels. If the string could not be made,
        // the box is drawn empty.
        const u32 x = Font_GetCenteredX(kDigitFont, text, 0, box->width * 8);
        TextPrinter_AddWithColors(box, kDigitFont, text, x, 0, TEXT_PRINTER_INSTANT, kDigitColours, nullptr);
        String_Free(text);
    }
    Window_PutAndCopy(box);
}

// The menu may stay null, without a background for instance; the states then read the answer as
// no.
void BattleRoom_OpenYesNo(BattleRoomWork *w)
{
    if (w->bg != nullptr) {
        w->yesNo = ChoiceMenu_NewYesNo(w->bg, &kYesNoWindow, kStandardFrameTile, kStandardFramePalette, kHeap);
    }
}

void BattleRoom_StopCycle(BattleRoomWork *w)
{
    OnlineColourCycle_Stop(&w->cycle);
}
