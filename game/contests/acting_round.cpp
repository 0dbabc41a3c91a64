// The acting round's application: Init, Main with the owner's 16-step
// sequence, the 22-row command table and Exit. Each command's handler
// makes its state changes and answers when its scene has played
// (acting_scenes.cpp); the player chooses on the panel.
#include "game/contests/acting_round.h"

#include "game/contests/contest_effect.h"
#include "game/contests/visual_round.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/wireless_icon.h"
#include "game/move_animation/move_anim.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

// Runs one acting round as a process: Init builds the round's data, display and panel, Main
// advances it once per call, and Exit takes it down. On the machine that owns the sequence, Main
// calls one step function per frame; the step fills the payload or turn state and posts commands,
// and moves on once enough answers have come back. Every machine, the owner included, flushes and
// receives on the channel in the same loop. Steps keep their progress in stepState, which Main
// clears at each change of step, so a step must leave nothing there for the next one.
ContestActingRoundData *sRunning;

constexpr u32 kDrawTaskPriority = 60000;
constexpr u32 kRoundScene = 6;
constexpr u32 kRoundMusic = 1135;
// Counted in calls of the opening step, which runs once per frame.
constexpr u32 kVersionZeroDelay = 120;
constexpr u8 kPracticeIntroRow = 45;
constexpr u8 kOrderMessageRow = 42;
constexpr u8 kClosingRow = 43;
constexpr u8 kPerformRow = 4;
constexpr u8 kSharedJudgeRow = 5;
// Indexed by the number of slots on the judge less one: one slot gives row 10, two give 7, three
// give 8 and four give 9.
constexpr u8 kSummaryRows[CONTEST_SLOTS] = { 10, 7, 8, 9 };
// One past the last slot, so it can never be mistaken for a real entry.
constexpr u8 kNoSlot = 4;
constexpr u32 kChoiceReply = 4;

enum MainState : u32 { STATE_FADE_IN, STATE_RUN, STATE_FADE_OUT };

ContestActingRoundData *DataOf(void *context)
{
    return static_cast<ContestActingRoundData *>(context);
}

void SendNothing(ContestChannel *channel, void *, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, nullptr, 0);
}

// Sends the round's own payload and ignores the body argument, so whatever a command needs must be
// in the payload before it is posted.
void SendPayload(ContestChannel *channel, void *context, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, &DataOf(context)->payload,
        sizeof(ContestActingPayload));
}

void SendTurnState(ContestChannel *channel, void *context, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, &DataOf(context)->turnState,
        sizeof(ContestActingTurnState));
}

// Accepts the answers to command 0 and takes nothing from them.
void AckNothing(ContestChannel *, void *, const ContestChannelHeader *, const void *const[CONTEST_CHANNEL_SENDERS], u32)
{
}

// All rows share this one handler, so telling the commands apart is left to it.
constexpr ContestChannelReceiveOp Receive = ContestActingScenes_Receive;

// The row index is the command number, so the rows must stay in the order of
// ContestActingCommandId. The first entry picks what travels: nothing, the payload, or for row 19
// the whole turn state. Only rows 0 and 8 have a handler for the answers; row 8 takes in the
// contestants' choices.
constexpr ContestChannelRow kCommands[CONTEST_ACTING_COMMANDS] = {
    { SendNothing, Receive, AckNothing },
    { SendNothing, Receive, nullptr },
    { SendNothing, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendNothing, Receive, ContestActingScenes_AckChoice },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendTurnState, Receive, nullptr },
    { SendPayload, Receive, nullptr },
    { SendPayload, Receive, nullptr },
};

bool RunsSequence(const ContestActingRoundData *data)
{
    return Contest_RunsSequence(data->manager);
}

// A player count of 0 is taken as 1, so a step still waits for one answer.
u32 Everyone(const ContestActingRoundData *data)
{
    return data->manager->playerCount != 0 ? data->manager->playerCount : 1;
}

