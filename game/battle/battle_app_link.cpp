/*
 * Runs the link exchange behind a wait screen as a step counter that moves at most one step a
 * call, then starts and polls the team intros and the result screen. BattleApp_InitLinkWait builds
 * the process's zeroed LinkWaitScreen, BattleApp_RunLinkExchange drives it until it returns 1, and
 * BattleApp_FreeLinkWait takes it down. Most steps come from two tables, three steps an entry:
 * prepare and start a sync point, send, wait for the blocks. The Start functions return 1 once a
 * screen runs and keep its arguments in the battle system or in sResultArgs; the matching Wait
 * function frees them when the screen reports itself done.
 */
#include "game/battle/battle_app_link.h"

#include "game/battle/battle_comm.h"
#include "game/battle/battle_context.h"
#include "game/battle/battle_setup_access.h"
#include "game/battle/battle_system.h"
#include "game/battle/link_screens/team_intro.h"
#include "game/data/records/game_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/link/comm_results.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kWaitLimit = 1'800;
constexpr u32 kWaitBank = 368;
constexpr u32 kWaitMessage = 923;
constexpr u32 kFontPaletteMember = 7;
// Colour indices count 16 to a palette: 176 is 11 * 16, the first colour of kWindowPalette, and
// 160 below is 10 * 16, the first of kFramePalette. Each pair has to change together.
constexpr u32 kFontPaletteColour = 176;
constexpr u32 kFramePaletteColour = 160;
constexpr u32 kWaitLayer = 1;
constexpr u16 kFrameBaseTile = 1;
constexpr u8 kFramePalette = 10;
constexpr u8 kWindowPalette = 11;
// The window's own tiles start behind those of its frame, which start at kFrameBaseTile; 27 by 4
// tiles from 31 on take 31 to 138.
constexpr u16 kWindowBaseTile = 31;
constexpr u8 kWindowFill = 15;
constexpr u16 kFadeKinds = (1u << PALETTE_KIND_MAIN_BG) | (1u << PALETTE_KIND_MAIN_OBJ);
constexpr u32 kFadeSteps = 16;

// Game records a link battle's result adds 1 to: wins, losses, draws.
constexpr u32 kRecordLinkWins = 21;
// ResultRecord reaches losses and draws by adding 1 and 2 to either base, so the three records of
// a kind must stay next to each other in this order.
constexpr u32 kRecordOnlineWins = 26;

const VramBankTemplate kWaitBanks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0,
    GX_VRAM_B | GX_VRAM_C, GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

// Exchange steps that wait for every player's block.
enum ExchangeStep : u8 {
    // Steps 6-19 and 22-31 have no names because RunItemStep and RunPartnerStep work them out from
    // their tables. The named steps among them must follow when a table grows or shrinks.
    STEP_BRIGHTNESS = 0,
    STEP_FADE_IN = 1,
    STEP_START_SYNC = 2,
    STEP_FIRST_SYNC = 3,
    STEP_VALUE = 4,
    STEP_VALUE_WAIT = 5,
    // The wait of the fifth entry of kItems: 6 + 4 * 3 + 2 = 20.
    STEP_LINK_RECORD_WAIT = 20,
    STEP_FIXED_LINK = 21,
    // The wait of the fourth entry of kPartnerItems: 21 + 3 * 3 + 2 = 32.
    STEP_LAST_WAIT = 32,
    STEP_END = 33,
};

// Lives in the process's data from BattleApp_InitLinkWait to BattleApp_FreeLinkWait. The setup is
// borrowed from the process's arguments; palettes, bgConfig, window and waitIcon belong to this
// screen and can be missing when something failed to load or allocate.
struct LinkWaitScreen {
    BattleSetup *setup;
    PaletteData *palettes;
    BgConfig *bgConfig;
    Window window;
    WaitIcon *waitIcon;
    // Also the context of the link command table, so received blocks can reach it for as long as
    // that table is set.
    BattleLinkWork work;
    u8 step;
    // Frames waited on the current item. Its send step and its block wait share this one count,
    // since only EveryoneSent and the first sync point put it back to 0.
    u16 frames;
};

