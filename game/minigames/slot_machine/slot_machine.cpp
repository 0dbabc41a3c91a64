// The slot machine application: heap 79, the game record, archive 133,
// the reel, payout, director and music tasks, the fades, and the results
// written back at exit. Implements SlotMachine_ProcessTemplate of
// minigame_apps.h and the application side of slot_game.h.
#include "game/minigames/minigame_apps.h"
#include "game/minigames/slot_machine/slot_game.h"
#include "game/minigames/slot_machine/slot_sprites.h"

#include "game/data/records/game_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "oam_manager/oam_manager.h"

#include <cstdio>
#include <cstring>

namespace {

// The process data, the game record and the display objects are all made on this heap, so Exit
// destroys it only after they have been released.
constexpr u32 kHeap = 79;
constexpr u32 kHeapSize = 0x80000;
constexpr u32 kArchive = 133;
constexpr s32 kPoolObjects = 128;
constexpr u32 kMusicPriority = 144;
constexpr u32 kScene = 66;
// Marks that no change is pending. The real kinds are 0 for the scene's own music, 1 for the bonus
// mode and 2 for the bonus games.
constexpr u32 kMusicNone = 3;
constexpr u32 kSequenceBonusMode = 1184;
constexpr u32 kSequenceBonusGames = 1185;
constexpr u32 kBgmPlayer = 1;
constexpr u32 kGameRecordBonusGames = 14;
// Members the screens read; a machine without them plays undrawn.
constexpr u32 kMembersRead = 74;

constexpr u32 kMainBg0 = 0;
constexpr u32 kMainBg1 = 1;
constexpr u32 kMainBg2 = 2;
constexpr u32 kSubBg3 = 7;
// Thirteen palettes of 32 bytes, 0 to 12. Palettes 14 and 15 stay free for the window frames and
// the text.
constexpr u32 kBgPaletteSize = 416;
constexpr u32 kMessageBank = 544;
constexpr u32 kMessageLength = 256;
constexpr u16 kStandardFrameTile = 1;
constexpr u8 kStandardFramePalette = 15;
// The frame's tiles start here and the window's own start at 61, so the frame has 30 tiles before
// the two would overlap.
constexpr u16 kMessageFrameTile = 31;
constexpr u8 kMessageFramePalette = 14;
// 15 * 32 bytes: palette 15, the one the message window is added with.
constexpr u32 kFontPaletteOffset = 480;
constexpr u32 kMessageFont = 1;
constexpr u32 kPrintAtOnce = 255;
constexpr u8 kMessageFill = 15;
constexpr u32 kSpriteMapping = 0x200010;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// A 32x32 map at two bytes an entry takes 0x800 bytes. FreeDisplay walks this same table, so a
// layer added here also has its buffer freed.
const BgTextLayer kLayers[] = {
    { kMainBg0, 0x800, BG_SCREEN_SIZE_32x32, 0, 1, 0 },
    { kMainBg1, 0x800, BG_SCREEN_SIZE_32x32, 1, 3, 1 },
    { kMainBg2, 0x800, BG_SCREEN_SIZE_32x32, 2, 5, 2 },
    { kSubBg3, 0x800, BG_SCREEN_SIZE_32x32, 3, 8, 3 },
};

// Characters and map members per layer.
struct LayerGraphics {
    u32 layer;
    u32 chars;
    u32 map;
};

// BG0 has no entry because it carries only the message window.
const LayerGraphics kLayerGraphics[] = { { kMainBg1, 0, 1 }, { kMainBg2, 8, 9 }, { kSubBg3, 2, 4 } };

// Sprite resources: id, members of characters, cells and animations, the
// palette member (or none) and the screen.
struct SpriteFiles {
    s32 id;
    u32 chars;
    u32 cells;
    u32 anims;
    // Signed so that -1 can stand for no palette of its own; InitSprites tests for >= 0 before
    // loading or transferring.
    s32 palette;
    u32 charScreen;
    u32 paletteScreen;
};

const SpriteFiles kSpriteFiles[] = {
    { 0, 11, 12, 13, 10, 1, 3 },
    { 1, 21, 22, 23, 20, 1, 1 },
    { 6, 68, 69, 70, 67, 2, 2 },
    { 7, 71, 72, 73, 63, 2, 2 },
    { 8, 64, 65, 66, -1, 2, 0 },
    { 9, 60, 61, 62, -1, 2, 0 },
};

const SlotSpritesTemplate kSprites = { kHeap, 64, 32, { 64, 16, 64, 32 }, { 11, 8, 11, 11 } };

// Main's steps in the order they are passed through. MAIN_MUSIC has no case of its own there: the
// default branch handles it.
enum MainStep : u32 {
    MAIN_FADE_IN,
    MAIN_PLAYING,
    MAIN_FADE_OUT,
    MAIN_MUSIC,
};

// Takes the starting values from the arguments and brings them into range here, so the rest of the
// machine can rely on them. Returns null when the heap has no room.
SlotMachineGame *NewGame(const SlotMachineArgs *args)
{
    auto *game = static_cast<SlotMachineGame *>(Heap_AllocFromHead(kHeap, sizeof(SlotMachineGame)));
    if (game == nullptr) {
        return nullptr;
    }
    // Later code decides by null tests whether the pool, sprites, window and tasks exist, so each
    // pointer has to start out null.
    std::memset(game, 0, sizeof *game);
    const u32 coins = args->coins != nullptr ? *args->coins : 0;
    // A save above the cap enters at the cap.
    game->coins = coins > static_cast<u32>(SLOT_COINS_MAX) ? SLOT_COINS_MAX : static_cast<s32>(coins);
    // The incoming setting is compared before the cast, so a huge value becomes 5 rather than a
    // negative number.
    game->setting = args->setting > 5 ? 5 : static_cast<s32>(args->setting);
    game->frameStyle = args->frameStyle;
    // Entry 0 is a possible message, so -1 stands for none.
    game->messageShown = -1;
    game->musicCurrent = 0;
    // The zero from the memset would read as a pending request for kind 0.
    game->musicRequested = kMusicNone;
    return game;
}

// True when every member the screens read is there.
bool CheckArchive(SlotMachineGame *game)
{
    // The archive stays open in the record even when a member check fails below; FreeGame closes
    // it.
    game->archive = Archive_Open(kArchive, kHeap);
    if (game->archive == nullptr) {
        std::fprintf(stderr, "slot machine: archive %u is missing; the machine plays undrawn\n", kArchive);
        return false;
    }
    for (u32 member = 0; member < kMembersRead; member++) {
        // A size of zero counts as missing, so one absent member is enough to leave all of the
        // machine's own graphics unloaded.
        if (Archive_GetMemberSize(game->archive, member) == 0) {
            std::fprintf(stderr, "slot machine: archive %u member %u is missing or empty; the machine plays undrawn\n",
                kArchive, member);
            return false;
        }
    }
    return true;
}

// Pushes the frame's queued work to video memory: character and palette transfers, then sprites,
// then the background updates scheduled on the config.
void VBlank(void *data)
{
    auto *game = static_cast<SlotMachineGame *>(data);
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
    // The machine also runs without a background config, when its allocation failed.
    if (game->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(game->bgConfig);
    }
}

void InitDisplay(SlotMachineGame *game)
{
    game->bgConfig = Bg_NewConfig(kHeap);
    Display_SetVramBanks(&kBanks);
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    Bg_SetGraphicsModes(&kModes);
    // The banks, the screen swap and the modes are set even without a config; only the layer work
    // below needs one.
    if (game->bgConfig == nullptr) {
        return;
    }
    for (const BgTextLayer &setup : kLayers) {
        Bg_InitTextLayer(game->bgConfig, setup);
        Bg_SetPriority(setup.layer, setup.priority);
    }
    // Clears one 32-byte tile, so the map entries of BG0 that point at tile 0 show nothing around
    // the message window.
    Bg_ClearTilesRange(kMainBg0, 32, 0, kHeap);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    // No main BG3 is set up in kLayers, so it is kept off.
    Display_ShowMainLayers(DISPLAY_LAYER_BG3, 0);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 0);
    Display_ShowSubLayers(DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 1);
    // One window over the whole screen, effects everywhere, so the glass
    // (BG2) blends over the reel objects.
    GX_SetVisibleWindows(1);
    GX_SetWindow0Rect(0, 0, 255, 255);
    GX_SetWindow0InsidePlanes(0x1F, 1);
    GX_SetWindowOutsidePlanes(0x1F, 1);
    // Weights are in sixteenths: 8/16 of BG2 plus 9/16 of the sprite beneath it.
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG2, DISPLAY_LAYER_OBJ, 8, 9);
}