// The step's k-th command: prepare (false: nothing to send) and post it
// once the channel is free, then wait for `expected` answers; true once
// done. Commands of a step are numbered in the order they go out.
template <typename Prepare>
bool Posted(ContestActingRoundData *data, u32 k, u32 command, u32 expected, Prepare prepare)
{
    // A reference into the round's data, so that the progress outlives this call.
    u16 &s = data->stepState.subState;
    if (s == 2 * k) {
        // Checked before prepare runs, so a busy channel only delays the command and changes no
        // scores.
        if (ContestChannel_HasPending(&data->channel)) {
            return false;
        }
        // State 2k is left in this same call, whatever prepare returns, so prepare runs once per
        // command. The judging relies on this, since applying an appeal or effect again would
        // count it twice.
        if (!prepare()) {
            // A skipped command counts as done at once, and the step may go on to its next command
            // in the same frame.
            s = static_cast<u16>(2 * k + 2);
            return true;
        }
        ContestChannel_Send(&data->channel, data, command, nullptr);
        s = static_cast<u16>(2 * k + 1);
        return false;
    }
    if (s == 2 * k + 1) {
        if (!ContestChannel_AllAcked(&data->channel, expected, data->manager->ownId, data->manager->hostId)) {
            return false;
        }
        s = static_cast<u16>(2 * k + 2);
    }
    return s >= 2 * k + 2;
}

bool Posted(ContestActingRoundData *data, u32 k, u32 command)
{
    return Posted(data, k, command, Everyone(data), [] { return true; });
}

// Clears both pause fields too, so that values left by an earlier message do not carry over.
void SetMessage(ContestActingPayload &p, u8 row)
{
    p.messageRow = row;
    p.pauseFrames = 0;
    p.noPause = 0;
}

// With a versionZeroCount other than 0, the first 120 calls only count; the opening command is
// posted from the next call on.
s32 StepOpening(ContestActingRoundData *data)
{
    if (data->manager->versionZeroCount != 0 && data->stepState.counter < static_cast<s32>(kVersionZeroDelay)) {
        data->stepState.counter++;
        return 0;
    }
    return Posted(data, 0, ACTING_CMD_OPENING) ? 1 : 0;
}

// Outside practice mode the step ends without sending anything. In practice mode it posts message
// row 0, which prints no text but must still be answered.
s32 StepPracticeIntro(ContestActingRoundData *data)
{
    if (!Contest_IsPracticeMode(data->manager)) {
        return 1;
    }
    return Posted(data, 0, ACTING_CMD_MESSAGE, Everyone(data), [data] {
        SetMessage(data->payload, 0);
        return true;
    }) ? 1 : 0;
}

s32 StepIntroMessage(ContestActingRoundData *data)
{
    return Posted(data, 0, ACTING_CMD_MESSAGE, Everyone(data), [data] {
        const bool practice = Contest_IsPracticeMode(data->manager);
        SetMessage(data->payload, practice ? kPracticeIntroRow
                                           : static_cast<u8>(ContestActingRound_GetOpeningMessageRow(data->manager->type)));
        return true;
    }) ? 1 : 0;
}

s32 StepTurnStart(ContestActingRoundData *)
{
    return 1;
}

// The choices arrive through the answers to this command, so the computer contestants choose and
// the turn's judging begins only after everyone has answered.
s32 StepChooseMoves(ContestActingRoundData *data)
{
    if (!Posted(data, 0, ACTING_CMD_CHOOSE)) {
        return 0;
    }
    ContestActingRound_ChooseComputerMoves(data);
    ContestJudging_BeginTurn(data);
    return 1;
}

// Sends nothing; it fills the payload that the following steps post. With order 2, 0, 3, 1 and
// position 2 the performer is slot 3, and sharedEarlier becomes 1 if slot 2 or slot 0 has the same
// judge.
s32 StepSelectPerformer(ContestActingRoundData *data)
{
    ContestActingTurnState &state = data->turnState;
    ContestActingPayload &p = data->payload;
    // The masks keep both indexes within the four slots.
    const u32 position = state.position & 3;
    const u32 performer = state.order[position] & 3;
    p.performer = static_cast<u8>(performer);
    p.position = static_cast<u8>(position);
    p.judge = state.judges[performer];
    p.sharedEarlier = 0;
    for (u32 q = 0; q < position; q++) {
        if (state.judges[state.order[q] & 3] == p.judge) {
            p.sharedEarlier = 1;
        }
    }
    ContestActingRound_MakeMessageParams(data, &p.params, performer);
    ContestActingRound_MakeMessageParams(data, &p.params2, performer);
    return 1;
}

