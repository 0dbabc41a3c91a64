/*
 * Runs a footprint board as a process: Init builds everything on its own heap, Main advances one
 * frame, and Exit stops the callbacks before it frees what they use. Main updates the stamp field,
 * runs the kStates handler for the current state, then moves the ink gauge and looks for a lost
 * link or a closing plaza. state picks the handler, while runState tells Main whether those checks
 * apply. A touch in PlayStep spends ink, then adds the stamp locally and sends it. FrameTask and
 * VBlank draw from the same board struct.
 */
#include "game/plaza_footprint/footprint_board.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"

#include <cstring>

namespace {

constexpr u32 FRAME_TASK_PRIORITY = 60000;
constexpr u32 SOUND_SELECT = 1509;
constexpr u32 SOUND_CLOSING = 1521;
constexpr u32 WIPE_STEPS = 6;
constexpr u8 NO_MESSAGE = 0xFF;
constexpr u8 MESSAGE_LEAVE_QUESTION = 2;
constexpr u8 MESSAGE_CLOSING = 3;
// One line above the button row, which starts at y 160, so one touch cannot both stamp and hit a
// button.
constexpr u32 STAMP_AREA_LAST_Y = 159;
constexpr s32 CAMERA_TARGET_Y = -8 * 4096;
constexpr u16 CAMERA_FOV = 4004;

// {top, bottom, left, right}; 255 ends the table.
constexpr u8 kButtonRects[][4] = {
    { 160, 192, 0, 32 },
    { 160, 192, 32, 64 },
    { 160, 192, 64, 96 },
    { 160, 192, 96, 128 },
    { 160, 192, 128, 160 },
    { 160, 192, 160, 192 },
    { 160, 192, 192, 255 },
    { 255, 0, 0, 0 },
};

// Set at the end of Init and cleared in Exit before the data is freed; it stays null when Init
// gives up early.
FootprintBoard *sRunning;

// Top and left edges are inside, bottom and right edges are not, so neighbours share no point:
// (32, 170) is index 1, not 0. No length is passed, so the table must end with a row whose top is
// 255. A miss also gives 255.
u32 HitRect(const u8 (*rects)[4], u32 x, u32 y)
{
    for (u32 i = 0; rects[i][0] != 255; i++) {
        if (rects[i][0] <= y && y < rects[i][1] && rects[i][2] <= x && x < rects[i][3]) {
            return i;
        }
    }
    return 255;
}

// x and y keep their old values when the result is false.
bool TouchBegan(u32 *x, u32 *y)
{
    const SystemInput *input = Input_GetState();
    if (input == nullptr || input->touchNew == 0) {
        return false;
    }
    *x = input->touchX;
    *y = input->touchY;
    return true;
}

void Play(FootprintBoard *board, u32 effect)
{
    board->lastSound = effect;
    Sound_PlayEffect(effect);
}

// printerFrames restarts with each message, so that PrinterDone cannot take the previous message's
// finished state for the new one's.
void ShowMessage(FootprintBoard *board, u8 message)
{
    board->message = message;
    board->printerFrames = 0;
    FootprintBoard_ShowMessage(&board->screens, message, board->textDelay);
}

// Main raises printerFrames before the state handler runs, so a message shown in one step is first
// asked about in the next, with the count at 1.
bool PrinterDone(const FootprintBoard *board)
{
    return board->printerFrames >= 1 && FootprintBoard_IsMessagePrinted(&board->screens) != 0;
}

void ClearMessage(FootprintBoard *board)
{
    board->message = NO_MESSAGE;
    FootprintBoard_ClearMessage(&board->screens);
}

void FrameTask(SysTask *, void *data)
{
    auto *board = static_cast<FootprintBoard *>(data);
    FootprintBoard_CollideStamps(&board->field);
    FootprintBoard_Draw3D(&board->scene, &board->field, board->camera);
    FootprintBoard_ScreensFrame(&board->screens);
}

void VBlank(void *data)
{
    auto *board = static_cast<FootprintBoard *>(data);
    // Read before the field's own step: a request that is set here and clear afterwards has just
    // been carried out, and that change is the signal to write the master brightness.
    const u8 requested = board->field.brightnessRequested;
    FootprintBoard_FieldVBlank(&board->field, board->runState);
    if (requested != 0 && board->field.brightnessRequested == 0) {
        ScreenWipe_SetMainMasterBrightness(board->field.appliedBrightness);
    }
    FootprintBoard_ScreensVBlank(&board->screens);
}

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, WIPE_STEPS, 1, FOOTPRINT_HEAP_ID);
}