// Needs both an open archive and a background config; Init checks the two before calling. Both
// screens get the same palette member.
void LoadBgGraphics(SlotMachineGame *game)
{
    Graphics_LoadPaletteFromOpenArchive(game->archive, 3, GRAPHICS_PALETTE_MAIN_BG, 0, kBgPaletteSize, kHeap);
    Graphics_LoadPaletteFromOpenArchive(game->archive, 3, GRAPHICS_PALETTE_SUB_BG, 0, kBgPaletteSize, kHeap);
    for (const LayerGraphics &g : kLayerGraphics) {
        Graphics_LoadBgTilesFromOpenArchive(game->archive, g.chars, game->bgConfig, g.layer, 0, 0, 0, kHeap);
        Graphics_LoadBgTilemapFromOpenArchive(game->archive, g.map, game->bgConfig, g.layer, 0, 0, 0, kHeap);
    }
}

// Sets up the transfer managers and the sprite set, loads each resource, then moves characters and
// palettes to video memory. Either the set and its managers all exist afterwards, or none of them
// do.
void InitSprites(SlotMachineGame *game)
{
    const CharTransferTemplate chars { 32, 0x4000, 0x4000, kHeap };
    CharTransfer_Init(&chars, kSpriteMapping, kSpriteMapping);
    PlttTransfer_Init(16, kHeap);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    game->sprites = SlotSprites_New(&kSprites);
    // FreeDisplay frees the managers only when the sprite set exists, so on this path they have to
    // be freed here.
    if (game->sprites == nullptr) {
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
        return;
    }
    for (const SpriteFiles &f : kSpriteFiles) {
        SlotSprites_LoadChars(game->sprites, f.charScreen, game->archive, f.chars, f.id);
        if (f.palette >= 0) {
            SlotSprites_LoadPalette(game->sprites, f.paletteScreen, game->archive, static_cast<u32>(f.palette), f.id);
        }
        SlotSprites_LoadCells(game->sprites, game->archive, f.cells, f.id);
        SlotSprites_LoadCellAnims(game->sprites, game->archive, f.anims, f.id);
    }
    // A second pass, run once everything is loaded. Cells and animations are not discarded with
    // the rest, as they are still needed to draw the sprites.
    for (const SpriteFiles &f : kSpriteFiles) {
        // A resource that failed to load is skipped instead of being transferred.
        if (SlotSprites_Holds(game->sprites, SPRITE_RESOURCE_CHARS, f.id)) {
            SlotSprites_TransferChars(game->sprites, f.id);
            // Has to follow the transfer, which works from the loaded resource.
            SlotSprites_DiscardChars(game->sprites, f.id);
        }
        if (f.palette >= 0 && SlotSprites_Holds(game->sprites, SPRITE_RESOURCE_PALETTE, f.id)) {
            SlotSprites_TransferPalette(game->sprites, f.id);
            SlotSprites_DiscardPalette(game->sprites, f.id);
        }
    }
}