// The setup's result screen while it runs (one battle at a time).
TeamIntroArgs *sResultArgs;

// Null when the process's data could not be allocated; the callers test for it.
LinkWaitScreen *WaitScreenOf(Process *process)
{
    return static_cast<LinkWaitScreen *>(Process_GetData(process));
}

// A link battle that shows intros and a result screen.
bool HasIntros(u32 battleType, u32 recordFlags)
{
    return (battleType & BATTLE_BIT_LINK) != 0 && (recordFlags & BATTLE_RECORD_PLAYBACK) == 0
        && (battleType & BATTLE_BIT_FIXED_LINK) == 0;
}

// Uses palettes and bgConfig unchecked: BuildWaitScreen, which installs it, runs only when both
// exist, and BattleApp_FreeLinkWait takes it out before freeing them.
void LinkWaitVBlank(void *data)
{
    auto *wait = static_cast<LinkWaitScreen *>(data);
    PaletteData_TransferToVram(wait->palettes);
    Bg_RunScheduledUpdates(wait->bgConfig);
}

void InitLayer(BgConfig *config)
{
    BgTemplate t {};
    // One tilemap of 32 x 32 entries at 2 bytes each: 2,048 bytes.
    t.bufferSize = 2'048;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = 0;
    t.charBase = 1;
    t.priority = 0;
    Bg_InitLayer(config, kWaitLayer, &t, BG_TYPE_TEXT);
    Bg_ClearTilemap(config, kWaitLayer);
}

void PrintWaitMessage(Window *window)
{
    // Without the message archive the window stays blank and the exchange runs on.
    if (!Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        return;
    }
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kWaitBank, kWaitMessage, BATTLE_HEAP);
    if (text != nullptr) {
        // The string is freed right after this call, so the text has to be printed at once; a
        // printer that went on over later frames would read freed memory.
        TextPrinter_Add(window, 1, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
        String_Free(text);
    }
}

// Needs wait->palettes with its buffers and wait->bgConfig. The banks are assigned and the images
// cleared before the layer, tiles and window are set up, so that nothing of the previous screen
// shows through and nothing new is wiped.
void BuildWaitScreen(LinkWaitScreen *wait)
{
    BattleSetupView view;
    Battle_ReadSetup(wait->setup, &view);
    const u8 style = static_cast<u8>(view.options != nullptr ? Options_GetFrame(view.options) : 0);
    Display_SetVramBanks(&kWaitBanks);
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubBgImage, 0, sizeof SubBgImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
    // 512 bytes are the 256 main background colours at 2 bytes each.
    std::memset(PaletteImage + MAIN_BG_PALETTE_OFFSET, 0, 512);
    Bg_SetGraphicsModes(&kModes);
    InitLayer(wait->bgConfig);
    // Asked once and used three times: the frame's tiles, its drawing and the wait icon all depend
    // on this archive, so they are present together or left out together.
    const bool frames = Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES);
    if (frames) {
        WindowFrame_LoadRecolouredMessageBoxTiles(wait->bgConfig, kWaitLayer, kFrameBaseTile, kWindowFill, style,
            BATTLE_HEAP);
        PaletteData_LoadFromArchive(wait->palettes, ARCHIVE_ID_WINDOW_FRAMES,
            WindowFrame_GetMessageBoxPaletteMember(style), BATTLE_HEAP, PALETTE_KIND_MAIN_BG, 0x20,
            kFramePaletteColour);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        PaletteData_LoadFromArchive(wait->palettes, ARCHIVE_ID_FONTS, kFontPaletteMember, BATTLE_HEAP,
            PALETTE_KIND_MAIN_BG, 0x20, kFontPaletteColour);
    }
    // Blackens the faded colours only, after the loads, whatever those put there. The loaded
    // colours stay as the goal of the fade started below.
    PaletteData_Fill(wait->palettes, PALETTE_KIND_MAIN_BG, PALETTE_FADED, 0, 0, 256);
    Display_EnableBothScreens();
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    Window_Add(wait->bgConfig, &wait->window, kWaitLayer, 2, 19, 27, 4, kWindowPalette, kWindowBaseTile);
    // A window that could not be made is left alone; the screen then has neither message nor icon.
    if (Window_IsInUse(&wait->window)) {
        Window_FillColor(&wait->window, kWindowFill);
        if (frames) {
            WindowFrame_DrawMessageBox(&wait->window, 0, kFrameBaseTile, kFramePalette);
        }
        PrintWaitMessage(&wait->window);
        if (frames) {
            wait->waitIcon = WindowFrame_NewWaitIcon(&wait->window, kFrameBaseTile);
        }
    }
    // Installed once palettes, layer and window are ready, as the callback may run at the next
    // vertical blank.
    VBlank_SetCallback(LinkWaitVBlank, wait);
    // Fades from level 16 to 0, out of black into the loaded colours. RunPartnerStep passes the
    // two levels the other way round to go back to black.
    PaletteData_StartFade(wait->palettes, kFadeKinds, 0xFFFF, 0, kFadeSteps, 0, 0);
    if (Comm_IsLinkActive()) {
        WirelessIcon_Show();
    }
}