// Shared by the confirmed answer and Main's forced endings, so it can run with no question open.
// LEAVING also stops Main's link check, which keeps a forced ending from starting twice. The
// caller picks the next state.
void Leave(FootprintBoard *board)
{
    FootprintBoard_StopYesNo(&board->screens);
    board->subWindowShown = 0;
    board->active = 0;
    board->runState = FOOTPRINT_RUN_LEAVING;
}

void PlayStep(FootprintBoard *board)
{
    u32 x = 0;
    u32 y = 0;
    if (!TouchBegan(&x, &y)) {
        return;
    }
    // The ink is asked for after the area test, so a touch on the buttons costs nothing.
    if (y <= STAMP_AREA_LAST_Y && FootprintBoard_UseInk(board, FOOTPRINT_INK_COST) != 0) {
        // A reference, so the position is written into the party's own record, and the local stamp
        // and the sent one carry the same values.
        FootprintStampRecord &record = board->party[board->selected];
        // The record holds x in a byte, hence the cap; y is at most 159 here and needs none.
        record.x = static_cast<u8>(x < 255 ? x : 255);
        record.y = static_cast<u8>(y);
        FootprintBoard_AddStamp(board, &record, board->ownUserId);
        FootprintBoard_SendStamp(&record);
    }
    const u32 button = FootprintBoard_GetTouchedButton(board, x, y);
    if (button < FOOTPRINT_PARTY_STAMPS) {
        FootprintBoard_SelectButton(board, button);
    } else if (button == FOOTPRINT_BUTTON_EXIT) {
        Play(board, SOUND_SELECT);
        board->exitDimmed = 1;
        FootprintBoard_DimExit(&board->screens, true);
        board->state = FOOTPRINT_STATE_ASK_LEAVE;
    }
}

// Any result but 1 or 2 means the player has not decided yet, and the state stays. runState is
// still PLAYING here, so after a 2 play simply goes on.
void Answer(FootprintBoard *board)
{
    const u32 answer = FootprintBoard_ProcessYesNo(&board->screens);
    if (answer == 1) {
        ClearMessage(board);
        Leave(board);
        board->state = FOOTPRINT_STATE_FADE_OUT;
    } else if (answer == 2) {
        FootprintBoard_StopYesNo(&board->screens);
        board->subWindowShown = 0;
        ClearMessage(board);
        board->exitDimmed = 0;
        FootprintBoard_DimExit(&board->screens, false);
        board->state = FOOTPRINT_STATE_PLAY;
    }
}

void StepRegister(FootprintBoard *board)
{
    board->active = 1;
    FootprintBoard_RegisterHandlers(board);
    board->state = FOOTPRINT_STATE_FADE_IN;
}

// runState turns to PLAYING here and not earlier, so a lost link or closing plaza met during the
// fade-in is acted on once the fade is over.
void StepFadeIn(FootprintBoard *board)
{
    if (ScreenWipe_IsDone()) {
        board->runState = FOOTPRINT_RUN_PLAYING;
        board->state = FOOTPRINT_STATE_PLAY;
    }
}

void StepAskLeave(FootprintBoard *board)
{
    ShowMessage(board, MESSAGE_LEAVE_QUESTION);
    board->state = FOOTPRINT_STATE_WAIT_QUESTION;
}

void StepWaitQuestion(FootprintBoard *board)
{
    if (PrinterDone(board)) {
        FootprintBoard_StartYesNo(&board->screens);
        board->subWindowShown = 1;
        board->state = FOOTPRINT_STATE_ANSWER;
    }
}

void StepClosingNotice(FootprintBoard *board)
{
    ShowMessage(board, MESSAGE_CLOSING);
    board->state = FOOTPRINT_STATE_WAIT_NOTICE;
}

void StepWaitNotice(FootprintBoard *board)
{
    if (PrinterDone(board)) {
        board->state = FOOTPRINT_STATE_NOTICE_SHOWN;
    }
}