// Each piece only when its data is there: without them a message is
// recorded in the game but not shown.
void InitText(SlotMachineGame *game)
{
    if (game->bgConfig == nullptr) {
        return;
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadGraphics(game->bgConfig, kMainBg0, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
        WindowFrame_LoadMessageBoxGraphics(game->bgConfig, kMainBg0, kMessageFrameTile, kMessageFramePalette,
            static_cast<u8>(game->frameStyle), kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteOffset, kHeap);
    }
    // Without this archive messages stays null, and SlotMachine_ShowMessage then draws the box
    // with no text.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        game->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kMessageBank, kHeap);
    }
    game->stringTemplate = StringTemplate_New(kHeap);
    game->string = String_New(kMessageLength, kHeap);
    game->window = Window_NewArray(kHeap, 1);
    if (game->window != nullptr) {
        // 26 by 4 tiles at column 2, row 19, which ends at row 22 of the 24 visible. Its 104 tiles
        // take 61 to 164 of BG0.
        Window_Add(game->bgConfig, game->window, kMainBg0, 2, 19, 26, 4, 15, 61);
    }
}

// Each pointer is tested and then cleared, so this works after a partial InitText and does nothing
// if called again.
void FreeText(SlotMachineGame *game)
{
    if (game->window != nullptr) {
        Window_FreeArray(game->window, 1);
        game->window = nullptr;
    }
    if (game->messages != nullptr) {
        MessageLoader_Free(game->messages);
        game->messages = nullptr;
    }
    if (game->stringTemplate != nullptr) {
        StringTemplate_Free(game->stringTemplate);
        game->stringTemplate = nullptr;
    }
    if (game->string != nullptr) {
        String_Free(game->string);
        game->string = nullptr;
    }
}