s32 StepEntrance(ContestActingRoundData *data)
{
    return Posted(data, 0, ACTING_CMD_ENTRANCE) ? 1 : 0;
}

s32 StepJudgeChosen(ContestActingRoundData *data)
{
    if (!Posted(data, 0, ACTING_CMD_JUDGE_CHOSEN, Everyone(data), [data] {
            data->payload.messageRow = 0;
            return true;
        })) {
        return 0;
    }
    data->payload.messageRow = 0;
    return 1;
}

s32 StepPerform(ContestActingRoundData *data)
{
    ContestActingPayload &p = data->payload;
    if (!Posted(data, 0, ACTING_CMD_PERFORM, Everyone(data), [data, &p] {
            p.messageRow = kPerformRow;
            // The second line is shown only when an earlier performer of this turn went to the
            // same judge.
            p.secondRow = p.sharedEarlier == 1 ? kSharedJudgeRow : 0;
            ContestJudging_Announce(data, p.performer);
            return true;
        })) {
        return 0;
    }
    // The payload is one block reused by later commands, so the rows are cleared to keep them from
    // showing this message again.
    p.messageRow = 0;
    p.secondRow = 0;
    return 1;
}

// Judges one performance in four commands, each applying its part of the score just before it is
// posted, so every machine shows the result of that part before the next is worked out. The ||
// chain stops at the first unfinished command, which keeps the parts in order.
s32 StepJudgeAppeal(ContestActingRoundData *data)
{
    const u32 slot = data->payload.performer & 3;
    const u32 position = data->payload.position & 3;
    const u32 all = Everyone(data);
    if (!Posted(data, 0, ACTING_CMD_BASE_APPEAL, all, [data, slot] {
            // Opens the performance inside the first prepare, so it happens once and before any
            // appeal is added.
            ContestJudging_BeginPerformance(data);
            ContestJudging_ApplyBaseAppeal(data, slot);
            return true;
        })
        || !Posted(data, 1, ACTING_CMD_OWN_EFFECT, all, [data, slot, position] {
               ContestJudging_ApplyOwnEffect(data, slot, position);
               return true;
           })
        || !Posted(data, 2, ACTING_CMD_CARRIED_BONUS, all, [data, slot] {
               ContestJudging_ApplyCarriedBonus(data, slot);
               return true;
           })
        || !Posted(data, 3, ACTING_CMD_JUDGE_REACTION, all, [data, slot] {
               ContestJudging_ApplyJudgeReaction(data, slot);
               return true;
           })) {
        return 0;
    }
    // Reached only in the call that finds the fourth command answered; the step then ends, so this
    // also runs once.
    ContestJudging_EndPerformance(data, slot);
    return 1;
}

s32 StepExit(ContestActingRoundData *data)
{
    return Posted(data, 0, ACTING_CMD_EXIT) ? 1 : 0;
}

// Positions 0 to 2 lead back to choosing the next performer. After position 3 the counter becomes
// 4 and the sequence goes on to the end of the turn.
s32 StepNextPerformer(ContestActingRoundData *data)
{
    data->turnState.position++;
    if (data->turnState.position > 3) {
        return 1;
    }
    // The index of StepSelectPerformer in kSteps.
    data->stepState.jump = 5;
    return 2;
}

// The judges by count (at most three, each with someone on it): its row,
// its judge and the slots on it in turn order.
bool PrepareSummary(ContestActingRoundData *data, u32 k)
{
    ContestActingPayload &p = data->payload;
    const ContestActingTurnState &state = data->turnState;
    // The bonus covers all judges at once, so it belongs to the first summary alone. With four
    // slots spread over three judges the first count is at least 1, so that summary is always
    // sent.
    if (k == 0) {
        ContestJudging_ApplyJudgeChoiceBonus(data);
    }
    p.messageRow = 0;
    p.secondRow = 0;
    u8 judges[CONTEST_JUDGES];
    u8 counts[CONTEST_JUDGES];
    ContestJudging_SortJudges(&state, judges, counts);
    if (counts[k] == 0) {
        return false;
    }
    p.messageRow = kSummaryRows[(counts[k] - 1) & 3];
    p.summaryJudge = judges[k];
    std::memset(p.summarySlots, kNoSlot, sizeof p.summarySlots);
    u32 n = 0;
    for (u32 q = 0; q < CONTEST_SLOTS; q++) {
        const u8 slot = state.order[q] & 3;
        if (state.judges[slot] == judges[k]) {
            p.summarySlots[n++] = slot;
        }
    }
    ContestActingRound_MakeMessageParams(data, &p.params, p.performer);
    ContestActingRound_MakeMessageParams(data, &p.params2, p.performer);
    return true;
}

