// The drawing board's process: start, the four phases, the 24 session
// states, the parent's member supervisor, the buttons and the end.
#include "game/data/records/journal.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/drawing/drawing_board.h"
#include "game/link/link_apps.h"
#include "game/link/union/union_room_visitors.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"

#include <cstring>

namespace {

// Runs one console's side of a shared drawing session as a process. BoardInit builds the heap and
// the board's data, BoardMain then runs once per call, and BoardExit takes everything down in
// steps. Each call of BoardMain adopts the requested state, retries refused sends, runs the
// current phase and updates the screen. State handlers return the phase to go on with but change
// state only by request, as do link events, so the last request before the next call wins. In the
// session phase a supervisor runs after the handler, one for the parent and another for a child,
// and can override its request.
constexpr u32 kParentHeap = HEAP_ID_APPLICATION;
constexpr u32 kSamplesPerVBlank = 2;
constexpr u32 kSoundScene = 52;
constexpr u32 kParentLimit = 3;
constexpr u32 kIdleLimit = 2;
constexpr u32 kBeaconDrawing = 1;
constexpr u32 kBeaconFull = 8;
constexpr u32 kJournalDrawing = 4;
constexpr u16 kGlowStep = 20;
constexpr u16 kGlowRed = 29;

// Which states still run while the board ends (phase 2).
constexpr bool kEndingPhase[DRAWING_STATES] = { true, false, false, false, false, true, true, true, true, true,
    true, true, true, true, true, true, true, true, true, true, true, true, true, true };

struct Rect {
    s32 left, right, top, bottom; // inclusive
};
constexpr Rect kQuitButton { 192, 254, 150, 188 };
constexpr Rect kYesNoArea { 200, 247, 48, 111 };
// Colour button n covers x from 24n to 24n + 22 inclusive, so one column between neighbours
// belongs to neither: button 2 ends at 70 and button 3 starts at 72.
constexpr s32 kColourTop = 150;
constexpr s32 kColourBottom = 188;
constexpr s32 kColourPitch = 24;
constexpr s32 kColourWidth = 22;
constexpr Rect kBrushButtons[DRAWING_BRUSHES] = { { 14, 25, 1, 12 }, { 30, 41, 1, 12 }, { 46, 57, 1, 12 } };
// Buttons have their animations in pairs, normal then selected. Colour 3 uses 5 + 6 = 11, or 12
// when selected; brush 1 uses 31, or 32 when selected.
constexpr u32 kColourAnimation = 5;
constexpr u32 kBrushAnimation = 29;

bool Contains(const Rect &rect, s32 x, s32 y)
{
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

u32 OwnId()
{
    return Comm_GetCurrentNetId();
}

bool IsParent()
{
    return OwnId() == 0;
}

u32 Connected()
{
    return Comm_GetConnectedCount();
}

// Used where a limit is raised by one, so that a full board does not offer a place beyond
// DRAWING_BOARD_PLAYERS.
u32 UpToFive(u32 value)
{
    return value < DRAWING_BOARD_PLAYERS ? value : DRAWING_BOARD_PLAYERS;
}

// Takes a null app because BoardExit may run without board data; the service parameter is still
// set then.
void SetLimit(DrawingBoardApp *app, u32 limit)
{
    if (app != nullptr) {
        app->connectionLimit = limit;
    }
    CommState_SetServiceParam(limit);
}

// Supervise asks for a beacon activity on each session frame, so the value is written only when it
// differs.
void SetBeacon(u32 activity)
{
    if (FieldComm_GetBeaconActivity() != activity) {
        FieldComm_SetBeaconActivity(activity);
    }
}

// Only a request: BoardMain adopts it at the start of its next call. A later request in the same
// frame replaces this one.
void Next(DrawingBoardApp *app, u32 state)
{
    app->nextState = state;
}

void ClearOwnCount(DrawingBoardApp *app)
{
    DrawingStroke_SetCount(&app->ownStroke, 0);
}

void QuitNormal(DrawingBoardApp *app)
{
    app->quitPressed = 0;
    DrawingScreen_SetButton(app, DRAWING_BUTTON_QUIT, DRAWING_QUIT_NORMAL);
}

void CloseYesNo(DrawingBoardApp *app)
{
    if (app->yesNoShown != 0) {
        DrawingScreen_CloseYesNo(app);
        app->yesNoShown = 0;
    }
}

void ShowYesNo(DrawingBoardApp *app)
{
    DrawingScreen_ShowYesNo(app);
    app->yesNoShown = 1;
}

void Draw(DrawingBoardApp *app)
{
    DrawingBoard_PlaceCursors(app);
    DrawingBoard_DrawStrokes(app, 0);
}

// Returns the fade-out phase so that a handler can end with it. BoardMain runs no more handlers in
// that phase and finishes once the wipe is done.
u32 FadeOut()
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 16, 1, DRAWING_BOARD_HEAP);
    return DRAWING_PHASE_FADE_OUT;
}