// A wait counts its frames; past the limit the link's error flag goes up
// every frame and the link's error handling takes over.
void CountWaitFrame(LinkWaitScreen *wait)
{
    // Stops at 65,535. A counter that wrapped to 0 would drop below the limit and the error flag
    // would no longer be raised.
    if (wait->frames < 0xFFFF) {
        wait->frames++;
    }
    // The comparison is strict: frame 1,800 still passes, frame 1,801 is the first to raise the
    // flag.
    if (wait->frames > kWaitLimit) {
        CommState_SetAuxFlag(1);
    }
}

// Tests whether as many blocks came as machines are connected, and counts a waiting frame if not.
// Success uses the count up: it goes back to 0 for the next item, so a second call for the same
// item would wait again.
bool EveryoneSent(LinkWaitScreen *wait)
{
    if (wait->work.receivedCount < Comm_GetConnectedCount()) {
        CountWaitFrame(wait);
        return false;
    }
    BattleComm_ResetReceived(&wait->work, 0);
    wait->frames = 0;
    return true;
}

// Reads wait->palettes without a test; callers that can run without a screen check the pointer
// first.
bool FadeRunning(LinkWaitScreen *wait)
{
    return PaletteData_GetFadingKinds(wait->palettes) != 0;
}

// Steps 6-20: prepare and start the point, send once it is reached, wait
// for everybody's block. Three steps an item.
struct ExchangeItem {
    // Returns 0 while the block is not ready; the step then stays and asks again next frame.
    u32 (*prepare)(BattleLinkWork *work);
    // Returns 0 until the block has gone out, and is called again each frame until then.
    u32 (*send)(BattleLinkWork *work);
    u32 sync;
};
// The order is the order of the steps: trainer infos take 6-8, records 9-11, parties 12-14, voices
// 15-17, link records 18-20. All machines must agree on it, as they meet at the same points.
const ExchangeItem kItems[] = {
    { BattleComm_PrepareTrainerInfo, BattleComm_SendTrainerInfo, BATTLE_SYNC_TRAINER_INFO },
    { BattleComm_PrepareTrainerRecord, BattleComm_SendTrainerRecord, BATTLE_SYNC_TRAINER_RECORD },
    { BattleComm_PrepareParty, BattleComm_SendParty, BATTLE_SYNC_PARTY },
    { BattleComm_PrepareVoice, BattleComm_SendVoice, BATTLE_SYNC_VOICE },
    { BattleComm_PrepareLinkRecord, BattleComm_SendLinkRecord, BATTLE_SYNC_LINK_RECORD },
};

// Steps 21-32 of a battle with type bit 0x80: the parent sends the records
// and parties of slots 1 and 3; the others only meet at the points.
struct PartnerItem {
    u32 slot;
    // Selects between the party and the trainer record of the slot, for preparing as well as for
    // sending.
    bool party;
    u32 sync;
};
// Steps 21-23, 24-26, 27-29 and 30-32 in this order; STEP_LAST_WAIT closes the last entry.
const PartnerItem kPartnerItems[] = {
    { 1, false, BATTLE_SYNC_PARTNER_RECORD_1 },
    { 3, false, BATTLE_SYNC_PARTNER_RECORD_3 },
    { 1, true, BATTLE_SYNC_PARTNER_PARTY_1 },
    { 3, true, BATTLE_SYNC_PARTNER_PARTY_3 },
};

