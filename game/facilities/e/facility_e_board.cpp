// Facility E's board screen: opening (syncs, drawing, the wipe in),
// running (three flips, the cursor, the stop), agreeing and pausing
// (linked only) and closing, one handler per phase and one sub-state per
// step.
#include "game/facilities/e/facility_e_board.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_timing.h"
#include "game/sound/sound.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// This heap belongs to the board alone: BoardInit creates it before allocating the board's data in
// it, and BoardExit destroys it after freeing that data.
constexpr u32 kHeap = FACILITY_E_BOARD_HEAP;
constexpr u32 kHeapSize = 131'072 * HEAP_HOST_SIZE_FACTOR;
constexpr u16 kSoundFlip = 1545;
constexpr u16 kSoundReveal = 1572;
constexpr u16 kSoundStep = 1509;
constexpr u16 kSoundStop = 1508;
constexpr u16 kSoundStopped = 1500;
constexpr u16 kSoundChosen = 1507;
constexpr u32 kSyncOpen = 199;
constexpr u32 kSyncDrawn = 201;
constexpr u32 kSyncDecided = 151;
constexpr u32 kSyncClose = 152;
constexpr u8 kFirstFrames = 10;
constexpr u8 kFlipFrames = 24;
constexpr u8 kShowFrames = 30;
constexpr u8 kPauseFrames = 15;
constexpr u8 kAnimFlip = 32;
constexpr u8 kAnimCursor = 35;
constexpr u8 kButtonStopped = 1;
constexpr u16 kKindBoard = 30;
constexpr u16 kKindStop = 31;
// Added to y for sub-screen sprites, so that both screens share one coordinate space: the stop
// button at y 96 is stored at 288.
constexpr s16 kSubScreen = 192;
constexpr s16 kButtonX = 128;
constexpr s16 kButtonY = 96;
constexpr u8 kButtonAnim = 2;
// Frames between cursor steps, by speed level 0-7. At level 0 the cursor moves on every 20th call
// of StepCursor, at level 4 on every third.
constexpr u8 kStepIntervals[] = { 20, 16, 8, 4, 3, 2, 1, 0 };
// The circle has to stay on the button sprite at kButtonX, kButtonY; moving one without the other
// leaves the touch area beside the picture. The second entry ends the list.
constexpr TouchShape kStopButton[] = { { .circle = { TOUCH_SHAPE_CIRCLE, 128, 96, 32 } },
    { .circle = { TOUCH_SHAPE_END, 0, 0, 0 } } };

bool Linked(const FacilityEBoard *b)
{
    return Facility_IsLinkMode(b->mode);
}

// Run asks this in unlinked play as well, so the stop timer there also depends on the net id being
// 0.
bool IsParent()
{
    return Comm_GetCurrentNetId() == 0;
}

// Leaves shown alone: the cleared board data keeps a placed sprite hidden until somebody sets it.
// The cursor and the panels rely on this and stay out of sight until Run.
void Place(FacilityEBoardSprite *s, s16 x, s16 y, u8 animation, u8 subScreen)
{
    s->x = x;
    s->y = static_cast<s16>(subScreen ? y + kSubScreen : y);
    s->subScreen = subScreen;
    s->animation = animation;
    s->exists = 1;
}

void MoveCursorSprite(FacilityEBoard *b, u32 p)
{
    b->cursorSprite.x = FacilityEBoard_PanelX(p);
    b->cursorSprite.y = FacilityEBoard_PanelY(p);
}

// Gives all sixteen panels one picture. The flips use it, and so does ShowEvent, which turns the
// whole board to the chosen event.
void ShowPanels(FacilityEBoard *b, u8 animation)
{
    for (FacilityEBoardSprite &s : b->panelSprites) {
        s.animation = animation;
        s.shown = 1;
    }
}

// A missing party or a slot past its count holds nothing, so its marker is placed but stays
// hidden.
bool HoldsItem(const Party *p, u32 i)
{
    return p != nullptr && i < Party_GetCount(p)
        && Creature_GetValue(Party_GetCreature(p, i), CREATURE_VALUE_HELD_ITEM, nullptr) != 0;
}