// Pressing the chosen colour again does nothing and makes no sound. Otherwise all buttons are set
// anew, which also returns the former choice to its normal look.
void SelectColour(DrawingBoardApp *app, u32 colour)
{
    if (colour == app->colour) {
        return;
    }
    app->colour = static_cast<u8>(colour);
    for (u32 n = 0; n < DRAWING_COLOURS; n++) {
        DrawingScreen_SetButton(app, n, kColourAnimation + 2 * n + (n == colour ? 1 : 0));
    }
    Sound_PlayEffect(DRAWING_SE_BUTTON);
}

// Unlike the colours, the buttons are set even if the brush stays the same; only the stored brush
// and the sound depend on a change.
void SelectBrush(DrawingBoardApp *app, u32 brush)
{
    for (u32 s = 0; s < DRAWING_BRUSHES; s++) {
        DrawingScreen_SetButton(app, DRAWING_BUTTON_BRUSH + s, kBrushAnimation + 2 * s + (s == brush ? 1 : 0));
    }
    if (brush != app->brush) {
        app->brush = static_cast<u8>(brush);
        Sound_PlayEffect(DRAWING_SE_BRUSH);
    }
}

// Opens the quit question, or plays the refusal sound. The parent first closes the board to
// newcomers, since its answer may end the session for everyone; a child is refused while the
// parent's last received slot says locked.
void PressQuit(DrawingBoardApp *app)
{
    if (IsParent()) {
        // A bitmap that differs from the remembered one means that the set of connected players
        // has changed since the parent last recorded it.
        if (app->rememberedBitmap != CommMembers_GetConnectedBitmap()) {
            Sound_PlayEffect(DRAWING_SE_REFUSED);
            return;
        }
        // A limit equal to the connected count leaves no free place: with 3 connected it is 3, and
        // answering no later raises it to 4.
        SetLimit(app, Connected());
        app->memberLock = DRAWING_LOCK_LOCKED;
    } else if (app->received.slots[0].lock == DRAWING_LOCK_LOCKED) {
        Sound_PlayEffect(DRAWING_SE_REFUSED);
        return;
    }
    DrawingScreen_Print(app, DRAWING_MSG_QUIT, false);
    Next(app, DRAWING_STATE_QUIT_PRINT);
    app->quitPressed = 1;
    DrawingScreen_SetButton(app, DRAWING_BUTTON_QUIT, DRAWING_QUIT_ASKING);
    ClearOwnCount(app);
    Sound_PlayEffect(DRAWING_SE_BUTTON);
}

// Acts only on the frame a touch begins, so dragging a line across a button does not press it.
void PressButtons(DrawingBoardApp *app)
{
    const SystemInput *input = Input_GetState();
    if (input->touchNew == 0) {
        return;
    }
    const s32 x = input->touchX;
    const s32 y = input->touchY;
    if (y >= kColourTop && y <= kColourBottom) {
        for (u32 n = 0; n < DRAWING_COLOURS; n++) {
            const s32 left = kColourPitch * static_cast<s32>(n);
            if (x >= left && x <= left + kColourWidth) {
                SelectColour(app, n);
            }
        }
    }
    for (u32 s = 0; s < DRAWING_BRUSHES; s++) {
        if (Contains(kBrushButtons[s], x, y)) {
            SelectBrush(app, s);
        }
    }
    if (Contains(kQuitButton, x, y) && app->state == DRAWING_STATE_DRAWING) {
        PressQuit(app);
    }
}

// Entered from the joined event, which sets joinedId first; the joiner itself reads a different
// message from the others. The screen stays darkened until Resume.
u32 Joined(DrawingBoardApp *app)
{
    DrawingScreen_Print(app, app->joinedId == OwnId() ? DRAWING_MSG_OWN_JOIN : DRAWING_MSG_JOINED, true);
    Next(app, DRAWING_STATE_WAIT_PICTURE);
    Sound_PlayEffect(DRAWING_SE_NOTICE);
    DrawingScreen_SetDarkened(app, true);
    Draw(app);
    return app->phase;
}

// Has no way out of its own: the picture-sent event requests Resume, or another event or the
// supervisor moves the board on.
u32 WaitPicture(DrawingBoardApp *app)
{
    Draw(app);
    return app->phase;
}

// The join is complete, so the parent offers the next place and forgets the pending joiner.
// Supervise would otherwise still treat a later drop as a join broken off.
u32 Resume(DrawingBoardApp *app)
{
    DrawingScreen_SetDarkened(app, false);
    if (IsParent()) {
        SetLimit(app, UpToFive(Connected() + 1));
    }
    Next(app, DRAWING_STATE_DRAWING);
    app->joinerPending = 0;
    Draw(app);
    return app->phase;
}

