/*
 * Builds the studio's record, runs it one state per frame and takes it down again. Init makes the
 * record through DressUpStudio_New, Main passes the process's state through RunState and then
 * updates the sprites and draws, and Exit stores the outcome before DressUpStudio_Delete. The
 * steps talk through fields of that shared record: mode carries the player's choices,
 * transitionDone reports that a screen change has ended, and save holds the final answer. Order
 * matters at both ends: pools exist before the stage and case that draw on them, and the heaps go
 * last.
 */
#include "game/dress_up/dress_up_studio.h"

#include "game/data/goods/dress_up_data.h"
#include "game/data/records/game_records.h"
#include "game/dress_up/dress_up_photo.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/touch_sub_window.h"

#include <cstring>

namespace {

constexpr u32 kParentHeap = 3;
constexpr u32 kHeapSize = 0x20000;
// The handheld's 0x40000 holds the textures' files; pointers on this host need more room.
constexpr u32 kGraphicsHeapSize = 0x60000;
constexpr u32 kNodeCount = 719;
constexpr u32 kClipCount = 700;
constexpr u32 kMusicScene = 53;
constexpr u32 kScoreEvent = 7;
constexpr u32 kTouchSamples = 4;
constexpr u32 kTutorialFirst = 47;
constexpr u32 kTutorialSecond = 48;
// The same value that DressUpTop_PrintMessage returns when it starts no printer, so the tutorial's
// wait must treat it as finished instead of asking for the state of printer 255.
constexpr u32 kPrinterNone = 0xFF;
constexpr s32 kStudioCreatureY = 56;
constexpr s32 kContestCreatureY = 101;

// Set by Init and cleared by Exit; DressUpStudio_New leaves it alone, so a studio made by calling
// that directly is not reported as running.
DressUpStudio *sRunning = nullptr;

// A no at the first question leads through BACK to DRESSING again. The second question has no way
// back: both answers go to WIPE_OUT and differ only in the value of save.
enum MainState : u32 {
    STATE_WIPE_IN = 0,
    STATE_WAIT_WIPE_IN = 2,
    STATE_TUTORIAL = 3,
    STATE_TUTORIAL_PRINTING = 4,
    STATE_TUTORIAL_WAIT = 5,
    STATE_DRESSING = 6,
    STATE_TO_CONFIRM = 7,
    STATE_FIRST_QUESTION = 8,
    STATE_SECOND_QUESTION = 9,
    STATE_BACK = 10,
    STATE_WIPE_OUT = 11,
    STATE_WAIT_WIPE_OUT = 12,
};

DressUpStudio *StudioOf(Process *process)
{
    return static_cast<DressUpStudio *>(Process_GetData(process));
}

// Registered before the screens are set up and kept until late in the teardown, so it can run
// while the background or the pictures are still null; the tests depend on the record having been
// zeroed first.
void VBlank(SysTask *, void *data)
{
    auto *studio = static_cast<DressUpStudio *>(data);
    if (studio->graphics.bg != nullptr) {
        Bg_RunScheduledUpdates(studio->graphics.bg);
    }
    if (studio->graphics.pictures != nullptr) {
        CreatureSprite_UploadToVram(studio->graphics.pictures);
    }
    DressUpSprites_Transfer(studio->sprites);
}

void SetUpStage(DressUpStudio *studio, const DressUpStudioSetup &setup)
{
    const DressUpGraphicsRefs refs { &studio->graphics, studio->clips };
    DressUpStage_Init(&studio->stage, refs, studio->nodes, setup.limit);
    DressUpStage_SetCreature(&studio->stage, studio->args->creature, DRESS_UP_GRAPHICS_HEAP, setup.contest);
    if (setup.contest) {
        // The contestant stands on the stage's floor: its visible lower edge at y 141.
        const s32 dy = kContestCreatureY + studio->stage.creature.insetBottom - kStudioCreatureY;
        // With an insetBottom of 10, dy is 101 + 10 - 56 = 55: the centre moves from 56 to 111,
        // the 80-pixel picture ends at 151, and its visible part ends 10 higher, at 141.
        DressUpStage_MoveWorn(&studio->stage, 0, dy);
    }
    DressUpStage_AssignDepths(&studio->stage);
    DressUpStage_SetBackdrop(&studio->stage, 0, DRESS_UP_GRAPHICS_HEAP);
}

void SetUpCase(DressUpStudio *studio)
{
    const DressUpGraphicsRefs refs { &studio->graphics, studio->clips };
    DressUpCase_Init(&studio->dressUpCase, &studio->inventory, studio->nodes, refs, DRESS_UP_GRAPHICS_HEAP,
        DRESS_UP_HEAP);
    DressUpCase_Fill(&studio->dressUpCase);
}

s32 DressUpStudio_Init(Process *process, u32 *)
{
    auto *args = static_cast<DressUpArgs *>(Process_GetArgs(process));
    // The timer and title flags are absent, so the link, frame rate and title entry given here as
    // null and 0 are not read by DressUpStudio_New.
    const DressUpStudioSetup setup { DRESS_UP_STUDIO_LIMIT, false,
        DRESS_UP_TOP_PANEL | DRESS_UP_TOP_MESSAGE | DRESS_UP_TOP_MARKERS, nullptr, 0, 0 };
    if (DressUpStudio *studio = DressUpStudio_New(process, args, setup)) {
        Sound_SetSceneAndPlayBgm(kMusicScene, 0, 0);
        sRunning = studio;
    }
    // Also returned when no studio could be made: the process then has no data, and Main and Exit
    // both finish at their null test.
    return 1;
}

// Takes only new presses, so a key still held from advancing the first tutorial text does not skip
// the wait.
bool KeyOrTouch()
{
    const SystemInput *input = Input_GetState();
    return input->touchNew != 0 || (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

// Returns the state for the next frame, handling one state per call. A state that waits returns
// itself, as does STATE_WAIT_WIPE_OUT by way of the default case, because Main watches for the end
// of that wipe.
u32 RunState(DressUpStudio *studio, u32 state)
{
    DressUpArgs *args = studio->args;
    switch (state) {
    case STATE_WIPE_IN:
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, 5, 5, SCREEN_WIPE_BLACK, 6, 1, DRESS_UP_HEAP);
        return STATE_WAIT_WIPE_IN;
    case STATE_WAIT_WIPE_IN:
        return ScreenWipe_IsDone() ? STATE_TUTORIAL : state;
    case STATE_TUTORIAL:
        if (args->tutorial != 1) {
            return STATE_DRESSING;
        }
        // Lets touch advance the printed text for the first explanation only; STATE_TUTORIAL_WAIT
        // switches it off again, and this path always passes through there.
        TextRender_SetTouchAdvance(1);
        studio->printer = DressUpTop_PrintMessage(&studio->top, DRESS_UP_STUDIO_BANK, kTutorialFirst);
        return STATE_TUTORIAL_PRINTING;
    case STATE_TUTORIAL_PRINTING:
        if (studio->printer != kPrinterNone && TextPrinter_IsActive(studio->printer) != 0) {
            return state;
        }
        // Frees only the text's string, which the printer needed until now. The words stay in the
        // window while the next state waits for a press.
        DressUpTop_ClearMessage(&studio->top);
        studio->printer = kPrinterNone;
        return STATE_TUTORIAL_WAIT;
    case STATE_TUTORIAL_WAIT:
        if (!KeyOrTouch()) {
            return state;
        }
        DressUpTop_ShowMessage(&studio->top, DRESS_UP_STUDIO_BANK, kTutorialSecond);
        TextRender_SetTouchAdvance(0);
        return STATE_DRESSING;
    case STATE_DRESSING:
        // Tested before the controller and buttons run, so once done is chosen the stage takes no
        // further input from here.
        if (studio->mode == DRESS_UP_MODE_DONE) {
            DressUpStudio_StartConfirm(studio);
            return STATE_TO_CONFIRM;
        }
        DressUpController_Update(&studio->controller);
        DressUpTop_ShowMarkers(&studio->top, static_cast<u32>(studio->stage.count));
        DressUpTop_Update(&studio->top);
        StudioButtons_Update(&studio->buttons);
        return state;
    case STATE_TO_CONFIRM:
        if (studio->transitionDone == 0) {
            return state;
        }
        // Cleared as soon as it is seen: STATE_BACK waits on the same flag and would otherwise
        // pass before its own transition had finished.
        studio->transitionDone = 0;
        studio->mode = DRESS_UP_MODE_FIRST_PENDING;
        // Each backdrop spans four archive members and the animation takes the one at offset 3:
        // backdrop 2 gives the first member + 4 * 2 + 3, which is first + 11.
        BgPanelAnimation_Start(&studio->backdropAnimation, &studio->stage.backdropPanel,
            DRESS_UP_MEMBER_BACKDROP_FIRST + 4 * static_cast<u32>(studio->stage.backdrop) + 3, 16);
        return STATE_FIRST_QUESTION;
    case STATE_FIRST_QUESTION:
        if (studio->mode == DRESS_UP_MODE_FIRST_NO) {
            DressUpStudio_StartBack(studio);
            return STATE_BACK;
        }
        if (studio->mode == DRESS_UP_MODE_FIRST_YES) {
            studio->mode = DRESS_UP_MODE_SECOND_PENDING;
            DressUpStudio_ShowSecondQuestion(studio);
            return STATE_SECOND_QUESTION;
        }
        {
            // Indexed by the question's answer: 0 keeps mode at 4, 1 (yes) makes it 8 and 2 (no)
            // makes it 9. The tests above act on the new mode in the next frame. The order must
            // match DressUpStudio_ProcessQuestion.
            constexpr s32 kModes[] = { DRESS_UP_MODE_FIRST_PENDING, DRESS_UP_MODE_FIRST_YES, DRESS_UP_MODE_FIRST_NO };
            studio->mode = kModes[DressUpStudio_ProcessQuestion(studio)];
        }
        BgPanelAnimation_Step(&studio->backdropAnimation, 1);
        return state;
    case STATE_SECOND_QUESTION:
        if (studio->mode == DRESS_UP_MODE_SECOND_YES || studio->mode == DRESS_UP_MODE_SECOND_NO) {
            studio->save = studio->mode == DRESS_UP_MODE_SECOND_YES ? 1 : 0;
            return STATE_WIPE_OUT;
        }
        {
            constexpr s32 kModes[] = { DRESS_UP_MODE_SECOND_PENDING, DRESS_UP_MODE_SECOND_YES,
                DRESS_UP_MODE_SECOND_NO };
            studio->mode = kModes[DressUpStudio_ProcessQuestion(studio)];
        }
        BgPanelAnimation_Step(&studio->backdropAnimation, 1);
        return state;
    case STATE_BACK:
        if (studio->transitionDone == 0) {
            return state;
        }
        studio->transitionDone = 0;
        // Done and the questions have overwritten the earlier mode, so dressing resumes with the
        // accessories even if the backdrops were open before.
        studio->mode = DRESS_UP_MODE_ACCESSORIES;
        BgPanelAnimation_Stop(&studio->backdropAnimation);
        return STATE_DRESSING;
    case STATE_WIPE_OUT:
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, 0, 0, SCREEN_WIPE_BLACK, 6, 1, DRESS_UP_HEAP);
        return STATE_WAIT_WIPE_OUT;
    default:
        return state;
    }
}

s32 DressUpStudio_Main(Process *process, u32 *state)
{
    DressUpStudio *studio = StudioOf(process);
    if (studio == nullptr) {
        return 1;
    }
    // Handled here because only Main can end the process. The state goes back to its first value,
    // the animation stops, and one last draw follows before Exit runs.
    if (*state == STATE_WAIT_WIPE_OUT && ScreenWipe_IsDone()) {
        *state = STATE_WIPE_IN;
        studio->mode = DRESS_UP_MODE_FINISHED;
        BgPanelAnimation_Stop(&studio->backdropAnimation);
        ClipGraphics_Draw(&studio->graphics);
        return 1;
    }
    *state = RunState(studio, *state);
    // Stored before the sprites update, which receives the studio and so sees the state this step
    // has just reached.
    studio->mainState = *state;
    DressUpSprites_Update(studio->sprites, studio);
    ClipGraphics_Draw(&studio->graphics);
    return 0;
}

s32 DressUpStudio_Exit(Process *process, u32 *)
{
    DressUpStudio *studio = StudioOf(process);
    if (studio == nullptr) {
        return 1;
    }
    DressUpArgs *args = studio->args;
    // The photo is taken from the live stage and args points into the record itself, so everything
    // here has to happen before DressUpStudio_Delete. A null records, photo or result pointer just
    // skips its part.
    if (studio->save == 1) {
        if (args->gameRecords != nullptr) {
            GameRecords_AddScore(args->gameRecords, kScoreEvent);
        }
        if (args->photo != nullptr) {
            DressUpPhoto_WriteFromStage(args->photo, &studio->stage, args->trainerInfo, DRESS_UP_HEAP);
        }
    }
    if (args->result != nullptr) {
        *args->result = studio->save == 1 ? 1 : 0;
    }
    if (sRunning == studio) {
        sRunning = nullptr;
    }
    DressUpStudio_Delete(process, studio);
    return 1;
}

} // namespace