// Icons and markers down both sides; the linked modes' four stand higher.
void BuildSprites(FacilityEBoard *b)
{
    Place(&b->cursorSprite, FacilityEBoard_PanelX(0), FacilityEBoard_PanelY(0), kAnimCursor, 0);
    for (u32 p = 0; p < FACILITY_E_PANELS; ++p) {
        Place(&b->panelSprites[p], FacilityEBoard_PanelX(p), FacilityEBoard_PanelY(p), kAnimFlip, 0);
    }
    // With 40 between rows, a linked side stands at y 26, 66, 106 and 146, an unlinked side of
    // three at 50, 90 and 130.
    const s16 top = Linked(b) ? 26 : 50;
    const u32 n = std::min<u32>(FacilityE_GetPartySize(b->mode, true), FACILITY_E_SIDE);
    const Party *parties[2] = { b->party, b->opponentParty };
    constexpr s16 kMarkerX[2] = { 24, 246 };
    constexpr s16 kIconX[2] = { 16, 238 };
    for (u32 side = 0; side < 2; ++side) {
        for (u32 i = 0; i < n; ++i) {
            const s16 y = static_cast<s16>(top + 40 * i);
            Place(&b->markers[side][i], kMarkerX[side], y, 0, 0);
            b->markers[side][i].shown = HoldsItem(parties[side], i) ? 1 : 0;
            Place(&b->icons[side][i], kIconX[side], static_cast<s16>(y - 4), 1, 0);
            b->icons[side][i].shown = 1;
        }
    }
    Place(&b->button, kButtonX, kButtonY, kButtonAnim, 1);
    b->button.shown = 1;
    // The face-down background; the first flip in Run exchanges 118 for 119, or 116 for 117.
    b->bg3Tilemap = Linked(b) ? 118 : 116;
}

// Reached by the player's own press and by a decision that arrives while the cursor still runs. A
// stop by the timer does not come through here.
void StopEffects(FacilityEBoard *b)
{
    Sound_StopEffect(kSoundStopped, 0);
    Sound_PlayEffect(kSoundStop);
    b->button.animation = kButtonStopped;
}

void WipeIn()
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 6, 3, kHeap);
}

void WipeOut()
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 6, 1, kHeap);
}

void StartSync(u32 point)
{
    CommTiming_ClearSharedData();
    CommTiming_StartSync(point);
}

// A true answer uses up the sync, because the shared data is cleared with it. The caller must move
// to its next step at once and not ask for the same point again.
bool SyncReached(u32 point)
{
    if (CommTiming_IsSyncReached(point) == 0) {
        return false;
    }
    CommTiming_ClearSharedData();
    return true;
}

// True once the countdown set by the step before has run out.
bool Waited(FacilityEBoard *b)
{
    // The test for 0 comes first so that a finished countdown is not decremented below zero. Set
    // to 10, it answers true on the tenth call.
    return b->frames == 0 || --b->frames == 0;
}

// Does at most one step per frame. Returning early repeats the step on the next frame, while a
// break advances it; true comes only once the wipe in has finished. Unlinked play passes through
// the sync steps without waiting.
bool Open(FacilityEBoard *b)
{
    const bool linked = Linked(b);
    switch (b->step) {
    case 0:
        if (linked) {
            StartSync(kSyncOpen);
        }
        break;
    case 1:
        if (linked && !SyncReached(kSyncOpen)) {
            return false;
        }
        break;
    case 2: {
        // A linked board goes by the larger of the two streaks, so one place in the round serves
        // both players: 9 and 12 count as 12.
        const u16 streak = linked ? std::max(b->streak, b->partnerStreak) : b->streak;
        b->eligibleCount = static_cast<u8>(
            FacilityEBoard_ListEligible(b->rounds, FacilityEBoard_GetPlace(streak), b->eligible));
        break;
    }
    case 3:
        FacilityEBoard_CountCategories(b->eligible, b->eligibleCount, b->categories);
        break;
    case 4:
        FacilityEBoard_FillPanels(b->eligible, b->eligibleCount, b->oddsRow, b->panels);
        break;
    case 5:
        if (linked) {
            StartSync(kSyncDrawn);
        }
        break;
    case 6:
        if (linked && !SyncReached(kSyncDrawn)) {
            return false;
        }
        break;
    case 7:
        if (!linked) {
            WipeIn();
        } else if (FacilityEBoard_SendMessage(b, kKindBoard, 0) == 0) {
            return false;
        }
        break;
    case 8:
        if (linked) {
            // The screen stays dark until two board messages have been counted. The count then
            // returns to zero, ready for the messages of the stop.
            if (b->receiveCount < 2) {
                return false;
            }
            b->receiveCount = 0;
            WipeIn();
        }
        break;
    default:
        return ScreenWipe_IsDone();
    }
    b->step++;
    return false;
}