// Touch is read before the buttons and the stroke is sent after them. The order matters: a press
// on quit empties the own stroke, so the points of that touch are not sent as drawing.
u32 Drawing(DrawingBoardApp *app)
{
    TouchFrameSamples samples {};
    const bool sampled = TouchScreen_Update(&samples, 0, 0) == TOUCH_SAMPLING_DONE;
    DrawingBoard_ReadTouch(app, &samples, sampled);
    PressButtons(app);
    DrawingBoard_SendStroke(app);
    DrawingBoard_PlaceCursors(app);
    DrawingBoard_DrawStrokes(app, 1);
    return app->phase;
}

u32 QuitPrint(DrawingBoardApp *app)
{
    if (DrawingScreen_IsPrinted(app)) {
        ShowYesNo(app);
        Next(app, DRAWING_STATE_QUIT_YES_NO);
    }
    Draw(app);
    return app->phase;
}

bool IsNewPressIn(const Rect &rect)
{
    const SystemInput *input = Input_GetState();
    return input->touchNew != 0 && Contains(rect, input->touchX, input->touchY);
}

// The question is stepped only while the head count is settled: members equal to connected players
// and, on the parent, no leave pending. Until then it stays on screen without taking an answer. A
// child whose parent is locked hears the refusal sound when it presses the answer area.
u32 QuitYesNo(DrawingBoardApp *app)
{
    ClearOwnCount(app);
    if (!IsParent() && app->received.slots[0].lock == DRAWING_LOCK_LOCKED) {
        if (IsNewPressIn(kYesNoArea)) {
            Sound_PlayEffect(DRAWING_SE_REFUSED);
        }
    } else if ((!IsParent() || app->pendingLeave == 0) && DrawingBoard_CountMembers() == Connected()) {
        switch (DrawingScreen_StepYesNo(app)) {
        // Answer 1 confirms. The parent goes on to a second question, since its quitting ends the
        // board for all, while a child only asks to leave and waits for the reply.
        case 1:
            if (IsParent()) {
                Next(app, DRAWING_STATE_END_ALL_PRINT);
                DrawingScreen_Print(app, DRAWING_MSG_END_ALL, false);
            } else {
                // The third value is 0 while asking; LeaveAccepted sends the notice again with 1
                // when the child really goes. RetrySends does the sending, on the next call of
                // BoardMain.
                app->ownNotice = DrawingMemberNotice { static_cast<u8>(OwnId()), 0, 0, 0 };
                app->noticeUnsent = 1;
                // While this is set, events about other members leaving are ignored, so they
                // cannot pull the board out of its own leave.
                app->ownLeave = 1;
                app->leaveCounter = 0;
                Next(app, DRAWING_STATE_LEAVE_ASKED);
                DrawingScreen_ClearMessage(app, false);
            }
            CloseYesNo(app);
            DrawingScreen_CopyCanvas(app);
            break;
        case 2:
            Next(app, DRAWING_STATE_DRAWING);
            QuitNormal(app);
            DrawingScreen_ClearMessage(app, false);
            CloseYesNo(app);
            DrawingScreen_CopyCanvas(app);
            // Undoes what PressQuit did on the parent: one place is offered again and the lock
            // opens.
            if (IsParent()) {
                SetLimit(app, Connected() + 1);
                app->memberLock = DRAWING_LOCK_OPEN;
            }
            break;
        default:
            break;
        }
    }
    Draw(app);
    return app->phase;
}

// Waits for the accepted or refused event, which requests the next state. If the parent disappears
// meanwhile, WatchParent ends the wait.
u32 LeaveAsked(DrawingBoardApp *app)
{
    ClearOwnCount(app);
    app->leaveCounter = 0;
    Draw(app);
    return app->phase;
}

// Accepting is not enough to go: leaveCount, the connected count and the member count must agree
// for more than DRAWING_LEAVE_STABLE_FRAMES frames in a row. A single frame of disagreement, such
// as someone joining, turns the leave into a refusal.
u32 LeaveAccepted(DrawingBoardApp *app)
{
    ClearOwnCount(app);
    const u32 connected = Connected();
    if (app->leaveCount == connected && connected == DrawingBoard_CountMembers()) {
        if (++app->leaveCounter > DRAWING_LEAVE_STABLE_FRAMES) {
            app->ownNotice = DrawingMemberNotice { static_cast<u8>(OwnId()), 0, 1, 0 };
            app->noticeUnsent = 1;
            app->leaveCounter = 0;
            Next(app, DRAWING_STATE_LEAVING);
        }
    } else {
        app->leaveCounter = 0;
        Next(app, DRAWING_STATE_LEAVE_REFUSED);
    }
    Draw(app);
    return app->phase;
}