void StepNoticeShown(FootprintBoard *board)
{
    // Counting begins when the notice is fully printed, and the fade follows on the 91st call. The
    // counter needs no reset, because a board enters this state at most once.
    if (++board->waitCounter > FOOTPRINT_CLOSING_FRAMES) {
        board->state = FOOTPRINT_STATE_FADE_OUT;
    }
}

void StepFadeOut(FootprintBoard *board)
{
    if (!ScreenWipe_IsDone()) {
        ScreenWipe_Abort();
    }
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
    board->state = FOOTPRINT_STATE_WAIT_FADE_OUT;
}

void StepWaitFadeOut(FootprintBoard *board)
{
    if (ScreenWipe_IsDone()) {
        board->state = FOOTPRINT_STATE_END;
    }
}

using StateHandler = void (*)(FootprintBoard *board);

// By FootprintScreenState; the end state has none.
constexpr StateHandler kStates[FOOTPRINT_STATE_END] = {
    StepRegister,
    StepFadeIn,
    PlayStep,
    StepAskLeave,
    StepWaitQuestion,
    Answer,
    StepClosingNotice,
    StepWaitNotice,
    StepNoticeShown,
    StepFadeOut,
    StepWaitFadeOut,
};

// 1 when the board has finished.
u32 StepState(FootprintBoard *board)
{
    // This test also guards the table, which has no entry for the end state. The message handlers
    // stay registered through the fade and go here, before Exit frees the board.
    if (board->state >= FOOTPRINT_STATE_END) {
        FootprintBoard_ClearHandlers();
        return 1;
    }
    kStates[board->state](board);
    return 0;
}

s32 Init(Process *process, u32 *)
{
    // Removed first, so that no earlier callback runs while this board is being built.
    VBlank_SetCallback(nullptr, nullptr);
    auto *args = static_cast<FootprintBoardArgs *>(Process_GetArgs(process));
    if (Heap_Create(HEAP_ID_APPLICATION, FOOTPRINT_HEAP_ID, FOOTPRINT_HEAP_SIZE) == 0) {
        return 1; // the main step sees no board and ends
    }
    auto *board = static_cast<FootprintBoard *>(Process_AllocData(process, sizeof(FootprintBoard), FOOTPRINT_HEAP_ID));
    if (board == nullptr) {
        // Exit does nothing without a board, so the heap has to be destroyed here.
        Heap_Destroy(FOOTPRINT_HEAP_ID);
        return 1;
    }
    // Later code relies on the zeros: state 0 is the register step, and an archive that does not
    // exist keeps a null handle.
    std::memset(board, 0, sizeof *board);
    board->args = args;
    board->board = args != nullptr && args->board < FOOTPRINT_BOARDS ? args->board : 0;
    LobbySystem *lobby = args != nullptr ? args->lobby : nullptr;
    board->save = lobby != nullptr ? LobbySystem_GetSaveData(lobby) : nullptr;
    board->scheduleFlag = lobby != nullptr ? LobbySystem_GetScheduleBit(lobby) : 0;
    board->ownUserId = LobbyClient_GetOwnUserId();
    board->ownMarkerSlot = -1;
    board->message = NO_MESSAGE;
    FootprintBoard_BuildPartyStamps(board->board, board->save, board->party);
    // Selects the first slot with a usable footprint: slot 2 if 0 and 1 have none. If no slot
    // qualifies, 0 stays selected.
    for (u32 n = 0; n < FOOTPRINT_PARTY_STAMPS; n++) {
        if (board->party[n].kind >= 1 && board->party[n].kind <= FOOTPRINT_KIND_LAST) {
            board->selected = static_cast<u8>(n);
            break;
        }
    }
    board->ink = FOOTPRINT_INK_FULL;
    board->shownInk = FOOTPRINT_INK_FULL;
    FootprintBoard_ClearField(&board->field, FOOTPRINT_HEAP_ID);
    if (Archive_Exists(FOOTPRINT_BOARD_ARCHIVE)) {
        board->boardArchive = Archive_Open(FOOTPRINT_BOARD_ARCHIVE, FOOTPRINT_HEAP_ID);
    }
    if (Archive_Exists(FOOTPRINT_PICTURE_ARCHIVE)) {
        board->pictureArchive = Archive_Open(FOOTPRINT_PICTURE_ARCHIVE, FOOTPRINT_HEAP_ID);
    }
    FootprintBoard_New3D(&board->scene, FOOTPRINT_HEAP_ID);
    FootprintBoard_LoadBoardModel(&board->scene, board->boardArchive, board->board, FOOTPRINT_HEAP_ID);
    board->camera = Camera_New(FOOTPRINT_HEAP_ID);
    if (board->camera != nullptr) {
        const FixedVec3 target = { 0, CAMERA_TARGET_Y, 0 };
        const CameraAngle angles = {};
        Camera_InitWithTarget(&target, FOOTPRINT_CAMERA_DISTANCE, &angles, CAMERA_FOV, CAMERA_PERSPECTIVE, 0,
            board->camera);
        Camera_SetClipPlanes(4096, 900 * 4096, board->camera);
        Camera_SetActive(board->camera);
    }
    const Options *options = board->save != nullptr ? SaveData_GetOptions(board->save) : nullptr;
    board->textDelay = options != nullptr ? Options_GetTextFrameDelay(options) : 1;
    FootprintBoard_InitScreens(&board->screens, board->board, options != nullptr ? Options_GetFrame(options) : 0,
        FOOTPRINT_HEAP_ID);
    FootprintBoard_SetUpButtons(&board->screens, board->party, board->selected, board->boardArchive,
        board->pictureArchive, board->scheduleFlag);
    Input_SetKeyRepeat(4, 8);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    if (lobby != nullptr) {
        LobbySystem_SetVolumeMode(lobby, 1);
    }
    // The task and the callback come last because they use the field, scene, camera and screens
    // set up above.
    board->frameTask = SysTask_Create(FrameTask, board, FRAME_TASK_PRIORITY);
    VBlank_SetCallback(VBlank, board);
    sRunning = board;
    return 1;
}