// Takes steps 6-20 only. Step 13, for example, gives at = 7: entry 7 / 3 = 2, the parties, and
// remainder 1, the send. A step below 6 would wrap the unsigned subtraction and index far outside
// the table.
void RunItemStep(LinkWaitScreen *wait)
{
    const u32 at = wait->step - 6;
    const ExchangeItem &item = kItems[at / 3];
    switch (at % 3) {
    case 0:
        // The point is started only once the block is prepared, so a machine that reports itself
        // there has its data ready.
        if (item.prepare(&wait->work) != 0) {
            CommTiming_StartSync(item.sync);
            wait->step++;
        }
        break;
    case 1:
        if (item.send(&wait->work) != 0) {
            wait->step++;
        } else {
            CountWaitFrame(wait);
        }
        break;
    default:
        if (EveryoneSent(wait)) {
            // The link records are let go as soon as the last of them is in, without waiting for
            // the screen to be freed.
            if (wait->step == STEP_LINK_RECORD_WAIT) {
                BattleComm_FreeLinkRecords(&wait->work);
            }
            wait->step++;
        }
        break;
    }
}

// Like RunItemStep for steps 21-32, but with two roles. Step 28 gives at = 7: entry 2, the party
// of slot 1, and remainder 1, where the parent sends and the others wait for the point.
void RunPartnerStep(LinkWaitScreen *wait)
{
    const u32 at = wait->step - STEP_FIXED_LINK;
    const PartnerItem &item = kPartnerItems[at / 3];
    const bool parent = wait->work.ownNetId == 0;
    switch (at % 3) {
    case 0: {
        if (parent) {
            const u32 ready = item.party ? BattleComm_PreparePartnerParty(&wait->work, item.slot)
                                         : BattleComm_PreparePartnerRecord(&wait->work, item.slot);
            // Leaves the switch with the step unchanged, so the parent tries again next frame and
            // does not start the point yet.
            if (ready == 0) {
                break;
            }
        }
        // Only the parent's block comes: everybody counts as there but one.
        // The count starts before the point, which may bring the block.
        BattleComm_ResetReceived(&wait->work, 1);
        CommTiming_StartSync(item.sync);
        wait->step++;
        break;
    }
    case 1: {
        // Both roles end up with one answer: the parent is done when its block is sent, the others
        // when the point is reached. Either way the next step waits for the block.
        u32 done = 0;
        if (parent) {
            done = item.party ? BattleComm_SendPartnerParty(&wait->work, item.slot, item.sync)
                              : BattleComm_SendPartnerRecord(&wait->work, item.slot, item.sync);
        } else {
            done = CommTiming_IsSyncReached(item.sync);
        }
        if (done != 0) {
            wait->step++;
        } else {
            CountWaitFrame(wait);
        }
        break;
    }
    default:
        if (EveryoneSent(wait)) {
            if (wait->step == STEP_LAST_WAIT) {
                // Starts the fade to black as the last block is in; STEP_END then holds the
                // exchange until it has run out.
                PaletteData_StartFade(wait->palettes, kFadeKinds, 0xFFFF, 0, 0, kFadeSteps, 0);
            }
            wait->step++;
        }
        break;
    }
}

// Returns null when the heap is full. Zeroing matters: PlaceIntroPlayer and FreeIntroArgs take a
// null name for an empty position, and the Wait functions poll done, which must start at 0.
TeamIntroArgs *NewIntroArgs()
{
    auto *args = static_cast<TeamIntroArgs *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(TeamIntroArgs)));
    if (args != nullptr) {
        std::memset(args, 0, sizeof *args);
        args->heap = BATTLE_HEAP;
    }
    return args;
}

// Frees the names, which PlaceIntroPlayer made for these arguments, but not the parties, which are
// borrowed from the battle system or the setup.
void FreeIntroArgs(TeamIntroArgs *args)
{
    for (String *name : args->names) {
        if (name != nullptr) {
            String_Free(name);
        }
    }
    Heap_Free(args);
}