// Numbers up to eleven commands: 0 to 2 for the judges, 3 to 6 for the timing 5 effects and 7 to
// 10 for the timing 6 effects, both in turn order. Those with nothing to show are skipped.
s32 StepJudgeTurnEnd(ContestActingRoundData *data)
{
    const u32 all = Everyone(data);
    for (u32 k = 0; k < CONTEST_JUDGES; k++) {
        if (!Posted(data, k, ACTING_CMD_JUDGE_SUMMARY, all, [data, k] { return PrepareSummary(data, k); })) {
            return 0;
        }
    }
    data->payload.messageRow = 0;
    data->payload.secondRow = 0;
    for (u32 n = 0; n < 2 * CONTEST_SLOTS; n++) {
        const bool late = n >= CONTEST_SLOTS;
        const u32 position = n % CONTEST_SLOTS;
        const u32 command = late ? ACTING_CMD_TIMING6_EFFECTS : ACTING_CMD_TIMING5_EFFECTS;
        const bool done = Posted(data, CONTEST_JUDGES + n, command, all, [data, late, position] {
            const u32 slot = data->turnState.order[position] & 3;
            data->payload.performer = static_cast<u8>(slot);
            data->payload.position = static_cast<u8>(position);
            // Taken once, after all timing 5 effects and before the first timing 6 effect, even if
            // that first effect turns out not to apply.
            if (late && position == 0) {
                ContestJudging_SnapshotScores(data);
            }
            // The result decides whether the command is sent: a slot whose effect has another
            // timing or was not applied gets no scene.
            return late ? ContestJudging_ApplyTiming6Effect(data, slot, position)
                        : ContestJudging_ApplyTiming5Effect(data, slot, position);
        });
        if (!done) {
            return 0;
        }
    }
    return 1;
}

s32 StepTurnComment(ContestActingRoundData *data)
{
    // Lets one call pass before the comment is posted.
    if (data->stepState.counter == 0) {
        data->stepState.counter = 1;
        return 0;
    }
    return Posted(data, 0, ACTING_CMD_TURN_COMMENT) ? 1 : 0;
}

// Counts the rows with a bit set in bits 4 and 5 of their marks. The shift binds tighter than the
// mask, so marks of 0x20 give 2 and count.
u32 OrderMarkedRows(const ContestJudgingBlock &block)
{
    u32 marked = 0;
    for (const ContestJudgingRow &r : block.rows) {
        marked += (r.marks >> 4 & 3) != 0 ? 1 : 0;
    }
    return marked;
}

// The judging block is closed and the next order sorted only after the hearts and the message have
// been answered, because both still show the finished turn.
s32 StepEndTurn(ContestActingRoundData *data)
{
    ContestActingTurnState &state = data->turnState;
    const u32 all = Everyone(data);
    if (!Posted(data, 0, ACTING_CMD_HEARTS_TO_PANELS)
        || !Posted(data, 1, ACTING_CMD_MESSAGE, all, [data, &state] {
               // Turns count from 0, so the last one, turn 3, announces no order, and neither does
               // a turn in which all four rows are marked. The command still goes out with row 0.
               const bool show = state.turn <= 2 && OrderMarkedRows(data->payload.block) <= 3;
               SetMessage(data->payload, show ? kOrderMessageRow : 0);
               return true;
           })
        || !Posted(data, 2, ACTING_CMD_TURN_STATE, all, [data, &state] {
               // The order matters: the turn is closed first, then the next order is sorted, and
               // this turn's moves become the previous ones before the number goes up. All of it
               // is done before the turn state is sent.
               ContestJudging_EndTurn(data);
               ContestActingRound_SortNextOrder(&state);
               std::memcpy(state.previousMoves, state.moves, sizeof state.moves);
               state.turn++;
               return true;
           })) {
        return 0;
    }
    // The turn number has already gone up here: 1 to 3 start another turn at step 3, and 4 goes to
    // the finish at step 15.
    if (state.turn < CONTEST_ACTING_TURNS) {
        state.position = 0;
        data->stepState.jump = 3;
    } else {
        data->stepState.jump = 15;
    }
    return 2;
}