s32 Main(Process *process, u32 *)
{
    auto *board = static_cast<FootprintBoard *>(Process_GetData(process));
    if (board == nullptr) {
        return 1;
    }
    FootprintBoard_UpdateField(&board->field, board->camera, board->runState, board->board);
    // Held at 255, since a wrap to 0 would make PrinterDone report a finished message as
    // unfinished.
    if (board->printerFrames < 255) {
        board->printerFrames++;
    }
    if (StepState(board) != 0) {
        return 1;
    }
    FootprintBoard_UpdateSparkles(&board->screens);
    FootprintBoard_UpdateInk(board);
    FootprintBoard_PlaceFills(&board->screens, FootprintBoard_GetFillY(board));
    if (board->runState != FOOTPRINT_RUN_PLAYING) {
        return 0;
    }
    // The counter must exceed 30, so the refresh comes on every 31st playing step.
    if (++board->refreshCounter > FOOTPRINT_REFRESH_FRAMES) {
        board->refreshCounter = 0;
        FootprintBoard_RefreshPlayers(board);
    }
    // While the question is printing, a loss or closing waits. StepWaitQuestion moves on to the
    // answer state when the text is done, so the check resumes in the very step that opens the
    // yes/no, and Leave then stops it.
    if (board->state == FOOTPRINT_STATE_WAIT_QUESTION) {
        return 0;
    }
    LobbySystem *lobby = board->args != nullptr ? board->args->lobby : nullptr;
    const bool lost = Lobby_IsConnectionLost() != 0;
    // A lost link wins over a closing plaza and skips the notice. If the link is not lost, lobby
    // is known to be non-null, which the else branch below needs.
    if (lost || (lobby != nullptr && LobbySystem_IsClosing(lobby) != 0)) {
        Leave(board);
        if (lost) {
            board->state = FOOTPRINT_STATE_FADE_OUT;
        } else {
            Play(board, SOUND_CLOSING);
            LobbySystem_SetClosedInSubApp(lobby);
            board->state = FOOTPRINT_STATE_CLOSING_NOTICE;
        }
    }
    return 0;
}