void FreeDisplay(SlotMachineGame *game)
{
    // The window was added to the background config, so it goes before the config is freed.
    FreeText(game);
    if (game->bgConfig != nullptr) {
        for (const BgTextLayer &setup : kLayers) {
            Bg_FreeTilemapBuffer(game->bgConfig, setup.layer);
        }
        Heap_Free(game->bgConfig);
        game->bgConfig = nullptr;
    }
    // A live sprite set means that the three managers are live too, because InitSprites frees them
    // itself when the set cannot be made.
    if (game->sprites != nullptr) {
        SlotSprites_Free(game->sprites);
        game->sprites = nullptr;
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
    }
}

void MusicTask(SysTask *, void *data)
{
    SlotMusic_Run(static_cast<SlotMachineGame *>(data));
}

// Tries to start every task even after one fails, and reports whether all of them run. On false
// the caller cleans up through FreeGame, which copes with tasks that never started.
bool StartTasks(SlotMachineGame *game)
{
    // Comes before the reel tasks exist, so they find the reels already placed on their first run.
    SlotReels_Randomize(game);
    bool started = SlotReels_StartTasks(game);
    // The call stands left of the && so that it runs even when started is already false.
    started = SlotPayout_StartTask(game) && started;
    started = SlotDirector_StartTask(game) && started;
    game->musicTask = SysTask_Create(MusicTask, game, kMusicPriority);
    return started && game->musicTask != nullptr;
}

void StopTasks(SlotMachineGame *game)
{
    SlotReels_StopTasks(game);
    SlotPayout_StopTask(game);
    SlotDirector_StopTask(game);
    SlotBackdrop_StopAll(game);
    if (game->musicTask != nullptr) {
        SysTask_Remove(game->musicTask);
        game->musicTask = nullptr;
    }
}

// Copies the outcome back to the caller's data: coins held within 0 to the cap, the best streak,
// and the bonus games added to the record. A null coins or gameRecords pointer skips that part.
void WriteResults(SlotMachineArgs *args, const SlotMachineGame *game)
{
    const s32 coins = game->coins < 0 ? 0 : game->coins > SLOT_COINS_MAX ? SLOT_COINS_MAX : game->coins;
    if (args->coins != nullptr) {
        *args->coins = static_cast<u32>(coins);
    }
    args->bestStreak = static_cast<u32>(game->bestStreak < 0 ? 0 : game->bestStreak);
    if (args->gameRecords != nullptr) {
        GameRecords_Add(args->gameRecords, kGameRecordBonusGames, static_cast<u32>(game->bonusGamesStarted));
    }
}

// Also used by Init for a record that is only partly built, which is why the pool and the archive
// are tested. The record itself goes last, as each earlier step reads it.
void FreeGame(SlotMachineGame *game)
{
    // The objects' sprites go before the set that holds them.
    if (game->pool != nullptr) {
        ObjectPool_Free(game->pool);
    }
    FreeDisplay(game);
    StopTasks(game);
    if (game->archive != nullptr) {
        Archive_Close(game->archive);
    }
    Heap_Free(game);
}

void ResetDisplay()
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
}