// The players an intro shows, each at its link position: all four in a
// four-player battle, else this machine and the other.
void PlaceIntroPlayer(TeamIntroArgs *args, u32 netId, Party *party, const TrainerInfo *trainer)
{
    // The first player named at a position keeps it. Positions beyond the array are ignored, and a
    // player without trainer info leaves the name null, so a later one may still take the place.
    const u32 position = Comm_GetStandNo(netId);
    if (position >= TEAM_INTRO_PLAYERS || args->names[position] != nullptr) {
        return;
    }
    args->parties[position] = party;
    args->names[position] = trainer != nullptr ? TrainerInfo_NewNameString(trainer, BATTLE_HEAP) : nullptr;
}

// Outcome 2, for instance, gives 22 in a plain link battle and 27 over the online service.
// Outcomes 3 and 5 both count as draws; anything else gives 0, which the caller takes as nothing
// to count.
u32 ResultRecord(u32 outcome)
{
    const u32 base = CommState_IsOnlineService() != 0 ? kRecordOnlineWins : kRecordLinkWins;
    switch (outcome) {
    case 1: return base;
    case 2: return base + 1;
    case 3:
    case 5: return base + 2;
    default: return 0;
    }
}

} // namespace

void BattleApp_InitLinkWait(Process *process)
{
    auto *wait = static_cast<LinkWaitScreen *>(Process_AllocData(process, sizeof(LinkWaitScreen), BATTLE_HEAP));
    // Without data BattleApp_RunLinkExchange reports the exchange as done at once and
    // BattleApp_FreeLinkWait has nothing to free.
    if (wait == nullptr) {
        return;
    }
    // Starts the exchange at step 0 and leaves each pointer null, which is how
    // BattleApp_FreeLinkWait tells what was made.
    std::memset(wait, 0, sizeof *wait);
    wait->setup = static_cast<BattleSetup *>(Process_GetArgs(process));
    wait->palettes = PaletteData_New(BATTLE_HEAP);
    wait->bgConfig = Bg_NewConfig(BATTLE_HEAP);
    if (wait->palettes == nullptr || wait->bgConfig == nullptr) {
        // Without its screen the exchange still runs: the link needs it.
        return;
    }
    PaletteData_AllocBuffers(wait->palettes, PALETTE_KIND_MAIN_BG, 512, BATTLE_HEAP);
    PaletteData_SetTransferAll(wait->palettes, 1);
    // Fills both colour sets with black before the first transfer, so that fresh buffer contents
    // do not reach the screen.
    PaletteData_Fill(wait->palettes, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0, 0, 256);
    BattleComm_SetTable(&wait->work, wait->setup);
    BuildWaitScreen(wait);
}