const ProcessTemplate DressUpStudio_ProcessTemplate { DressUpStudio_Init, DressUpStudio_Main, DressUpStudio_Exit, 0 };

DressUpStudio *DressUpStudio_New(Process *process, DressUpArgs *args, const DressUpStudioSetup &setup)
{
    if (args == nullptr || args->accessoryCase == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    Heap_Create(kParentHeap, DRESS_UP_HEAP, kHeapSize);
    Heap_Create(kParentHeap, DRESS_UP_GRAPHICS_HEAP, kGraphicsHeapSize);
    auto *studio = static_cast<DressUpStudio *>(Process_AllocData(process, sizeof(DressUpStudio), DRESS_UP_HEAP));
    if (studio == nullptr) {
        // Both heaps were just created for this studio, so a failed allocation must give them
        // back; the caller gets null and has nothing to delete.
        Heap_Destroy(DRESS_UP_GRAPHICS_HEAP);
        Heap_Destroy(DRESS_UP_HEAP);
        return nullptr;
    }
    std::memset(studio, 0, sizeof *studio);
    // The struct is copied, so the caller's may go away, but the creature, case, options and other
    // objects it points to must outlive the studio.
    studio->studioArgs = *args;
    studio->args = &studio->studioArgs;
    studio->options = args->options;
    studio->printer = kPrinterNone;
    studio->vblankTask = SysTask_CreateOnVBlankList(VBlank, studio, 0);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(kTouchSamples);
    DressUpInventory_Fill(&studio->inventory, args->accessoryCase);
    ClipGraphics_SetUpScreens(&studio->graphics, DRESS_UP_GRAPHICS_HEAP);
    ClipGraphics_InitStudio(&studio->graphics, DRESS_UP_GRAPHICS_HEAP, DRESS_UP_HEAP);
    // Both pools must exist before SetUpStage and SetUpCase, which hand them to the stage and
    // case.
    studio->nodes = DressUpNodePool_New(kNodeCount, DRESS_UP_HEAP);
    studio->clips = ClipObjectPool_New(kClipCount, DRESS_UP_HEAP);
    SetUpStage(studio, setup);
    SetUpCase(studio);
    DressUpStudio_DrawLeftPanel(studio, 0);
    StudioButtons_Create(&studio->buttons, studio);
    DressUpTop_Create(&studio->top, studio->graphics.bg, setup.topFlags, static_cast<u32>(setup.limit), args->options,
        DRESS_UP_HEAP);
    if ((setup.topFlags & DRESS_UP_TOP_TIMER) != 0) {
        DressUpTop_AddTimer(&studio->top, setup.link, setup.framesPerSecond);
    }
    if ((setup.topFlags & DRESS_UP_TOP_TITLE) != 0) {
        DressUpTop_AddTitle(&studio->top, DRESS_UP_STUDIO_BANK, setup.titleEntry);
    }
    studio->sprites = DressUpSprites_New(studio);
    // The controller is given addresses inside the record, which therefore must not be moved or
    // copied while the studio runs.
    DressUpController_Create(&studio->controller, &studio->stage, &studio->dressUpCase, &studio->graphics,
        &studio->top, setup.contest ? 0 : 1, DRESS_UP_HEAP);
    studio->question = TouchSubWindow_New(DRESS_UP_HEAP);
    studio->messageWindow = Window_NewArray(DRESS_UP_HEAP, 1);
    studio->mode = DRESS_UP_MODE_ACCESSORIES;
    if (studio->graphics.bg != nullptr) {
        for (u32 layer = 1; layer < 6; ++layer) {
            Bg_CopyTilemapToVram(studio->graphics.bg, layer);
        }
    }
    return studio;
}

void DressUpStudio_Delete(Process *process, DressUpStudio *studio)
{
    // Stopped first, since a transition still running would go on working with parts that are
    // freed below.
    DressUpStudio_StopTransition(studio);
    DressUpStudio_RemoveQuestion(studio);
    if (studio->question != nullptr) {
        TouchSubWindow_Free(studio->question);
    }
    if (studio->messageWindow != nullptr) {
        Heap_Free(studio->messageWindow);
    }
    DressUpSprites_Free(studio->sprites);
    // The VBlank task is still registered at this point and passes this pointer on, so it must not
    // keep the freed address.
    studio->sprites = nullptr;
    DressUpTop_Free(&studio->top);
    DressUpController_Free(&studio->controller);
    StudioButtons_Free(&studio->buttons);
    BgPanel_Remove(&studio->leftPanel);
    DressUpStage_RemoveBackdrop(&studio->stage);
    // Stage and case are emptied while the clip and node pools still exist, because their nodes
    // and clips belong to those pools.
    DressUpStage_Clear(&studio->stage);
    DressUpCase_Clear(&studio->dressUpCase);
    ClipObjectPool_Free(studio->clips);
    DressUpNodePool_Free(studio->nodes);
    ClipGraphics_Free(&studio->graphics);
    ClipGraphics_ReleaseScreens(&studio->graphics);
    if (studio->vblankTask != nullptr) {
        SysTask_Remove(studio->vblankTask);
    }
    TouchScreen_StopSampling();
    // The record lies on DRESS_UP_HEAP, so it is released before that heap is destroyed and studio
    // must not be used afterwards.
    Process_FreeData(process);
    Heap_Destroy(DRESS_UP_GRAPHICS_HEAP);
    Heap_Destroy(DRESS_UP_HEAP);
}

DressUpStudio *DressUpStudio_GetRunning()
{
    return sRunning;
}