// Stores the totals and posts the closing and the finish. It then returns 3 on each further call
// without posting again, since subState has passed both commands, until Main sees that the round
// has ended.
s32 StepFinish(ContestActingRoundData *data)
{
    ContestManager *manager = data->manager;
    const u32 all = Everyone(data);
    // Answers expected to the finish: everyone less versionZeroCount and one more, never below 0.
    // Four players with a count of 1 give 2; a single player gives 0. The comparison comes first
    // because the subtraction is unsigned and would wrap.
    const u32 others = all > static_cast<u32>(manager->versionZeroCount) + 1 ? all - manager->versionZeroCount - 1 : 0;
    if (!Posted(data, 0, ACTING_CMD_CLOSING, all, [data, manager] {
            for (u32 s = 0; s < CONTEST_SLOTS; s++) {
                manager->scores[s].actingScore = data->turnState.totals[s];
            }
            // The seam is optional, and it runs after the acting scores are stored so that it can
            // read them.
            if (ContestRoundSeam seam = ContestRounds_GetSeam()) {
                seam(manager, CONTEST_ROUND_ACTING);
            }
            data->payload.messageRow = kClosingRow;
            data->payload.secondRow = 0;
            return true;
        })
        || !Posted(data, 1, ACTING_CMD_FINISH, others, [] { return true; })) {
        return 0;
    }
    return 3;
}

using Step = s32 (*)(ContestActingRoundData *data);
// The position in this table is the step number. StepNextPerformer and StepEndTurn jump to 5, 3
// and 15 by number, so adding or moving a step means changing those too.
constexpr Step kSteps[CONTEST_ACTING_STEPS] = {
    StepOpening,
    StepPracticeIntro,
    StepIntroMessage,
    StepTurnStart,
    StepChooseMoves,
    StepSelectPerformer,
    StepEntrance,
    StepJudgeChosen,
    StepPerform,
    StepJudgeAppeal,
    StepExit,
    StepNextPerformer,
    StepJudgeTurnEnd,
    StepTurnComment,
    StepEndTurn,
    StepFinish,
};

void VBlank(void *context)
{
    ContestActingRoundData *data = DataOf(context);
    if (data->drawn != 0) {
        ContestActingDisplay_VBlank(data);
    }
}

// Needs drawEnabled as well as a display, unlike the V-blank handler.
void DrawTask(SysTask *, void *context)
{
    ContestActingRoundData *data = DataOf(context);
    if (data->drawn != 0 && data->drawEnabled == 1) {
        ContestActingDisplay_DrawFrame(data);
    }
}

ContestActingRoundData *RoundOf(Process *process)
{
    return static_cast<ContestActingRoundData *>(Process_GetData(process));
}

void StartClosingWipe()
{
    ScreenWipe_Start(2, 32, 32, 0, 6, 1, CONTEST_ACTING_HEAP);
}