// Clearing ownLeave lets the board react to other members leaving again.
u32 LeaveRefused(DrawingBoardApp *app)
{
    ClearOwnCount(app);
    app->ownLeave = 0;
    Next(app, DRAWING_STATE_DRAWING);
    QuitNormal(app);
    Draw(app);
    return app->phase;
}

u32 Leaving(DrawingBoardApp *app)
{
    DrawingScreen_Print(app, DRAWING_MSG_LEAVING, false);
    Next(app, DRAWING_STATE_WAIT_NOTICE);
    Draw(app);
    return app->phase;
}

u32 WaitNotice(DrawingBoardApp *app)
{
    if (DrawingScreen_IsPrinted(app)) {
        app->frames = 0;
        Next(app, DRAWING_STATE_FADE_DELAY);
    }
    Draw(app);
    return app->phase;
}

// Counts from the zero that WaitNotice or AloneWait stored, so the message stays readable for
// DRAWING_NOTICE_FRAMES before the fade. A new state leading here must reset frames too.
u32 FadeDelay(DrawingBoardApp *app)
{
    Draw(app);
    if (++app->frames > DRAWING_NOTICE_FRAMES) {
        Next(app, DRAWING_STATE_IDLE);
        return FadeOut();
    }
    return app->phase;
}

u32 EndAllPrint(DrawingBoardApp *app)
{
    if (DrawingScreen_IsPrinted(app)) {
        ShowYesNo(app);
        Next(app, DRAWING_STATE_END_ALL_YES_NO);
    }
    Draw(app);
    return app->phase;
}

// An answer counts only if the members match the expected number and no leave is pending. Yes
// marks the end command for RetrySends and returns the ending phase, which takes the board out of
// supervision; no reopens it as in QuitYesNo.
u32 EndAllYesNo(DrawingBoardApp *app)
{
    const u32 answer = DrawingScreen_StepYesNo(app);
    const bool counts = app->expectedMembers == DrawingBoard_CountMembers() && app->pendingLeave == 0;
    u32 phase = app->phase;
    if (counts && answer == 1) {
        Next(app, DRAWING_STATE_ENDED);
        app->endUnsent = 1;
        DrawingScreen_SetSlotName(app, OwnId());
        CloseYesNo(app);
        phase = DRAWING_PHASE_ENDING;
    } else if (counts && answer == 2) {
        Next(app, DRAWING_STATE_DRAWING);
        QuitNormal(app);
        DrawingScreen_ClearMessage(app, false);
        CloseYesNo(app);
        SetLimit(app, Connected() + 1);
        app->memberLock = DRAWING_LOCK_OPEN;
    }
    Draw(app);
    return phase;
}

u32 Ended(DrawingBoardApp *app)
{
    DrawingScreen_SetSlotName(app, 0);
    DrawingScreen_Print(app, DRAWING_MSG_ENDED, false);
    Next(app, DRAWING_STATE_ENDED_WAIT);
    Draw(app);
    return app->phase;
}

u32 EndedWait(DrawingBoardApp *app)
{
    // The sync starts only after the message is fully printed, so no console passes it before its
    // player could read the text.
    if (DrawingScreen_IsPrinted(app)) {
        Next(app, DRAWING_STATE_END_SYNC);
        CommTiming_StartSync(DRAWING_END_SYNC);
    }
    Draw(app);
    return app->phase;
}

u32 EndSync(DrawingBoardApp *app)
{
    Draw(app);
    // With nobody else connected no other console could reach the sync point, so being alone also
    // ends the wait.
    if (CommTiming_IsSyncReached(DRAWING_END_SYNC) != 0 || Connected() <= 1) {
        Next(app, DRAWING_STATE_IDLE);
        return FadeOut();
    }
    return app->phase;
}

u32 Idle(DrawingBoardApp *app)
{
    return app->phase;
}

// Reached on both sides: by a parent whose last member went, and by a child that lost its parent.
// AloneWait then joins the common path through FadeDelay.
u32 Alone(DrawingBoardApp *app)
{
    DrawingScreen_Print(app, DRAWING_MSG_ALONE, false);
    Next(app, DRAWING_STATE_ALONE_WAIT);
    Draw(app);
    return app->phase;
}

u32 AloneWait(DrawingBoardApp *app)
{
    if (DrawingScreen_IsPrinted(app)) {
        app->frames = 0;
        Next(app, DRAWING_STATE_FADE_DELAY);
    }
    Draw(app);
    return app->phase;
}

// The event can interrupt a message still being printed, so the printer is stopped first. The
// parent offers no new place yet, and the connected count is kept so that NoteLeaverGone can see
// it change.
u32 MemberLeft(DrawingBoardApp *app)
{
    DrawingScreen_StopPrinter(app);
    DrawingScreen_Print(app, DRAWING_MSG_LEFT, false);
    Next(app, DRAWING_STATE_MEMBER_LEFT_WAIT);
    Sound_PlayEffect(DRAWING_SE_NOTICE);
    if (IsParent()) {
        SetLimit(app, UpToFive(Connected()));
    }
    app->rememberedConnected = Connected();
    Draw(app);
    return app->phase;
}

