/*
 * Runs as a process that shows two still pictures, one per screen, between a fade from black and a
 * fade to white. Init builds a private heap, the work block and the background layers; Main moves
 * the sub-state through fade-in, display and fade-out; Exit releases everything and queues the
 * title screen. The wipes are given the private heap too, so it has to last until Exit.
 */
#include "game/title/opening_movie.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/title/save_message_screen.h"
#include "game/title/title_layers.h"
#include "game/title/title_screen.h"

#include <cstring>

namespace {

constexpr u32 kHeapId = 87;
constexpr u32 kHeapSize = 0x40000;
constexpr s32 kTitleOverlay = 0;

// Which member holds what is this program's own choice, made in this one table.
const TitleLayerMembers kOpeningLayers[] = {
    { TITLE_LAYER_MAIN_PICTURE, 0, 128, 0, 1, 2 },
    { TITLE_LAYER_SUB_PICTURE, 0, 56, 0, 1, 2 },
};

enum OpeningState : u32 {
    OPENING_WAIT_FADE_IN,
    OPENING_PLAY,
    OPENING_WAIT_FADE_OUT,
};

struct OpeningWork {
    BgConfig *config;
    u32 frames;
};

void RunScheduledBgUpdates(void *data)
{
    Bg_RunScheduledUpdates(static_cast<BgConfig *>(data));
}

void StartWipe(u32 type, u16 color)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, color, 6, 1, kHeapId);
}

s32 OpeningMovie_Init(Process *process, u32 *subState)
{
    SaveMessageScreen_Blank();
    ScreenWipe_SetBackdropColor(0);
    if (Heap_Create(HEAP_ID_APPLICATION, kHeapId, kHeapSize) == 0) {
        // The return value is the same as on success: with no work block, Main finishes on its
        // first call and Exit goes straight to queuing the title screen.
        return 1;
    }
    auto *work = static_cast<OpeningWork *>(Process_AllocData(process, sizeof(OpeningWork), kHeapId));
    if (work == nullptr) {
        Heap_Destroy(kHeapId);
        return 1;
    }
    std::memset(work, 0, sizeof *work);
    work->config = TitleLayers_NewConfig(kHeapId);
    // Without a config the sequence still runs its fades and its timer, only with no pictures
    // loaded.
    if (work->config != nullptr) {
        TitleLayers_Load(work->config, kOpeningLayers, sizeof kOpeningLayers / sizeof kOpeningLayers[0], kHeapId,
            "opening movie");
        VBlank_SetCallback(RunScheduledBgUpdates, work->config);
    }
    Display_EnableBothScreens();
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK);
    return 1;
}

s32 OpeningMovie_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<OpeningWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    switch (*subState) {
    case OPENING_WAIT_FADE_IN:
        if (ScreenWipe_IsDone()) {
            *subState = OPENING_PLAY;
        }
        return 0;
    case OPENING_PLAY:
        // Counting begins only after the fade-in, and the increment comes before the test, so the
        // fade-out starts on the 1200th call here unless a key ends it sooner.
        work->frames++;
        if (work->frames < OPENING_MOVIE_FRAMES && (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_START)) == 0) {
            return 0;
        }
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_WHITE);
        *subState = OPENING_WAIT_FADE_OUT;
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 OpeningMovie_Exit(Process *process, u32 *subState)
{
    auto *work = static_cast<OpeningWork *>(Process_GetData(process));
    if (work != nullptr) {
        // The callback holds the config pointer, so it is removed before the config is freed; the
        // work block goes before the heap it lives in.
        VBlank_SetCallback(nullptr, nullptr);
        TitleLayers_FreeConfig(work->config);
        Process_FreeData(process);
        Heap_Destroy(kHeapId);
    }
    Main_SetNextProcess(kTitleOverlay, &TitleScreen_ProcessTemplate);
    return 1;
}

} // namespace

const ProcessTemplate OpeningMovie_ProcessTemplate = {
    OpeningMovie_Init,
    OpeningMovie_Main,
    OpeningMovie_Exit,
    -1,
};