// Steps 1-3 flip the panels, step 4 turns up the events, step 5 runs the cursor. The unlinked
// board also shows its result here in steps 6 and 7.
bool Run(FacilityEBoard *b)
{
    switch (b->step) {
    case 0:
        b->cursor = static_cast<u8>(b->startPosition % FACILITY_E_PANELS);
        MoveCursorSprite(b, b->cursor);
        b->frames = kFirstFrames;
        break;
    case 1:
    case 2:
    case 3:
        if (!Waited(b)) {
            return false;
        }
        // Steps 1, 2 and 3 select animations 32, 33 and 34. The first flip waits 10 frames, the
        // next two and the reveal 24 each.
        ShowPanels(b, static_cast<u8>(kAnimFlip + b->step - 1));
        if (b->step == 1) {
            b->bg3Tilemap = Linked(b) ? 119 : 117;
        }
        Sound_PlayEffect(kSoundFlip);
        b->frames = kFlipFrames;
        break;
    case 4:
        if (!Waited(b)) {
            return false;
        }
        for (u32 p = 0; p < FACILITY_E_PANELS; ++p) {
            // Event ids 0-31 serve directly as animation numbers; the flip pictures begin just
            // past them at 32.
            b->panelSprites[p].animation = b->panels[p];
        }
        b->cursorSprite.shown = 1;
        Sound_PlayEffect(kSoundReveal);
        b->button.animation = 0;
        break;
    case 5:
        // The cursor moves before the stop is tested, so a press takes the panel the cursor has
        // just reached in this frame.
        FacilityEBoard_StepCursor(b);
        // Only the parent counts down. The other console leaves this step by its own press, or
        // through BoardMain when a decision arrives.
        if (IsParent() && b->timer > 0) {
            b->timer--;
        }
        // The press is tested first because it also plays the stop sound and changes the button,
        // even on the frame in which the timer runs out.
        if (!FacilityEBoard_IsStopPressed(b) && b->timer != 0) {
            return false;
        }
        b->stopPosition = b->cursor;
        // A linked stop is only a proposal; Agree shows the event once the decision is known.
        if (Linked(b)) {
            return true;
        }
        break;
    case 6:
        FacilityEBoard_ShowEvent(b, b->cursor);
        b->frames = kShowFrames;
        break;
    default:
        return Waited(b);
    }
    b->step++;
    return false;
}

bool Agree(FacilityEBoard *b)
{
    switch (b->step) {
    case 0:
        // An earlier decision is kept, so the parent's own stop counts only if none has been made
        // yet.
        if (IsParent() && b->decision == FACILITY_E_BOARD_NO_DECISION) {
            b->decision = b->stopPosition;
        }
        if (FacilityEBoard_SendMessage(b, kKindStop, b->stopPosition) == 0) {
            return false;
        }
        break;
    case 1:
        break;
    case 2:
        // The console that is not the parent waits here until the decision has been set from
        // outside this phase.
        if (b->decision == FACILITY_E_BOARD_NO_DECISION) {
            return false;
        }
        b->receiveCount = 0;
        FacilityEBoard_ShowEvent(b, b->decision);
        break;
    case 3:
        StartSync(kSyncDecided);
        break;
    default:
        if (!SyncReached(kSyncDecided)) {
            return false;
        }
        b->decision = FACILITY_E_BOARD_NO_DECISION;
        return true;
    }
    b->step++;
    return false;
}

// Holds the result for 15 frames and then syncs, so that neither console starts its wipe out
// before the other is ready.
bool Pause(FacilityEBoard *b)
{
    switch (b->step) {
    case 0:
        b->frames = kPauseFrames;
        break;
    case 1:
        if (!Waited(b)) {
            return false;
        }
        StartSync(kSyncClose);
        break;
    default:
        return SyncReached(kSyncClose);
    }
    b->step++;
    return false;
}

bool Close(FacilityEBoard *b)
{
    if (b->step == 0) {
        WipeOut();
        b->step++;
        return false;
    }
    return ScreenWipe_IsDone();
}

// Indexed by the phase number, so the order here must match the phase constants. The cleared board
// data starts at phase 0, which is Open.
constexpr bool (*kPhases[FACILITY_E_BOARD_PHASES])(FacilityEBoard *) = { Open, Run, Agree, Pause, Close };

u8 NextPhase(const FacilityEBoard *b)
{
    switch (b->phase) {
    case FACILITY_E_BOARD_OPEN:
        return FACILITY_E_BOARD_RUN;
    case FACILITY_E_BOARD_RUN:
        return Linked(b) ? FACILITY_E_BOARD_AGREE : FACILITY_E_BOARD_CLOSE;
    case FACILITY_E_BOARD_AGREE:
        return FACILITY_E_BOARD_PAUSE;
    default:
        return FACILITY_E_BOARD_CLOSE;
    }
}

