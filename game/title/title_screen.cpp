/*
 * Runs the title screen as a process: init makes a heap, a work record and the picture layers and
 * starts the fade in; main waits for the fade, the keys and the fade out in turn; exit frees
 * everything and queues the next screen. The work record carries the choice of next screen from
 * main to exit. If setup fails, main ends at once and exit still queues the save-problem screen.
 */
#include "game/title/title_screen.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/title/save_erase.h"
#include "game/title/save_message_screen.h"
#include "game/title/save_problem.h"
#include "game/title/title_layers.h"

#include <cstring>

int TitleScreen_FirstEntryFlag;

namespace {

constexpr u32 kHeapId = 87;
constexpr u32 kHeapSize = 0x40000;
constexpr s32 kNextOverlay = -1;
constexpr u32 kArchive = 48;

// Which member holds what is this program's own choice, made in this one table.
const TitleLayerMembers kTitleLayers[] = {
    { TITLE_LAYER_MAIN_PICTURE, 0, kArchive, 0, 1, 2 },
    { TITLE_LAYER_SUB_PICTURE, 0, kArchive, 3, 4, 5 },
};

enum TitleState : u32 {
    TITLE_WAIT_FADE_IN,
    TITLE_WAIT_KEYS,
    TITLE_WAIT_FADE_OUT,
};

struct TitleWork {
    BgConfig *config;
    const ProcessTemplate *next;
};

// Called at VBlank with the config as its data, so the callback must be removed before the config
// is freed.
void RunScheduledBgUpdates(void *data)
{
    Bg_RunScheduledUpdates(static_cast<BgConfig *>(data));
}

s32 TitleScreen_Init(Process *process, u32 *subState)
{
    bool firstEntry = TitleScreen_FirstEntryFlag != 0;
    // Cleared before anything can fail, so a failed setup uses up the first entry too.
    TitleScreen_FirstEntryFlag = 0;
    SaveMessageScreen_Blank();
    if (Heap_Create(HEAP_ID_APPLICATION, kHeapId, kHeapSize) == 0) {
        return 1;
    }
    auto *work = static_cast<TitleWork *>(Process_AllocData(process, sizeof(TitleWork), kHeapId));
    if (work == nullptr) {
        // Exit destroys the heap only when there is a work record, so this path does it here.
        Heap_Destroy(kHeapId);
        return 1;
    }
    std::memset(work, 0, sizeof *work);
    work->next = &SaveProblemApp;
    work->config = TitleLayers_NewConfig(kHeapId);
    // Without a config the pictures are missing, but music, keys and fades still work.
    if (work->config != nullptr) {
        TitleLayers_Load(work->config, kTitleLayers, sizeof kTitleLayers / sizeof kTitleLayers[0], kHeapId,
            "title screen");
        VBlank_SetCallback(RunScheduledBgUpdates, work->config);
    }
    Display_EnableBothScreens();
    Sound_PlaySequence(TITLE_SCREEN_MUSIC);
    u16 from = firstEntry ? SCREEN_WIPE_WHITE : SCREEN_WIPE_BLACK;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, from, 6, 1,
        kHeapId);
    return 1;
}

s32 TitleScreen_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<TitleWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    switch (*subState) {
    case TITLE_WAIT_FADE_IN:
        if (ScreenWipe_IsDone()) {
            *subState = TITLE_WAIT_KEYS;
        }
        return 0;
    case TITLE_WAIT_KEYS:
        // The combination needs all three bits, so Up and B alone do nothing. It is tested on held
        // keys, whereas A and Start must be newly pressed, so one still held from the screen
        // before does not skip the title.
        if ((Input_HeldKeys() & TITLE_SCREEN_ERASE_KEYS) == TITLE_SCREEN_ERASE_KEYS) {
            work->next = &SaveEraseApp;
        } else if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_START)) == 0) {
            return 0;
        }
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, 6, 1, kHeapId);
        *subState = TITLE_WAIT_FADE_OUT;
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 TitleScreen_Exit(Process *process, u32 *subState)
{
    // Used when init left no work record.
    const ProcessTemplate *next = &SaveProblemApp;
    auto *work = static_cast<TitleWork *>(Process_GetData(process));
    if (work != nullptr) {
        next = work->next;
        // The order matters: the callback uses the config, and the config and work record live on
        // the heap destroyed last.
        VBlank_SetCallback(nullptr, nullptr);
        TitleLayers_FreeConfig(work->config);
        Process_FreeData(process);
        Heap_Destroy(kHeapId);
    }
    Main_SetNextProcess(kNextOverlay, next);
    return 1;
}

} // namespace

const ProcessTemplate TitleScreen_ProcessTemplate = {
    TitleScreen_Init,
    TitleScreen_Main,
    TitleScreen_Exit,
    -1,
};