s32 Exit(Process *process, u32 *)
{
    auto *board = static_cast<FootprintBoard *>(Process_GetData(process));
    if (board != nullptr) {
        // The frame task and the vertical blank callback both read the board, so they stop before
        // anything is freed.
        if (board->frameTask != nullptr) {
            SysTask_Remove(board->frameTask);
        }
        VBlank_SetCallback(nullptr, nullptr);
        FootprintBoard_FreeAllStamps(&board->field);
        FootprintBoard_FreeScreens(&board->screens);
        FootprintBoard_Free3D(&board->scene);
        TouchScreen_StopSampling();
        if (board->boardArchive != nullptr) {
            Archive_Close(board->boardArchive);
        }
        if (board->pictureArchive != nullptr) {
            Archive_Close(board->pictureArchive);
        }
        if (board->camera != nullptr) {
            // Otherwise the active camera would still point at freed memory.
            if (Camera_GetActive() == board->camera) {
                Camera_ClearActive();
            }
            Camera_Free(board->camera);
        }
        // Leaving can cut a flash short with the brightness away from 0.
        ScreenWipe_SetMainMasterBrightness(0);
        if (sRunning == board) {
            sRunning = nullptr;
        }
        // The process data lies on this heap, so it goes before the heap does.
        Process_FreeData(process);
        Heap_Destroy(FOOTPRINT_HEAP_ID);
    }
    return 1;
}

} // namespace

const ProcessTemplate FootprintBoard_ProcessTemplate = { Init, Main, Exit, -1 };

FootprintBoard *FootprintBoard_GetRunning()
{
    return sRunning;
}

// ink drops at once and decides what can be afforded; shownInk slides after it and must not be
// below it. The first stamp takes ink from 8192 to 6827 and sets drainStep to 1365 / 4 = 341. A
// second stamp during the slide measures the wider gap, so the slide speeds up. Six stamps in a
// row leave 2.
u32 FootprintBoard_UseInk(FootprintBoard *board, s32 cost)
{
    if (board->ink < cost) {
        return 0;
    }
    if (board->shownInk < board->ink) {
        Debug_AssertFailed();
        board->shownInk = board->ink;
    }
    board->ink -= cost;
    board->drainStep = (board->shownInk - board->ink) / 4;
    return 1;
}

// While shownInk is above ink it slides down and nothing refills; once they meet, both rise
// together. After a first stamp it goes 7851, 7510, 7169, 6828, 6827, and refilling starts on the
// next call. From 2 to full takes 61 calls, the last one capped.
void FootprintBoard_UpdateInk(FootprintBoard *board)
{
    if (board->shownInk == board->ink) {
        board->ink = board->ink + FOOTPRINT_INK_REFILL < FOOTPRINT_INK_FULL ? board->ink + FOOTPRINT_INK_REFILL
                                                                             : FOOTPRINT_INK_FULL;
        board->shownInk = board->ink;
        return;
    }
    // A step of 0 would never reach the ink.
    const s32 step = board->drainStep > 0 ? board->drainStep : 1;
    board->shownInk = board->shownInk - step > board->ink ? board->shownInk - step : board->ink;
}

// Uses shownInk, so the fill slides instead of jumping. One pixel is 256 ink: 6827 >> 8 is 26,
// which gives y 182.
s32 FootprintBoard_GetFillY(const FootprintBoard *board)
{
    return 176 + 32 - (board->shownInk >> 8);
}

// The button already selected and slots without a usable footprint count as nothing touched. The
// seventh rectangle, index 6, is the exit.
u32 FootprintBoard_GetTouchedButton(const FootprintBoard *board, u32 x, u32 y)
{
    const u32 hit = HitRect(kButtonRects, x, y);
    if (hit < FOOTPRINT_PARTY_STAMPS) {
        const u16 kind = board->party[hit].kind;
        return hit != board->selected && kind >= 1 && kind <= FOOTPRINT_KIND_LAST ? hit : FOOTPRINT_BUTTON_NONE;
    }
    return hit == FOOTPRINT_PARTY_STAMPS ? FOOTPRINT_BUTTON_EXIT : FOOTPRINT_BUTTON_NONE;
}

// Only the range is checked here; that the slot holds a usable footprint is settled by
// GetTouchedButton.
void FootprintBoard_SelectButton(FootprintBoard *board, u32 n)
{
    if (n >= FOOTPRINT_PARTY_STAMPS) {
        return;
    }
    FootprintBoard_AddSparkle(&board->screens, n);
    board->selected = static_cast<u8>(n);
    FootprintBoard_HighlightButton(&board->screens, n);
    Play(board, SOUND_SELECT);
}