s32 BoardInit(Process *process, u32 *)
{
    auto *args = static_cast<FacilityEBoardArgs *>(Process_GetArgs(process));
    if (args == nullptr || args->event == nullptr || args->boardRandom == nullptr || args->boardSpeed == nullptr
        || Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize) == 0) {
        Facility_Log("facility E's board could not start");
        process->data = nullptr;
        return 1;
    }
    auto *b = static_cast<FacilityEBoard *>(Process_AllocData(process, sizeof(FacilityEBoard), kHeap));
    if (b == nullptr) {
        // BoardExit leaves early when there is no board data, so the heap has to be destroyed
        // here.
        Heap_Destroy(kHeap);
        return 1;
    }
    // The handlers count on zeros: phase, step, counters and the shown flags are not set one by
    // one.
    std::memset(b, 0, sizeof *b);
    b->mode = args->mode <= 3 ? args->mode : 3;
    b->battleScore = args->battleScore;
    b->oddsRow = FacilityEBoard_GetOddsRow(args->battleScore);
    // The speed, the event and the random value are pointers into the challenge. The speed is read
    // afresh on each frame, and the event chosen is written straight back.
    b->boardSpeed = args->boardSpeed;
    b->event = args->event;
    b->boardRandom = args->boardRandom;
    b->partnerStreak = args->partnerStreak;
    b->streak = args->streak;
    b->rounds = args->rounds;
    b->party = args->party;
    b->opponentParty = args->opponentParty;
    // BoardExit writes the cursor through this pointer, so the argument block must outlive the
    // board. FacilityEBoard_OnEnd reads the value and then frees the block.
    b->argsStopPosition = &args->stopPosition;
    b->challenge = args->challenge;
    b->randomCursor = args->randomCursor;
    b->decision = FACILITY_E_BOARD_NO_DECISION;
    b->timer = FACILITY_E_BOARD_TIMER;
    // Zero is a real event id, so entries past the eligible count need the no-event value instead
    // of the cleared memory's 0.
    std::fill(std::begin(b->eligible), std::end(b->eligible), FACILITY_E_NO_EVENT);
    b->size = FACILITY_E_PANELS;
    *b->boardRandom = Random_Next();
    b->startPosition = Random_Next() & 15;
    BuildSprites(b);
    FacilityEBoardDisplay_Load(b);
    if (Linked(b)) {
        FacilityEBoard_RegisterLinkEntries();
        FacilityEBoard_SetLive(b);
        FacilityLink_SetCommandTable(b);
    }
    return 1;
}

s32 BoardMain(Process *process, u32 *)
{
    FacilityEBoard *b = FacilityEBoard_Of(process);
    if (b == nullptr) {
        return 1;
    }
    // A decision can arrive at any step of Run, even during the flips. It cuts the run short, and
    // Agree starts in this same frame with the decided panel as this console's stop.
    if (b->phase == FACILITY_E_BOARD_RUN && b->decision != FACILITY_E_BOARD_NO_DECISION) {
        StopEffects(b);
        b->stopPosition = b->decision % FACILITY_E_PANELS;
        b->phase = FACILITY_E_BOARD_AGREE;
        b->step = 0;
    }
    const u8 phase = b->phase < FACILITY_E_BOARD_PHASES ? b->phase : static_cast<u8>(FACILITY_E_BOARD_CLOSE);
    b->phase = phase;
    // A finished phase hands over at step 0, and the next handler first runs on the following
    // frame. When Close finishes, the process ends without another display frame.
    if (kPhases[phase](b)) {
        if (phase == FACILITY_E_BOARD_CLOSE) {
            return 1;
        }
        b->phase = NextPhase(b);
        b->step = 0;
    }
    FacilityEBoardDisplay_Frame(b);
    return 0;
}

