// The trade screen application: heap, data, the per-frame step by main
// state, and the visit to the summary screen as this screen's child.
#include "game/scenes/trade_screen/trade_screen_internal.h"

#include "game/data/blocks/block_access.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_field.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = TRADE_SCREEN_HEAP;
constexpr u32 kHeapSize = 460'752;
constexpr u32 kSlotChars = 22;
constexpr u32 kSoundScene = 4;
constexpr u32 kDayMusic = 1085;
constexpr u32 kNightMusic = 1086;
constexpr u32 kFirstWipeSteps = 16;
constexpr u32 kWipeSteps = 8;
// The closing SUMMARY_PAGE_END is part of the size that OpenSummary passes on.
constexpr u8 kSummaryPages[] = { 0, 1, 2, 4, 3, 5, 6, 7, SUMMARY_PAGE_END };

void WipeIn(u32 steps)
{
    ScreenWipe_Start(0, 1, 1, 0, steps, 1, kHeap);
}

void WipeOut()
{
    ScreenWipe_Start(0, 0, 0, 0, kWipeSteps, 1, kHeap);
}

// Returns null without filling anything when the heap is full; InitData stores that null and Ready
// finds it later.
void *Alloc(u32 size, u8 fill)
{
    void *block = Heap_AllocFromHead(kHeap, size);
    if (block != nullptr) {
        std::memset(block, fill, size);
    }
    return block;
}

// Needs a zeroed screen with its message loader already opened, because the item label is read
// from it. Failed allocations are not reported here; TradeScreen_Init asks Ready afterwards.
void InitData(TradeScreen *screen, TradeScreenArgs *args)
{
    screen->args = args;
    screen->fieldSystem = args->fieldSystem;
    screen->cursor = 0;
    // Both sides share one numbering: own slots come first and the partner's start at
    // TRADE_SCREEN_SIDE_SLOTS. Dividing a cursor by that constant gives the side, and the
    // remainder gives the slot.
    screen->partnerCursor = TRADE_SCREEN_SIDE_SLOTS;
    screen->dialogState = TRADE_DIALOG_BROWSE;
    screen->mainState = TRADE_MAIN_SETUP;
    screen->setupState = TRADE_SETUP_START;
    screen->lastCommand = -1;
    screen->lastValue = -1;
    // This is the caller's party, so TradeScreen_Exit does not free it; the partner's party below
    // is the screen's own block.
    screen->own = args->party;
    screen->partnerParty = static_cast<Party *>(Alloc(sizeof(Party), 0xFF));
    for (u32 id = 0; id < TRADE_SCREEN_LINK_IDS; id++) {
        screen->partyBuffers[id] = static_cast<u8 *>(Alloc(sizeof(Party), 0));
        screen->voiceSlots[id] = static_cast<u8 *>(Alloc(TRADE_VOICE_SLOT_SIZE, 0));
    }
    screen->itemLabel = screen->messages != nullptr ? MessageLoader_GetNewString(screen->messages, TRADE_MSG_ITEM)
                                                    : nullptr;
    Comm_RecordMetPlayers(args->globe);
}

// True when the partner's party and both kinds of per-player buffer exist. The item label is left
// out, since InitData itself allows it to be null.
bool Ready(const TradeScreen *screen)
{
    if (screen->partnerParty == nullptr) {
        return false;
    }
    for (u32 id = 0; id < TRADE_SCREEN_LINK_IDS; id++) {
        if (screen->partyBuffers[id] == nullptr || screen->voiceSlots[id] == nullptr) {
            return false;
        }
    }
    return true;
}

void FreeBlock(void *block)
{
    if (block != nullptr) {
        Heap_Free(block);
    }
}

// Side 0 shows the own party and side 1 the partner's. The arguments point into the screen's data
// and live in the screen itself, so both have to stay put until the summary process has been
// freed.
void OpenSummary(TradeScreen *screen, u32 side)
{
    SummaryScreenArgs *args = &screen->summaryArgs;
    std::memset(args, 0, sizeof *args);
    const u32 ownId = TradeScreen_OwnId();
    Party *party = side == 1 ? screen->partnerParty : screen->own;
    args->creatures = party;
    args->count = static_cast<u8>(Party_GetCount(party));
    args->recordedCry = side == 1 ? screen->voiceSlots[TradeScreen_PartnerId()] : nullptr;
    // The two link IDs are 0 and 1, so flipping the lowest bit gives the other player: 0 becomes 1
    // and 1 becomes 0.
    const TrainerInfo *profile = CommInfo_GetPlayerProfile(side == 1 ? ownId ^ 1 : ownId);
    // Only the own side has a second source for the profile. Without a partner profile the player
    // fields stay zeroed.
    if (profile == nullptr && side == 0) {
        profile = screen->args->trainerInfo;
    }
    if (profile != nullptr) {
        SummaryScreen_SetPlayerInfo(args, profile);
    }
    args->kind = SUMMARY_KIND_PARTY;
    args->mode = SUMMARY_MODE_VIEW_NO_REORDER;
    // The summary counts within one party: a cursor of TRADE_SCREEN_SIDE_SLOTS + 2 becomes index 2
    // on side 1.
    args->index = static_cast<u8>(screen->cursor % TRADE_SCREEN_SIDE_SLOTS);
    args->contestPages = screen->args->contestPages;
    args->nationalIndex = static_cast<u32>(screen->args->nationalIndex);
    args->options = screen->args->options;
    args->specialRibbons = SaveData_GetSpecialRibbons(screen->args->save)->ribbons;
    SummaryScreen_SetPages(args, kSummaryPages, sizeof kSummaryPages);
    screen->summarySide = side;
    screen->summary = Process_Create(&SummaryScreen_ProcessTemplate, args, kHeap);
}