// Returns 1 on failure as well. The process data then stays null, which Main takes as finished and
// Exit handles on its own path.
s32 Init(Process *process, u32 *)
{
    // Callbacks and layers go off first, so nothing of the previous screen runs or shows while the
    // round is built.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    DisplayRegisters.main.blend = {};
    DisplayRegisters.sub.blend = {};
    auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
    if (manager == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    if (Heap_Create(HEAP_ID_APPLICATION, CONTEST_ACTING_HEAP, CONTEST_ACTING_HEAP_SIZE) == 0) {
        Contest_Log("the acting round cannot start");
        return 1;
    }
    auto *data = static_cast<ContestActingRoundData *>(
        Process_AllocData(process, sizeof(ContestActingRoundData), CONTEST_ACTING_HEAP));
    if (data == nullptr) {
        Contest_Log("no room for the acting round");
        // Exit does not destroy the heap when there is no data, so it has to happen here.
        Heap_Destroy(CONTEST_ACTING_HEAP);
        return 1;
    }
    // Turn 0, step 0 and all null pointers come from this clearing; the checks in Exit rely on it.
    std::memset(data, 0, sizeof *data);
    data->render3d = ContestRound_Create3D(CONTEST_ACTING_HEAP);
    data->manager = manager;
    data->display.manager = manager;
    manager->roundWork = data;
    manager->roundKind = CONTEST_ROUND_ACTING;
    std::memcpy(data->turnState.order, manager->order, sizeof data->turnState.order);
    // The order is used as an index throughout the round, so each entry is held to 0 to 3.
    for (u8 &slot : data->turnState.order) {
        slot &= 3;
    }
    const ContestChannelInit init { kCommands, CONTEST_ACTING_COMMANDS, manager->ownId, manager->linked, manager->hostId };
    ContestChannel_Init(&data->channel, &init);
    ContestLink_OpenRound(manager);
    data->display.moveAnim = MoveAnim_Create(CONTEST_ACTING_HEAP);
    if (data->display.moveAnim != nullptr) {
        MoveAnim_SetMode(data->display.moveAnim, 1);
    }
    const bool archives = Archive_Exists(CONTEST_BG_ARCHIVE) && Archive_Exists(CONTEST_OBJ_ARCHIVE);
    ContestActingEffects_Reset(data);
    // The display is set up only if the archives and the 3D state are there. Exit frees it only
    // when drawn is 1, so a failed setup must leave nothing behind.
    data->drawn = archives && data->render3d != nullptr && ContestActingDisplay_SetUp(data) ? 1 : 0;
    data->panel = ContestPanel_Create(data);
    if (data->panel != nullptr) {
        u16 moves[4] {};
        // Without a creature record the four moves stay 0.
        const CreatureRecord *own = manager->creatures[manager->ownId & 3];
        for (u32 m = 0; m < 4 && own != nullptr; m++) {
            moves[m] = static_cast<u16>(Creature_GetValue(own, CREATURE_VALUE_MOVE_1 + m, nullptr));
        }
        ContestPanel_PrepareTexts(data->panel, moves);
        ContestPanel_ShowScreen(data->panel, PANEL_SCREEN_TITLE, 1, 0);
    }
    if (data->drawn == 0) {
        Contest_Log("acting round: archive 45 or 46 or the 3D state missing; it runs undrawn");
    }
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    WirelessIcon_Show();
    ScreenWipe_Start(1, 31, 31, 0, 6, 1, CONTEST_ACTING_HEAP);
    data->drawTask = SysTask_Create(DrawTask, data, kDrawTaskPriority);
    data->drawEnabled = 1;
    Display_EnableBothScreens();
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    Sound_StoreScene(0);
    Sound_SetSceneAndPlayBgm(kRoundScene, kRoundMusic, 1);
    Contest_SetTextPrinting(manager->linked);
    // Set near the end, since the handler may run from the next V-blank on and reads the round's
    // data.
    VBlank_SetCallback(VBlank, data);
    sRunning = data;
    return 1;
}

// Returns 0 to be called again and 1 when the round is over.
s32 Main(Process *process, u32 *state)
{
    ContestActingRoundData *data = RoundOf(process);
    if (data == nullptr) {
        return 1;
    }
    Contest_Random();
    switch (*state) {
    case STATE_FADE_IN:
        if (ScreenWipe_IsDone()) {
            *state = STATE_RUN;
        }
        break;
    case STATE_RUN: {
        // The step runs before the flush and the receive, so a command it posts can leave in the
        // same frame, while answers received now are seen by the step in the next frame.
        if (RunsSequence(data)) {
            const s32 result = ContestActingRound_RunStep(data);
            if (result == 1) {
                data->step++;
                data->stepState = {};
            } else if (result == 2) {
                // The target must be read before stepState is cleared, because it is stored there.
                data->step = data->stepState.jump;
                // The finish step keeps returning 3 while its own finish command is still being
                // carried out here, so the owner waits for ended too.
                data->stepState = {};
            } else if (result == 3 && data->ended == 1) {
                data->stepState = {};
                StartClosingWipe();
                *state = STATE_FADE_OUT;
                // Leaves the switch, so the owner neither flushes nor receives in this frame.
                break;
            }
        }
        ContestChannel_Flush(&data->channel);
        ContestChannel_Receive(&data->channel, data);
        // The other machines leave only once nothing is pending, so that their last reply is not
        // cut off.
        if (!RunsSequence(data) && data->ended == 1 && !ContestChannel_HasPending(&data->channel)) {
            data->stepState = {};
            StartClosingWipe();
            *state = STATE_FADE_OUT;
        }
        break;
    }
    default:
        if (data->ended == 1 && ScreenWipe_IsDone()) {
            return 1;
        }
        break;
    }
    data->mainState = static_cast<u8>(*state);
    return 0;
}

// Takes the round down in dependency order: first whatever still runs on its data, then the panel,
// the animation and the display, then the data, and last the heap that holds it.
s32 Exit(Process *process, u32 *)
{
    ContestActingRoundData *data = RoundOf(process);
    if (data == nullptr) {
        auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
        if (manager != nullptr) {
            // Init stores this pointer only once the data exists, so with no data an older value
            // could still be there.
            manager->roundWork = nullptr;
        }
        return 1;
    }
    ContestManager *manager = data->manager;
    // The draw task, the V-blank handler and the round's own tasks all use the display, so they
    // stop before it is freed.
    if (data->drawTask != nullptr) {
        SysTask_Remove(data->drawTask);
    }
    VBlank_SetCallback(nullptr, nullptr);
    ContestActingTasks_EndAll();
    ContestPanel_Delete(data->panel);
    data->panel = nullptr;
    if (data->display.moveAnim != nullptr) {
        MoveAnim_Delete(data->display.moveAnim);
    }
    if (data->drawn != 0) {
        ContestActingDisplay_Free(data);
    }
    ContestRound_Free3D(data->render3d);
    TouchScreen_StopSampling();
    // Clears the pointer only if it still names this round.
    if (sRunning == data) {
        sRunning = nullptr;
    }
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    // Cleared before the data is freed, so the manager is never left with a dangling pointer.
    manager->roundWork = nullptr;
    Process_FreeData(process);
    HBlank_ClearCallback();
    Heap_Destroy(CONTEST_ACTING_HEAP);
    Contest_ResetTextPrinting();
    WirelessIcon_Destroy();
    return 1;
}

// A run of message rows whose entries follow one another, so only the first entry is stored; kind
// and atOnce hold for the whole run.
struct MessageRun {
    u8 first;
    u8 last;
    u16 entry; // of the first row
    u8 kind;
    u8 atOnce;
};

// The runs cover rows 0 to 46 without gaps or overlaps, so at most one matches. The entries are
// not continuous: row 41 gives 40, but row 42 starts at 68.
constexpr MessageRun kMessageRuns[] = {
    { 0, 0, 0, 0, 0 }, { 1, 3, 0, 5, 1 }, { 4, 4, 3, 27, 0 }, { 5, 5, 4, 0, 0 }, { 6, 6, 5, 6, 0 },
    { 7, 10, 6, 28, 0 }, { 11, 22, 10, 6, 0 }, { 23, 25, 22, 0, 0 }, { 26, 26, 25, 5, 0 }, { 27, 30, 26, 0, 0 },
    { 31, 35, 30, 2, 0 }, { 36, 41, 35, 0, 0 }, { 42, 45, 68, 0, 0 }, { 46, 46, 72, 0, 1 },
};

} // namespace