// Meant to be called once a frame, since each call that waits counts as one frame. Returns 1 when
// finished and 0 otherwise.
u32 BattleApp_RunLinkExchange(Process *process)
{
    LinkWaitScreen *wait = WaitScreenOf(process);
    if (wait == nullptr) {
        return 1;
    }
    // Still null when BattleApp_InitLinkWait returned early without a screen: the table is set
    // here instead, before any block is sent.
    if (wait->work.setup == nullptr) {
        BattleComm_SetTable(&wait->work, wait->setup);
    }
    switch (wait->step) {
    case STEP_BRIGHTNESS:
        ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
        CommBattle_SetHandshake(1);
        wait->step++;
        break;
    case STEP_FADE_IN:
        // With no palettes there is no fade to wait for.
        if (wait->palettes == nullptr || !FadeRunning(wait)) {
            wait->step++;
        }
        break;
    case STEP_START_SYNC:
        CommTiming_StartSync(BATTLE_SYNC_START);
        wait->step++;
        break;
    case STEP_FIRST_SYNC:
        if (CommTiming_IsSyncReached(BATTLE_SYNC_START) != 0) {
            // The value's point is started in the same call in which the first one is reached, and
            // the frame count begins anew for it.
            CommTiming_StartSync(BATTLE_SYNC_VALUE);
            wait->frames = 0;
            wait->step++;
        } else {
            CountWaitFrame(wait);
        }
        break;
    case STEP_VALUE:
        if (BattleComm_SendValue(&wait->work, BATTLE_LINK_EXCHANGE_WORD) != 0) {
            wait->step++;
        } else {
            CountWaitFrame(wait);
        }
        break;
    case STEP_VALUE_WAIT:
        if (EveryoneSent(wait)) {
            wait->step++;
        }
        break;
    case STEP_FIXED_LINK:
        // Tested at the first partner step only: without the bit the exchange goes straight to its
        // end, so steps 22-32 run just for battles that have it.
        if ((wait->work.battleType & BATTLE_BIT_FIXED_LINK) == 0) {
            wait->step = STEP_END;
        } else {
            RunPartnerStep(wait);
        }
        break;
    case STEP_END:
        if (wait->palettes != nullptr && FadeRunning(wait)) {
            break;
        }
        // The wait icon goes with the screen (BattleApp_FreeLinkWait, in
        // this frame): an erase would still draw into the window after it.
        CommBattle_SetHandshake(0);
        return 1;
    default:
        // Steps 6-20 go to the item table and 22-32 to the partner table; step 21 has its own case
        // above.
        if (wait->step < STEP_FIXED_LINK) {
            RunItemStep(wait);
        } else {
            RunPartnerStep(wait);
        }
        break;
    }
    return 0;
}

u32 BattleApp_GetLinkExchangeStep(Process *process)
{
    const LinkWaitScreen *wait = WaitScreenOf(process);
    return wait != nullptr ? wait->step : 0;
}

const u8 *BattleApp_GetLinkReceiveBuffers(Process *process)
{
    const LinkWaitScreen *wait = WaitScreenOf(process);
    return wait != nullptr ? wait->work.linkRecords : nullptr;
}

void BattleApp_FreeLinkWait(Process *process)
{
    LinkWaitScreen *wait = WaitScreenOf(process);
    if (wait == nullptr) {
        return;
    }
    // Taken out first, as the callback reads the palettes and the background configuration freed
    // below.
    VBlank_SetCallback(nullptr, nullptr);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, SCREEN_WIPE_BLACK);
    // Needed for an exchange that is ended before step 20, where the records would otherwise have
    // been freed.
    BattleComm_FreeLinkRecords(&wait->work);
    if (wait->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(wait->waitIcon);
    }
    if (wait->palettes != nullptr) {
        PaletteData_FreeBuffers(wait->palettes, PALETTE_KIND_MAIN_BG);
        PaletteData_Free(wait->palettes);
    }
    // The window goes before the background configuration it was added to.
    if (Window_IsInUse(&wait->window)) {
        Window_Remove(&wait->window);
    }
    if (wait->bgConfig != nullptr) {
        Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 0);
        Bg_FreeTilemapBuffer(wait->bgConfig, kWaitLayer);
        Heap_Free(wait->bgConfig);
    }
    // The battle installs its own table; nothing may reach the freed work.
    if (CommCmd_GetContext() == &wait->work) {
        CommCmd_SetTable(nullptr, 0, nullptr);
    }
    // Comes last: wait points into this data.
    Process_FreeData(process);
}

u32 BattleApp_StartPairingIntro(BattleSystem *system)
{
    if ((system->battleType & BATTLE_BIT_FOUR_PLAYERS) == 0) {
        return 0;
    }
    TeamIntroArgs *args = NewIntroArgs();
    if (args == nullptr) {
        return 0;
    }
    // The own party and the partner's, in the order of the own position.
    const u32 position = Comm_GetStandNo(system->ownNetId);
    // Positions 1 and 2 put the partner first, 0 and 3 the own party.
    const bool swapped = position == 1 || position == 2;
    Party *own = system->parties[system->ownNetId & 3];
    // Flipping bit 1 gives the partner's id: 0 pairs with 2 and 1 with 3.
    Party *partner = system->parties[(system->ownNetId ^ 2) & 3];
    args->parties[0] = swapped ? partner : own;
    args->parties[2] = swapped ? own : partner;
    // In this mode the field tells whether the two parties were swapped; the other two modes set
    // it to 1 for a four-player battle.
    args->fourPlayers = swapped ? 1 : 0;
    args->mode = TEAM_INTRO_PREVIEW;
    system->introArgs = args;
    TeamIntro_Start(args);
    return 1;
}