s32 BoardExit(Process *process, u32 *)
{
    FacilityEBoard *b = FacilityEBoard_Of(process);
    if (b == nullptr) {
        return 1;
    }
    *b->argsStopPosition = b->cursor;
    FacilityEBoardDisplay_Free(b);
    FacilityEBoard_SetLive(nullptr);
    // Another owner's command table is left alone; unlinked boards never installed one.
    if (FacilityLink_IsInstalledFor(b)) {
        FacilityLink_ReleaseContext(b);
        // The room's exchanges go on with the challenge's table.
        if (FacilityE_IsLive(b->challenge)) {
            FacilityLink_SetCommandTable(b->challenge);
        }
    }
    Process_FreeData(process);
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

const ProcessTemplate FacilityEBoard_ProcessTemplate = { BoardInit, BoardMain, BoardExit, -1 };

// Compares the main function before the cast, so another process's data is not taken for a board.
// BoardInit's failure with null data comes out as null, which BoardMain and BoardExit answer by
// ending.
FacilityEBoard *FacilityEBoard_Of(Process *process)
{
    if (process == nullptr || process->steps.main != FacilityEBoard_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<FacilityEBoard *>(Process_GetData(process));
}

u8 FacilityEBoard_GetStepInterval(u8 level)
{
    return kStepIntervals[std::min<u32>(level, FACILITY_E_SPEED_MAX)];
}

// The speed is read through the challenge on each call. At interval 3 the counter returns at 1 and
// 2 and steps at 3. The plain cursor wraps from panel 15 to 0; the random one may land on the
// panel it is already on.
void FacilityEBoard_StepCursor(FacilityEBoard *b)
{
    b->stepCounter++;
    // Interval 0 (level 7) steps every frame, as interval 1 does.
    if (b->stepCounter < FacilityEBoard_GetStepInterval(*b->boardSpeed)) {
        return;
    }
    b->stepCounter = 0;
    b->cursor = b->randomCursor == 1 ? static_cast<u8>(Random_Next() & 15)
                                     : static_cast<u8>((b->cursor + 1) % FACILITY_E_PANELS);
    Sound_PlayEffect(kSoundStep);
    MoveCursorSprite(b, b->cursor);
}

// Not a plain query: a press also stops the running sound, plays the stop sound and changes the
// button, so ask once per frame.
bool FacilityEBoard_IsStopPressed(FacilityEBoard *b)
{
    if (Touch_GetPressedShape(kStopButton) < 0) {
        return false;
    }
    StopEffects(b);
    return true;
}

// The panel number may come from the decision as well as from this board's cursor, and is brought
// into 0-15 before it indexes the panels: 17 would read panel 1.
void FacilityEBoard_ShowEvent(FacilityEBoard *b, u32 p)
{
    p %= FACILITY_E_PANELS;
    const u8 event = b->panels[p];
    *b->event = event;
    ShowPanels(b, event);
    MoveCursorSprite(b, p);
    Sound_PlayEffect(kSoundChosen);
}

void FacilityEBoardArgs_Fill(FacilityEBoardArgs *args, FacilityEChallenge *e)
{
    std::memset(args, 0, sizeof *args);
    args->save = e->save;
    args->mode = e->mode;
    args->battleScore = e->battleScore;
    args->boardSpeed = &e->boardSpeed;
    args->event = &e->event;
    args->boardRandom = &e->boardRandom;
    args->partnerStreak = e->partnerStreak;
    args->streak = e->streak;
    // The board's rounds are the effective wins, not the challenge's own rounds field.
    args->rounds = FacilityE_GetEffectiveWins(e);
    args->party = e->party;
    args->opponentParty = e->opponentParty;
    args->challenge = e;
    args->randomCursor = e->randomCursor;
}

void FacilityEBoard_OnEnd(void *block)
{
    auto *args = static_cast<FacilityEBoardArgs *>(block);
    if (args == nullptr) {
        return;
    }
    // The challenge may have ended while the board was open, so its results are written only if it
    // is still the live one. All the result entries get the same panel, and the block is freed
    // either way.
    if (FacilityE_IsLive(args->challenge)) {
        std::fill(std::begin(args->challenge->boardResults), std::end(args->challenge->boardResults),
            static_cast<u16>(args->stopPosition % FACILITY_E_PANELS));
    }
    Heap_Free(args);
}

bool FacilityE_OpenBoard(FacilitySystem *system, FacilityEChallenge *e)
{
    auto *args = static_cast<FacilityEBoardArgs *>(Heap_AllocFromHead(FACILITY_HEAP, sizeof(FacilityEBoardArgs)));
    if (args == nullptr) {
        Facility_Log("no room for facility E's board");
        return false;
    }
    // The board takes the random-cursor flag before the challenge clears it.
    FacilityEBoardArgs_Fill(args, e);
    FacilityE_PrepareBoard(e);
    // The argument block passes to the child application here; FacilityEBoard_OnEnd frees it.
    return FacilitySystem_StartChildApp(system, &FacilityEBoard_ProcessTemplate, args, 0, FacilityEBoard_OnEnd);
}