const ProcessTemplate ContestActingRound = { Init, Main, Exit, 0 };

const ContestChannelRow *ContestActingRound_GetCommands()
{
    return kCommands;
}

// Null before Init has finished and after Exit.
ContestActingRoundData *ContestActingRound_GetRunning()
{
    return sRunning;
}

// A step number outside the table asserts and returns 3, which makes Main wait for the end of the
// round instead of calling through a bad index.
s32 ContestActingRound_RunStep(ContestActingRoundData *data)
{
    if (data->step >= CONTEST_ACTING_STEPS) {
        Debug_AssertFailed();
        return 3;
    }
    return kSteps[data->step](data);
}

// Row 44 lies in the run 42 to 45, which starts at entry 68, so its entry is 68 + 44 - 42 = 70. A
// row above 46 gives zeros throughout. Row 1 also has entry 0, so an entry of 0 alone does not
// mean that there is no message.
void ContestActingRound_GetMessageRow(u32 row, u16 *entry, u8 *kind, u8 *atOnce)
{
    *entry = 0;
    *kind = 0;
    *atOnce = 0;
    for (const MessageRun &run : kMessageRuns) {
        if (row >= run.first && row <= run.last) {
            *entry = static_cast<u16>(run.entry + row - run.first);
            *kind = run.kind;
            *atOnce = run.atOnce;
        }
    }
}