// Builds the visit in order: heap, process data, record, display, tasks, then the first fade. It
// returns 1 on failure as well; a failed visit is recognised by a null app or game, which Main and
// Exit test for.
s32 Init(Process *process, u32 *)
{
    ResetDisplay();
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize)) {
        std::fprintf(stderr, "slot machine: heap %u could not be made\n", kHeap);
        return 1;
    }
    auto *app = static_cast<SlotMachineProcessData *>(Process_AllocData(process, sizeof(SlotMachineProcessData), kHeap));
    if (app == nullptr) {
        std::fprintf(stderr, "slot machine: no room for the process data\n");
        return 1;
    }
    // Leaves game null, so an early return below reads as a visit that never started.
    std::memset(app, 0, sizeof *app);
    app->args = static_cast<SlotMachineArgs *>(Process_GetArgs(process));
    if (app->args == nullptr) {
        return 1;
    }
    app->game = NewGame(app->args);
    if (app->game == nullptr) {
        std::fprintf(stderr, "slot machine: no room for the game record; the visit ends\n");
        return 1;
    }
    SlotMachineGame *game = app->game;
    // Covers only the machine's own archive. Text comes from other archives, so InitText runs
    // whatever the result.
    const bool drawn = CheckArchive(game);
    game->pool = ObjectPool_New(kHeap, kPoolObjects);
    InitDisplay(game);
    // Without these two calls sprites stays null, and the display objects further down are not
    // added.
    if (drawn && game->bgConfig != nullptr) {
        LoadBgGraphics(game);
        InitSprites(game);
    }
    InitText(game);
    SlotLamps_Load(game);
    if (game->pool == nullptr || !StartTasks(game)) {
        std::fprintf(stderr, "slot machine: no room for the machine's tasks; the visit ends\n");
        FreeGame(game);
        // Tells Main to end at once, and keeps Exit from writing results or freeing the record a
        // second time.
        app->game = nullptr;
        return 1;
    }
    if (game->sprites != nullptr) {
        SlotReels_AddObjects(game);
        SlotCreditDisplay_Add(game);
        SlotPayoutDisplay_Add(game);
    }
    Sound_SetSceneAndPlayBgm(kScene, 0, 0);
    // Set only once the record and the display are complete, because the callback reads them on
    // each blank.
    VBlank_SetCallback(VBlank, game);
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, 0, 8, 1,
        kHeap);
    return 1;
}

// One frame of the visit: samples the keys, advances the step, then draws. Returns 0 to go on and
// 1 once the fade and the music change are both over, or at once when there is no game.
s32 Main(Process *process, u32 *step)
{
    auto *app = static_cast<SlotMachineProcessData *>(Process_GetData(process));
    if (app == nullptr || app->game == nullptr) {
        return 1;
    }
    SlotMachineGame *game = app->game;
    // Sampled once a frame into the record, so the game flow and the payout count see the same
    // keys.
    game->keysNew = Input_NewKeys();
    game->keysHeld = Input_HeldKeys();
    switch (*step) {
    case MAIN_FADE_IN:
        if (ScreenWipe_IsDone()) {
            *step = MAIN_PLAYING;
        }
        break;
    case MAIN_PLAYING:
        // True means the player's visit is over. The fade and the return of the scene music start
        // together and are waited for one after the other.
        if (SlotGame_Run(game)) {
            *step = MAIN_FADE_OUT;
            ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_THEN_MAIN, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
                SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, 0, 8, 1, kHeap);
            // Does nothing if the scene music is already playing, and then MAIN_MUSIC passes
            // without a wait.
            SlotMusic_Request(game, 0);
        }
        break;
    case MAIN_FADE_OUT:
        if (!ScreenWipe_IsDone()) {
            break;
        }
        *step = MAIN_MUSIC;
        [[fallthrough]];
    default:
        // The music task needs two runs to finish a change. Leaving earlier would remove it with
        // the scene music still paused.
        if (!SlotMusic_IsChanging(game)) {
            return 1;
        }
        break;
    }
    // Not reached on the frame that returns 1, so nothing is drawn once the visit is over.
    ObjectPool_DrawAll(game->pool);
    SlotSprites_Update(game->sprites);
    return 0;
}