// The leaver is gone once the connected count moved, or once it is not
// connected at all (one that vanished before its notice came).
void NoteLeaverGone(DrawingBoardApp *app)
{
    // Zero stands for "the leaver is gone". If 4 was remembered and 3 are now connected, it
    // becomes 0 and stays so.
    if (app->rememberedConnected != 0
        && (app->rememberedConnected != Connected() || Comm_IsPlayerConnected(app->leaverId) == 0
            || app->leaverGone != 0)) {
        app->rememberedConnected = 0;
    }
}

u32 MemberLeftWait(DrawingBoardApp *app)
{
    // Checked while the message prints as well: a count that fell and rose again before
    // WaitDisconnect would look unchanged there.
    NoteLeaverGone(app);
    if (DrawingScreen_IsPrinted(app)) {
        Next(app, DRAWING_STATE_WAIT_DISCONNECT);
        app->frames = 0;
    }
    Draw(app);
    return app->phase;
}

// Needs both the notice time and the leaver's disconnection. Only then does the parent unlock and
// offer a place, so the new limit is not worked out from a count that still includes the leaver:
// with 3 left it becomes 4.
u32 WaitDisconnect(DrawingBoardApp *app)
{
    NoteLeaverGone(app);
    if (++app->frames > DRAWING_NOTICE_FRAMES && app->rememberedConnected == 0) {
        DrawingScreen_ClearMessage(app, true);
        Next(app, DRAWING_STATE_DRAWING);
        if (IsParent()) {
            app->memberLock = DRAWING_LOCK_OPEN;
            SetLimit(app, UpToFive(Connected() + 1));
        }
    }
    Draw(app);
    return app->phase;
}

using StateHandler = u32 (*)(DrawingBoardApp *app);
// Indexed by state number, so the order must match the DRAWING_STATE values and kEndingPhase. Idle
// fills two slots, 0 and 18.
constexpr StateHandler kStates[DRAWING_STATES] = { Idle, Joined, WaitPicture, Resume, Drawing, QuitPrint,
    QuitYesNo, LeaveAsked, LeaveAccepted, LeaveRefused, Leaving, WaitNotice, FadeDelay, EndAllPrint, EndAllYesNo,
    Ended, EndedWait, EndSync, Idle, Alone, AloneWait, MemberLeft, MemberLeftWait, WaitDisconnect };

// A child whose parent is gone would wait for ever: no strokes, no answer
// to a leave, no end. It ends as a parent alone does.
u32 WatchParent(DrawingBoardApp *app)
{
    // Later states are either ending already or showing that a member left. The latter return to
    // drawing, where a lost parent is noticed on the next check.
    if (Comm_IsPlayerConnected(0) != 0 || app->state > DRAWING_STATE_END_ALL_YES_NO) {
        return DRAWING_PHASE_SESSION;
    }
    Next(app, DRAWING_STATE_ALONE);
    if (app->yesNoShown != 0) {
        CloseYesNo(app);
        DrawingScreen_SetButton(app, DRAWING_BUTTON_QUIT, DRAWING_QUIT_NORMAL);
    }
    return DRAWING_PHASE_ENDING;
}

// The parent speaks here for a player that vanished without a notice of its own. The last value is
// 1, where a member's own notices carry 0, and the send's result goes back to the caller.
u32 AnnounceGone(u32 netId, void *)
{
    const DrawingMemberNotice notice { static_cast<u8>(netId), static_cast<u8>(Connected()), 1, 1 };
    return Comm_SendServerCommand(DRAWING_CMD_NOTICE, &notice, sizeof(notice));
}

void AnnounceVanished(DrawingBoardApp *app)
{
    // Bit 0 is the parent itself, so it is masked out below: 0b00101 leaves player 2 to tell,
    // 0b00001 leaves nobody.
    const u32 bits = CommMembers_GetProfileBits(DRAWING_BOARD_PLAYERS);
    // Alone, nobody is left to tell: the parent's own alone notice follows.
    const bool others = (bits & ~1u) != 0;
    CommMembers_AnnounceVanished(&app->watch, bits, others, DRAWING_BOARD_PLAYERS, AnnounceGone, nullptr);
}