// Builds the screen again from nothing, as it was torn down before the summary opened. The display
// comes first because the names, icons and cursors are drawn onto it, and the V-blank callback is
// set only once there is something for it to work on.
void ReturnFromSummary(TradeScreen *screen)
{
    TradeScreen_SetUpDisplay(screen);
    screen->drawing = true;
    VBlank_SetCallback(TradeScreen_VBlank, screen);
    TradeScreen_PrintNames(screen);
    TradeScreen_PrintSlotNames(screen);
    TradeScreen_LoadIcons(screen);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    // The index is read back from the summary's arguments, so the cursor lands on the creature
    // they name at the end of the visit. Side 1 with index 2 gives TRADE_SCREEN_SIDE_SLOTS + 2; an
    // index out of range falls back to the side's first slot.
    const u32 last = screen->summaryArgs.index < TRADE_SCREEN_SIDE_SLOTS ? screen->summaryArgs.index : 0;
    screen->cursor = screen->summarySide * TRADE_SCREEN_SIDE_SLOTS + last;
    TradeScreen_ShowCursors(screen, true);
    TradeScreen_PlaceCursors(screen);
    TradeScreen_UpdatePanels(screen);
    TradeScreen_ShowPrompt(screen);
    WirelessIcon_Show();
}

// One frame of the main state; the state it leads to.
u32 RunMainState(TradeScreen *screen, u32 *step)
{
    // Each call runs one state and returns the next, so a wipe started in one state has later
    // frames to play in. A summary visit passes through SUMMARY, SUMMARY_OPEN, SUMMARY_RUN,
    // SUMMARY_WIPE_IN and SUMMARY_BACK before browsing resumes.
    switch (screen->mainState) {
    case TRADE_MAIN_SETUP:
        switch (TradeScreen_RunSetup(screen)) {
        case TRADE_SETUP_RESULT_DONE:
            return TRADE_MAIN_BROWSE;
        case TRADE_SETUP_RESULT_CANCELLED:
            screen->traded = 0;
            return TRADE_MAIN_LEAVE;
        default:
            return TRADE_MAIN_SETUP;
        }
    case TRADE_MAIN_BROWSE: {
        const u32 result = TradeScreen_RunBrowse(screen);
        TradeScreen_CheckPictureTouch(screen);
        return result == TRADE_BROWSE_LEAVE ? TRADE_MAIN_LEAVE
            : result == TRADE_BROWSE_SUMMARY ? TRADE_MAIN_SUMMARY
                                             : TRADE_MAIN_BROWSE;
    }
    case TRADE_MAIN_LEAVE:
        // Changing the step takes TradeScreen_Main out of its run branch, so this state executes
        // once and the wipe is not restarted on each frame.
        WipeOut();
        *step = TRADE_STEP_WIPE_OUT;
        return TRADE_MAIN_LEAVE;
    case TRADE_MAIN_SUMMARY:
        WipeOut();
        return TRADE_MAIN_SUMMARY_OPEN;
    case TRADE_MAIN_SUMMARY_OPEN:
        // The display may be torn down only after the wipe has finished, or the player would see
        // it go.
        if (ScreenWipe_IsDone() == 0) {
            return TRADE_MAIN_SUMMARY_OPEN;
        }
        // The callback works on the screen's display, so it is removed before that display is torn
        // down. Clearing the drawing flag likewise keeps TradeScreen_Main from updating sprites
        // during the visit.
        VBlank_SetCallback(nullptr, nullptr);
        TradeScreen_TearDownDisplay(screen);
        screen->drawing = false;
        OpenSummary(screen, screen->cursor / TRADE_SCREEN_SIDE_SLOTS);
        return TRADE_MAIN_SUMMARY_RUN;
    case TRADE_MAIN_SUMMARY_RUN:
        // A summary process that could not be created counts as already finished, and the screen
        // comes straight back.
        if (screen->summary != nullptr && Process_Run(screen->summary) == 0) {
            return TRADE_MAIN_SUMMARY_RUN;
        }
        if (screen->summary != nullptr) {
            Process_Free(screen->summary);
            screen->summary = nullptr;
        }
        ReturnFromSummary(screen);
        return TRADE_MAIN_SUMMARY_WIPE_IN;
    case TRADE_MAIN_SUMMARY_WIPE_IN:
        WipeIn(kWipeSteps);
        return TRADE_MAIN_SUMMARY_BACK;
    default:
        return ScreenWipe_IsDone() != 0 ? TRADE_MAIN_BROWSE : TRADE_MAIN_SUMMARY_BACK;
    }
}

} // namespace