u32 BattleApp_StartVersusIntro(BattleSystem *system)
{
    if (!HasIntros(system->battleType, system->recordFlags)) {
        WirelessIcon_Destroy();
        return 0;
    }
    TeamIntroArgs *args = NewIntroArgs();
    if (args == nullptr) {
        return 0;
    }
    if ((system->battleType & BATTLE_BIT_FOUR_PLAYERS) != 0) {
        for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
            PlaceIntroPlayer(args, i, system->parties[i], system->trainerInfo[i]);
        }
        args->fourPlayers = 1;
    } else {
        // The own id comes first, then the other: id 1 gives 1, 0. The mask keeps both within the
        // first two slots.
        for (u32 id : { system->ownNetId & 1u, (system->ownNetId ^ 1u) & 1u }) {
            PlaceIntroPlayer(args, id, system->parties[id], system->trainerInfo[id]);
        }
    }
    args->mode = TEAM_INTRO_VERSUS;
    system->introArgs = args;
    TeamIntro_Start(args);
    return 1;
}

u32 BattleApp_WaitIntro(BattleSystem *system)
{
    TeamIntroArgs *args = system->introArgs;
    // No arguments means no intro was started, so a caller can wait without checking the Start
    // function's answer.
    if (args == nullptr) {
        return 1;
    }
    if (args->done == 0) {
        return 0;
    }
    // The running intro works with these arguments, so they are freed only after it has set done;
    // clearing the pointer keeps a second call from freeing them again.
    FreeIntroArgs(args);
    system->introArgs = nullptr;
    return 1;
}

u32 BattleApp_StartResultScreen(BattleSetup *setup)
{
    BattleSetupView view;
    // A battle without a result screen leaves here, before the game records are touched.
    if (!Battle_ReadSetup(setup, &view) || !HasIntros(view.battleType, view.recordFlags)) {
        return 0;
    }
    TeamIntroArgs *args = NewIntroArgs();
    if (args == nullptr) {
        return 0;
    }
    // Only the low six bits hold the outcome; 0x41, for example, counts as 1.
    const u32 outcome = view.result & 0x3F;
    const u32 record = ResultRecord(outcome);
    if (record != 0 && view.gameRecords != nullptr) {
        GameRecords_Increment(view.gameRecords, record);
    }
    // The partner's roster entry keeps the score when the partner is a friend.
    CommInfo_RecordBattleResult(view.saveData, outcome == 1 ? COMM_BATTLE_WON : outcome == 2 ? COMM_BATTLE_LOST : 0);
    args->battleSetup = setup;
    const u32 own = view.ownNetId;
    if ((view.battleType & BATTLE_BIT_FOUR_PLAYERS) != 0) {
        for (u32 i = 0; i < BATTLE_SETUP_VIEW_SLOTS; i++) {
            PlaceIntroPlayer(args, i, view.parties[i], view.trainerInfos[i]);
        }
        args->fourPlayers = 1;
    } else {
        for (u32 id : { own & 1u, (own ^ 1u) & 1u }) {
            PlaceIntroPlayer(args, id, view.parties[id], view.trainerInfos[id]);
        }
    }
    args->mode = TEAM_INTRO_RESULTS;
    // Outcome 5 is shown as 3, in line with ResultRecord, which counts both as a draw.
    args->result = static_cast<u8>(outcome == 5 ? 3 : outcome);
    args->videoKind = view.resultScreenByte;
    // Kept in the static because the result screen has only the setup to go by, not a battle
    // system with an introArgs field.
    sResultArgs = args;
    TeamIntro_Start(args);
    return 1;
}

u32 BattleApp_WaitResultScreen(BattleSetup *)
{
    if (sResultArgs == nullptr) {
        return 1;
    }
    if (sResultArgs->done == 0) {
        return 0;
    }
    FreeIntroArgs(sResultArgs);
    sResultArgs = nullptr;
    return 1;
}