// Runs on the parent in each session frame, after the state handler. It ends the board when no
// other member is left, keeps beacon and limit in step with the member count, and detects a joiner
// by comparing the connected players with those it expects. The result is the phase to use if the
// handler did not choose another.
u32 Supervise(DrawingBoardApp *app)
{
    AnnounceVanished(app);
    const u32 members = DrawingBoard_CountMembers();
    const u32 bitmap = CommMembers_GetConnectedBitmap();
    if (members <= 1 && app->state <= DRAWING_STATE_END_ALL_YES_NO) {
        // Someone is still linked although no longer a member. BoardExit then holds its third step
        // until that link is gone.
        if (bitmap != 1) {
            app->waitDisconnect = 1;
        }
        Next(app, DRAWING_STATE_ALONE);
        SetLimit(app, 1);
        if (app->yesNoShown != 0) {
            CloseYesNo(app);
            DrawingScreen_SetButton(app, DRAWING_BUTTON_QUIT, DRAWING_QUIT_NORMAL);
        }
        return DRAWING_PHASE_ENDING;
    }
    // previousMembers starts at 0, so the first frame cannot count as a loss.
    const bool fewer = members < app->previousMembers;
    if (members >= 2 && members <= 4) {
        SetBeacon(kBeaconDrawing);
        if (fewer) {
            // A locked board gets no extra place: with 4 connected the limit is 4 when locked and
            // 5 when open.
            SetLimit(app, UpToFive(Connected() + (app->memberLock == DRAWING_LOCK_LOCKED ? 0 : 1)));
        }
    } else if (members == DRAWING_BOARD_PLAYERS) {
        SetBeacon(kBeaconFull);
    }
    if (fewer) {
        // After a loss the current connections become the new baseline for spotting a joiner.
        app->expectedMembers = Connected();
        app->rememberedBitmap = bitmap;
        // The joiner dropped out before its join was finished, so the lock and limit set for it
        // are released; Resume would not come to do it.
        if (app->joinerPending != 0 && (bitmap & app->joinerBit) == 0) {
            SetLimit(app, UpToFive(Connected() + 1));
            app->memberLock = DRAWING_LOCK_OPEN;
            app->joinerPending = 0;
        }
    }
    app->previousMembers = members;
    // More players connected than expected means one is on its way in. The exclusive or gives its
    // bit: remembered 0b0011 against 0b0111 yields 0b0100.
    if (app->expectedMembers < Connected()) {
        app->memberLock = DRAWING_LOCK_LOCKED;
        app->joinerPending = 1;
        app->joinerBit = app->rememberedBitmap ^ bitmap;
    }
    return DRAWING_PHASE_SESSION;
}

// Moves the glow colour through a sine, 20 degrees a frame; 380 wraps to 0, so a round takes 19
// frames. With a sine scaled to 4096, green swings between 5 and 25 and stays within its five
// bits. At 180 degrees it is 15, giving 15 << 5 | 29 = 509.
void Glow(DrawingBoardApp *app)
{
    app->glowAngle = static_cast<u16>(app->glowAngle + kGlowStep);
    if (app->glowAngle > 360) {
        app->glowAngle = 0;
    }
    const s32 green = Math_SinDegrees(app->glowAngle) * 10 / 4096 + 15;
    DrawingScreen_SetGlow(app, static_cast<u16>(green << 5 | kGlowRed));
}

// Sends the queue refused earlier; each goes out once.
void RetrySends(DrawingBoardApp *app)
{
    // Each flag is cleared only when the send reports success, so a refused command is tried again
    // on the next call. This runs in all phases, which lets a last notice go out during the fade.
    if (app->noticeUnsent != 0
        && Comm_SendCommand(DRAWING_CMD_NOTICE, &app->ownNotice, sizeof(app->ownNotice)) != 0) {
        app->noticeUnsent = 0;
    }
    if (!IsParent()) {
        return;
    }
    // Sends the same chunk again, as chunkCounter is not advanced here.
    if (app->chunkUnsent != 0) {
        DrawingBoard_SendPictureChunk(app, app->chunkCounter);
    }
    if (app->pictureSentUnsent != 0 && Comm_SendServerCommand(DRAWING_CMD_PICTURE_SENT, nullptr, 0) != 0) {
        app->pictureSentUnsent = 0;
    }
    if (app->endUnsent != 0 && Comm_SendServerCommand(DRAWING_CMD_END, nullptr, 0) != 0) {
        app->endUnsent = 0;
    }
}

// Sets only what must differ from the zero fill in BoardInit, and so has to run after it.
void InitWork(DrawingBoardApp *app)
{
    DrawingCanvas_Clear(app->canvas);
    app->colour = 0;
    app->brush = 1;
    app->memberLock = DRAWING_LOCK_OPEN;
    // The parent and its first child; a third connection is what Supervise first sees as a joiner.
    app->expectedMembers = 2;
    app->rememberedBitmap = CommMembers_GetConnectedBitmap();
    // The state itself starts at 0, Idle; the first call of BoardMain moves it to drawing, still
    // during the fade-in.
    app->nextState = DRAWING_STATE_DRAWING;
    app->screen.printer = DRAWING_BOARD_NO_PRINTER;
}