s32 Exit(Process *process, u32 *)
{
    // Comes first: the callback holds a pointer to the game record that is freed below.
    VBlank_SetCallback(nullptr, nullptr);
    auto *app = static_cast<SlotMachineProcessData *>(Process_GetData(process));
    if (app != nullptr) {
        // A visit that could not start leaves the coins as they came.
        if (app->game != nullptr) {
            // The results have to be written before FreeGame releases the record they are read
            // from.
            if (app->args != nullptr) {
                WriteResults(app->args, app->game);
            }
            FreeGame(app->game);
        }
        Process_FreeData(process);
    }
    // Init may have failed before the heap was made. The process data lives on this heap, so it is
    // freed above, before the heap goes.
    if (Heap_Exists(kHeap)) {
        Heap_Destroy(kHeap);
    }
    return 1;
}

} // namespace

const ProcessTemplate SlotMachine_ProcessTemplate { Init, Main, Exit, -1 };

void SlotMachine_ShowMessage(SlotMachineGame *game, u32 entry)
{
    // Recorded before the window test, so the game's state is right even on a machine that cannot
    // show the text.
    game->messageShown = static_cast<s32>(entry);
    if (game->window == nullptr || !Window_IsInUse(game->window)) {
        return;
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawMessageBox(game->window, 0, kMessageFrameTile, kMessageFramePalette);
    }
    Window_FillColor(game->window, kMessageFill);
    // Any missing piece leaves an empty box rather than stopping the game.
    if (game->messages != nullptr && game->string != nullptr && Font_IsLoaded(kMessageFont)) {
        MessageLoader_GetString(game->messages, entry, game->string);
        TextPrinter_Add(game->window, kMessageFont, game->string, 0, 0, kPrintAtOnce, nullptr);
    }
    Window_ScheduleCopyToVram(game->window);
}

// Mirrors SlotMachine_ShowMessage: the record changes first, then the frame and the text area are
// cleared if there is a window.
void SlotMachine_HideMessage(SlotMachineGame *game)
{
    game->messageShown = -1;
    if (game->window == nullptr || !Window_IsInUse(game->window)) {
        return;
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_ClearMessageBox(game->window, 0);
    }
    Window_FillColor(game->window, 0);
    Window_ScheduleCopyToVram(game->window);
}

// Only notes the wish; the music task carries it out over its next two runs. Asking again for the
// kind that is playing or already pending changes nothing, so callers may repeat a request.
void SlotMusic_Request(SlotMachineGame *game, u32 kind)
{
    if (kind == game->musicCurrent || kind == game->musicRequested) {
        return;
    }
    game->musicRequested = kind;
    // Starts from the stop step even when another change is under way, so the newer kind replaces
    // the pending one.
    game->musicStep = 1;
    game->musicBusy = 1;
}

bool SlotMusic_IsChanging(const SlotMachineGame *game)
{
    return game->musicBusy != 0;
}

// Changes music in two runs: the first silences the current kind, the second starts the requested
// one. Going from 0 to 2 pauses the scene music, then plays sequence 1185 and leaves musicCurrent
// at 2.
void SlotMusic_Run(SlotMachineGame *game)
{
    if (game->musicStep == 1) {
        if (game->musicCurrent == 2) {
            Sound_StopSequence(kSequenceBonusGames, 0);
        } else if (game->musicCurrent == 1) {
            Sound_StopSequence(kSequenceBonusMode, 0);
        } else {
            // The scene music is paused rather than stopped, so that kind 0 can resume it later.
            Sound_PausePlayer(kBgmPlayer, 1);
        }
        game->musicStep = 2;
    } else if (game->musicStep == 2) {
        if (game->musicRequested == 2 || game->musicRequested == 1) {
            Sound_PlaySequence(game->musicRequested == 2 ? kSequenceBonusGames : kSequenceBonusMode);
        } else {
            Sound_PausePlayer(kBgmPlayer, 0);
        }
        // The request is copied before it is cleared, and from here SlotMusic_IsChanging reports
        // false.
        game->musicCurrent = game->musicRequested;
        game->musicRequested = kMusicNone;
        game->musicBusy = 0;
        game->musicStep = 0;
    }
}