// Returns 1, meaning set up, even when the heap or the data cannot be made. Main and Exit each
// test for absent data, so the application then ends without running.
s32 TradeScreen_Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    if (Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize) == 0) {
        return 1;
    }
    auto *args = static_cast<TradeScreenArgs *>(Process_GetArgs(process));
    auto *screen = static_cast<TradeScreen *>(Process_AllocData(process, sizeof(TradeScreen), kHeap));
    if (screen == nullptr) {
        Heap_Destroy(kHeap);
        return 1;
    }
    // TradeScreen_Exit decides what to free by testing pointers for null, so the block is zeroed
    // before the first of them is stored.
    std::memset(screen, 0, sizeof *screen);
    screen->slotWords = StringTemplate_NewEx(12, kSlotChars, kHeap);
    screen->smallWords = StringTemplate_New(kHeap);
    screen->otherWords = StringTemplate_New(kHeap);
    screen->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, TRADE_SCREEN_BANK, kHeap);
    InitData(screen, args);
    Input_SetKeyRepeat(4, 8);
    TradeScreen_SetUpDisplay(screen);
    screen->drawing = true;
    WipeIn(kFirstWipeSteps);
    VBlank_SetCallback(TradeScreen_VBlank, screen);
    TradeScreen_PrintMessage(screen, TRADE_WINDOW_MESSAGE, TRADE_MSG_WAITING, 1, screen->slotWords);
    TradeScreen_RegisterCommands(screen);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ, 1);
    WirelessIcon_Show();
    Sound_SetSceneAndPlayBgm(kSoundScene, Clock_IsNight() != 0 ? kNightMusic : kDayMusic, 1);
    // A screen sent to leave here still completes its opening wipe; the first run step then starts
    // the closing one. Its traded result is still 0 from the memset.
    if (!Ready(screen)) {
        // Without its buffers the screen cannot take the partner's blocks:
        // it leaves at once, without a trade.
        screen->mainState = TRADE_MAIN_LEAVE;
    }
    return 1;
}

// Returns 1 once the application may close. Opening and closing steps wait for their wipes, and
// the step between them hands each frame to RunMainState.
s32 TradeScreen_Main(Process *process, u32 *state)
{
    auto *screen = static_cast<TradeScreen *>(Process_GetData(process));
    if (screen == nullptr) {
        return 1;
    }
    s32 done = 0;
    switch (*state) {
    case TRADE_STEP_WIPE_IN:
        if (ScreenWipe_IsDone() != 0) {
            TradeScreen_PrintNames(screen);
            *state = TRADE_STEP_RUN;
        }
        break;
    case TRADE_STEP_RUN:
        screen->mainState = RunMainState(screen, state);
        break;
    default:
        // Waits for the wipe that the leave state started.
        done = ScreenWipe_IsDone() != 0 ? 1 : 0;
        break;
    }
    screen->step = *state;
    // Tested after the switch because a state can tear down or rebuild the display within this
    // same call.
    if (screen->drawing) {
        TradeScreen_UpdateSprites(screen);
    }
    return done;
}

s32 TradeScreen_Exit(Process *process, u32 *)
{
    auto *screen = static_cast<TradeScreen *>(Process_GetData(process));
    if (screen == nullptr) {
        // Init destroys the heap itself when the data allocation fails, so its existence is
        // checked before destroying it here.
        if (Heap_Exists(kHeap)) {
            Heap_Destroy(kHeap);
        }
        return 1;
    }
    // The outcome goes into the caller's arguments while the screen's data still exists; it is
    // freed further down.
    screen->args->traded = screen->traded;
    VBlank_SetCallback(nullptr, nullptr);
    if (screen->summary != nullptr) {
        Process_Free(screen->summary);
    }
    TradeScreen_TearDownDisplay(screen);
    if (screen->itemLabel != nullptr) {
        String_Free(screen->itemLabel);
    }
    FreeBlock(screen->partnerParty);
    for (u32 id = 0; id < TRADE_SCREEN_LINK_IDS; id++) {
        FreeBlock(screen->partyBuffers[id]);
        FreeBlock(screen->voiceSlots[id]);
    }
    if (screen->messages != nullptr) {
        MessageLoader_Free(screen->messages);
    }
    for (StringTemplate *words : { screen->slotWords, screen->smallWords, screen->otherWords }) {
        if (words != nullptr) {
            StringTemplate_Free(words);
        }
    }
    // Commands that arrive later find no screen behind the table.
    TradeScreen_UnhookCommands(screen);
    // The data was allocated on the screen's heap, so it is released before that heap is
    // destroyed, and after the last use of the screen pointer.
    Process_FreeData(process);
    Heap_Destroy(kHeap);
    return 1;
}

const ProcessTemplate TradeScreen_ProcessTemplate = { TradeScreen_Init, TradeScreen_Main, TradeScreen_Exit, -1 };