// Returns 0 until the work is done and 1 on the call after. If the heap or the data cannot be had,
// the step stays 0 and the next call tries again; the check for an existing heap keeps that retry
// from creating it twice.
s32 BoardInit(Process *process, u32 *step)
{
    if (*step != 0) {
        return 1;
    }
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    if (!Heap_Exists(DRAWING_BOARD_HEAP)
        && Heap_Create(kParentHeap, DRAWING_BOARD_HEAP, DRAWING_BOARD_HEAP_SIZE) == 0) {
        return 0;
    }
    auto *app = static_cast<DrawingBoardApp *>(
        Process_AllocData(process, sizeof(DrawingBoardApp), DRAWING_BOARD_HEAP));
    if (app == nullptr) {
        return 0;
    }
    // The send flags, pending leaves and member counts all rely on starting at zero.
    std::memset(app, 0, sizeof(*app));
    app->args = static_cast<DrawingBoardArgs *>(Process_GetArgs(process));
    Input_SetKeyRepeat(4, 8);
    InitWork(app);
    DrawingScreen_Setup(app);
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 16, 1, DRAWING_BOARD_HEAP);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(kSamplesPerVBlank);
    // The callback receives the app, so it is installed only after the data and the screen are set
    // up.
    VBlank_SetCallback(DrawingBoard_VBlank, app);
    Sound_SetSceneAndPlayBgm(kSoundScene, 0, 0);
    Display_SetTopEngine(0);
    DrawingComm_SetTable(app);
    CommState_SetErrorCheck(0, 1);
    if (IsParent()) {
        // One place more than the two members the board starts with.
        SetLimit(app, kParentLimit);
    }
    WirelessIcon_Show();
    if (IsParent()) {
        FieldComm_SetBeaconActivity(kBeaconDrawing);
        CommWireless_ArmErrorCheck(1);
    }
    *step = 1;
    return 0;
}

// A phase chosen by the handler wins over the supervisor's: if FadeDelay starts the fade while the
// supervisor asks for ending, the board fades. A state requested by the supervisor still replaces
// the handler's, since it comes later.
u32 RunSession(DrawingBoardApp *app)
{
    u32 phase = kStates[app->state](app);
    DrawingScreen_DrawNames(app);
    const u32 supervised = IsParent() ? Supervise(app) : WatchParent(app);
    if (phase == DRAWING_PHASE_SESSION) {
        phase = supervised;
    }
    Glow(app);
    return phase;
}

s32 BoardMain(Process *process, u32 *step)
{
    auto *app = static_cast<DrawingBoardApp *>(Process_GetData(process));
    if (app == nullptr) {
        return 1;
    }
    if (IsParent()) {
        // A player that disconnected cannot finish its leave. Without dropping its bit, the
        // parent's quit questions would take no answer from then on.
        app->pendingLeave &= CommMembers_GetConnectedBitmap();
    }
    // Kept for the handlers, which return it to stay in the phase, and for link events, which
    // check whether the board is ending.
    app->phase = *step;
    // While ending, requests for states 1 to 4 are not adopted, so a late join or finished picture
    // cannot bring the board back to drawing.
    if (app->nextState != app->state && app->nextState < DRAWING_STATES
        && (app->phase != DRAWING_PHASE_ENDING || kEndingPhase[app->nextState])) {
        app->state = app->nextState;
    }
    RetrySends(app);
    s32 done = 0;
    switch (app->phase) {
    case DRAWING_PHASE_FADE_IN:
        // The parent starts the session as soon as the fade is done. A child first waits for
        // another member to be counted and for its announcement to be accepted, trying again on
        // each call.
        if (ScreenWipe_IsDone()) {
            if (IsParent()) {
                *step = DRAWING_PHASE_SESSION;
            } else if (Comm_IsPlayerConnected(0) == 0
                || (DrawingBoard_CountMembers() > 1 && Comm_SendCommand(DRAWING_CMD_ANNOUNCE, nullptr, 0) != 0)) {
                // Without its parent it goes on only to end.
                *step = DRAWING_PHASE_SESSION;
            }
        }
        break;
    case DRAWING_PHASE_SESSION:
        *step = RunSession(app);
        break;
    case DRAWING_PHASE_ENDING:
        // The phase can begin while a drawing state is still current, if the request for an ending
        // state was overwritten. Such a handler is not run.
        if (kEndingPhase[app->state]) {
            *step = kStates[app->state](app);
        }
        break;
    default:
        done = ScreenWipe_IsDone() ? 1 : 0;
        break;
    }
    DrawingScreen_Update(app);
    return done;
}

// Does nothing if the caller supplied no journal page, and a failed allocation merely leaves the
// entry out.
void AddJournalEntry(DrawingBoardApp *app)
{
    if (app->args == nullptr || app->args->journalPage == nullptr) {
        return;
    }
    JournalEntry *entry = JournalEntry_New(DRAWING_BOARD_HEAP);
    if (entry != nullptr) {
        entry->interaction[0] = kJournalDrawing;
        Journal_AddEntry(static_cast<JournalPage *>(app->args->journalPage), entry, JOURNAL_ENTRY_INTERACTION);
    }
}

// Works through four steps and returns 1 only after the last. App may be null throughout, so each
// use of it is guarded.
s32 BoardExit(Process *process, u32 *step)
{
    auto *app = static_cast<DrawingBoardApp *>(Process_GetData(process));
    switch (*step) {
    case 0:
        if (app != nullptr) {
            AddJournalEntry(app);
            // Removed before the screen is torn down, because the callback works on the app.
            VBlank_SetCallback(nullptr, nullptr);
            DrawingScreen_Teardown(app);
        }
        TouchScreen_StopSampling();
        // Late commands still parse with their sizes, with no board to reach.
        DrawingComm_SetTable(nullptr);
        *step = 1;
        return 0;
    case 1:
        SetLimit(app, 1);
        CommState_ReturnToIdleCycle();
        if (app != nullptr && app->args != nullptr) {
            UnionRoomVisitors_ClearEntries(app->args->visitors);
        }
        Display_SetTopEngine(1);
        FieldComm_SetBeaconActivity(0);
        CommWireless_ArmErrorCheck(0);
        *step = 2;
        return 0;
    case 2:
        // A bitmap above 1 has a bit besides the parent's, so some child is still linked. The
        // process stays in this step until it has gone.
        if (app != nullptr && app->waitDisconnect != 0 && CommMembers_GetConnectedBitmap() > 1) {
            return 0;
        }
        *step = 3;
        return 0;
    default:
        // SetLimit writes into the app, so it comes before the data is freed, and the data is
        // freed before the heap it lies in is destroyed.
        SetLimit(app, kIdleLimit);
        VBlank_SetCallback(nullptr, nullptr);
        Process_FreeData(process);
        if (Heap_Exists(DRAWING_BOARD_HEAP)) {
            Heap_Destroy(DRAWING_BOARD_HEAP);
        }
        return 1;
    }
}

} // namespace

// Turns link events into state requests, which take effect on the next call of BoardMain. A null
// app is accepted because events may come when no board is attached.
void DrawingBoard_OnLinkEvent(DrawingBoardApp *app, u32 event, u32 netId)
{
    if (app == nullptr) {
        return;
    }
    switch (event) {
    case DRAWING_EVENT_JOINED:
        if (netId >= DRAWING_BOARD_PLAYERS) {
            return;
        }
        // A join may interrupt an open quit question, so the question and the quit button are put
        // back first, and leaves still pending are dropped.
        if (app->yesNoShown != 0) {
            CloseYesNo(app);
        }
        QuitNormal(app);
        DrawingScreen_SetSlotName(app, netId);
        app->joinedId = netId;
        app->pendingLeave = 0;
        Next(app, DRAWING_STATE_JOINED);
        break;
    case DRAWING_EVENT_PICTURE_SENT:
        DrawingScreen_ClearMessage(app, true);
        Next(app, DRAWING_STATE_RESUME);
        // The joiner has the picture but not the pens' last points: every
        // line starts anew on every console, and strokes from before the
        // picture are not sent again.
        for (DrawingLastPoint &last : app->last) {
            last.count = 0;
        }
        for (DrawingStroke &stroke : app->relay.slots) {
            DrawingStroke_SetCount(&stroke, 0);
        }
        break;
    case DRAWING_EVENT_LEAVE_ACCEPTED:
    case DRAWING_EVENT_LEAVE_REFUSED:
    case DRAWING_EVENT_ENDED:
        // The event number is used directly as the state, so these three events must keep the same
        // values as their states.
        Next(app, event);
        break;
    case DRAWING_EVENT_MEMBER_LEAVES:
        // An ending board (alone, ended for all) goes on ending.
        if (app->ownLeave != 0 || netId >= DRAWING_BOARD_PLAYERS || app->phase >= DRAWING_PHASE_ENDING) {
            return;
        }
        DrawingScreen_SetSlotName(app, netId);
        // The own notice may come back to its sender; only the slot name is refreshed then.
        if (netId == OwnId()) {
            return;
        }
        app->leaverId = netId;
        if (IsParent()) {
            // The leave is now under way, so it no longer holds up the parent's quit questions.
            app->pendingLeave &= ~(1u << netId);
        }
        if (app->yesNoShown != 0) {
            CloseYesNo(app);
            DrawingScreen_CopyCanvas(app);
        }
        QuitNormal(app);
        Next(app, DRAWING_STATE_MEMBER_LEFT);
        break;
    default:
        break;
    }
}

const ProcessTemplate DrawingBoard_ProcessTemplate { BoardInit, BoardMain, BoardExit, -1 };
