// The dance round's application: Init, Main with the owner's 13-step
// sequence, the 13-row message table whose receive operations start the
// row tasks, the turn task with its relays, and Exit.
#include "game/contests/dance_round.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/wireless_icon.h"
#include "game/system/files/archive.h"
#include "game/contests/contest_round.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

// Lets the link's move handler and ContestDanceRound_GetRunning find the round. Set as the last
// act of Init and cleared in Exit, so it is null outside that span.
ContestDanceRoundWork *sRunning;

constexpr u32 kRowTaskPriority = 30050;
constexpr u32 kTurnTaskPriority = 30000;
constexpr u32 kMainTaskPriority = 80000;
constexpr u32 kRoundScene = 6;
constexpr u32 kRoundMusic = 1135;
constexpr u32 kSoundOpen = 1765;
constexpr u32 kSoundHighlight = 1772;
constexpr u32 kSoundCue = 1784;
constexpr u32 kSoundRotate = 1783;
// The longest a finished turn waits for the dance music to fall silent.
constexpr u32 kMusicEndLimit = 600;
// The box's speed unlinked (the saved option is not read here).
constexpr u32 kTextSpeed = 1;

enum MainState : u32 { STATE_FADE_IN, STATE_RUN, STATE_FADE_OUT };

// Work of one running row. The request's header and channel are kept because the answer goes out
// only when the row is finished, often many frames later. wait holds a frame number to reach,
// except in the message row, where it counts up from 0.
struct RowTask {
    ContestDanceRoundWork *round;
    ContestChannelHeader header;
    ContestChannel *channel;
    u8 row;
    u8 state;
    u32 frame;
    u32 wait;
    u32 start;
    u8 before[4];
    DanceTurnData turn;
};

// One slot per contestant for a move judged but not yet applied. computer is set for the seats
// from playerCount on; their moves are applied locally and not sent, because each machine acts
// them out itself from the seeds in the turn message.
struct Relay {
    DanceMove move;
    u8 computer;
    u8 pending;
};

} // namespace

// Work of the turn task, reachable through round->turnTask while the turn runs. It holds its own
// SysTask so that Exit can remove it from outside. segmentsDone counts over the whole turn, while
// cueShown, followersHighlighted and ownMoves start again with each segment.
struct DanceTurnTask {
    ContestDanceRoundWork *round;
    ContestChannelHeader header;
    ContestChannel *channel;
    SysTask *task;
    u8 state;
    u8 cueShown;
    u8 followersHighlighted;
    u8 segmentsDone;
    u8 ownMoves;
    DanceTurnData turn;
    DanceInput input;
    DanceComputerDancer dancers[4];
    Relay relays[4];
};

namespace {

// The answer that the owner's Post waits for. Every path that takes a posted row has to reach it
// in the end, or the sequence stays on that step.
void Ack(ContestChannel *channel, const ContestChannelHeader *header)
{
    ContestChannel_SendAck(channel, header, nullptr, 0);
}

void Highlight(ContestDanceRoundWork *round, u32 leader, bool followers)
{
    for (u32 c = 0; c < 4; c++) {
        // The comparison flips with followers: with leader 2, false lights only dancer 2 and true
        // lights 0, 1 and 3.
        const bool lit = (c == leader) != followers;
        round->shown.dancerTint[c] = lit ? DANCE_FULL : DANCE_DARK;
    }
    Sound_PlayEffect(kSoundHighlight);
}

void AllFullColour(ContestDanceRoundWork *round)
{
    for (u16 &tint : round->shown.dancerTint) {
        tint = DANCE_FULL;
    }
}

void StartCueFlash(ContestDanceRoundWork *round, bool follower)
{
    round->shown.cueFlashes++;
    round->shown.cueFlash = 10;
    round->shown.cueFlashFollower = follower ? 1 : 0;
    Sound_PlayEffect(kSoundCue);
}

// Readies the counters for a new segment. The leader's slots lose only their valid flag; their
// other fields stay until a new move overwrites them.
void ClearSegment(ContestDanceRoundWork *round)
{
    std::memset(round->perfectInARow, 0, sizeof round->perfectInARow);
    std::memset(round->misses, 0, sizeof round->misses);
    round->followerPerfect = 0;
    round->followerGood = 0;
    round->followerMiss = 0;
    for (DanceMove &slot : round->leaderSlots) {
        slot.flags = static_cast<u8>(slot.flags & ~DANCE_MOVE_VALID);
    }
    round->shown.markerCount = 0;
}

void ApplyRelays(DanceTurnTask *t)
{
    ContestDanceRoundWork *round = t->round;
    for (u32 c = 0; c < 4; c++) {
        Relay &relay = t->relays[c];
        if (relay.pending == 0) {
            continue;
        }
        // Unlinked rounds and computer dancers apply the move at once. A linked player's move is
        // sent instead, and if the send is not taken the slot stays pending and is tried again on
        // the next step.
        if (round->manager->linked == 0 || relay.computer != 0) {
            ContestDanceRound_ApplyMove(round, &relay.move);
            relay.pending = 0;
        } else if (Comm_SendCommand(CONTEST_CMD_DANCE_MOVE, &relay.move, sizeof relay.move) != 0) {
            // Applied when the link hands it back, as on every other machine.
            relay.pending = 0;
        }
    }
}

// Plans for whichever contestant leads, player or computer. A player's plan goes unused, since
// TurnStep lets only the seats from playerCount on act.
void PlanLeader(DanceTurnTask *t)
{
    ContestDanceRoundWork *round = t->round;
    DanceComputerDancer &leader = t->dancers[t->turn.leader & 3];
    DanceComputer_PlanLead(round, &leader, round->state.segment, round->state.beat);
}

void ResetDancers(DanceTurnTask *t)
{
    for (DanceComputerDancer &d : t->dancers) {
        // Everything but identity, skill and the current seed is wiped. Keeping the seed lets the
        // dancer's random sequence run on, so the next segment does not repeat the last one.
        const u32 seed = d.seed;
        const u8 contestant = d.contestant;
        const u8 position = d.orderPosition;
        const u8 skill = d.skill;
        d = {};
        d.seed = seed;
        d.contestant = contestant;
        d.orderPosition = position;
        d.skill = skill;
    }
}

// The turn from start to answer: state 0 prepares, 1 waits for the music to reach the turn, 2 runs
// the segments, 3 lets the last press finish, and the last state empties the relays, keeps the
// scores and answers the owner. The request stays unanswered all that time, which holds the owner
// on its step.
void TurnStep(SysTask *task, void *data)
{
    auto *t = static_cast<DanceTurnTask *>(data);
    ContestDanceRoundWork *round = t->round;
    ContestManager *manager = round->manager;
    const u32 own = manager->ownId;
    const u32 leader = t->turn.leader & 3;
    const bool ownLeads = own == leader;
    const u32 segment = round->state.segment;
    const u32 beat = round->state.beat;
    const u32 moves = round->state.moves;
    s32 button = -1;
    // Taken once per step and before any DanceInput_Poll, which uses the count to run down its
    // cooldown.
    round->turnClockSteps = static_cast<u8>(DanceRound_TakeClockSteps(round));
    switch (t->state) {
    case 0:
        ClearSegment(round);
        PlanLeader(t);
        round->shown.beatMarker = 1;
        round->shown.gaugeFill = 0;
        round->shown.stageTint = 0;
        // The rotation row sets messageShown after printing the same kind of text, so the message
        // is printed here only when no rotation came before the turn. Message 4 is for the own
        // player, 5 for another.
        if (round->messageShown == 0) {
            round->shown.turnMessage = ownLeads ? 4 : 5;
            ContestDanceRound_PrintMessage(round, 1, round->shown.turnMessage, own, moves, TEXT_PRINTER_INSTANT);
        }
        t->state = 1;
        break;
    case 1: {
        const u32 start = DanceRound_TurnStart(&round->state, t->turn.music.segments, t->turn.turnIndex);
        // The turn begins when the music clock reaches its planned start, not when the task was
        // created, so a late message does not move the beat.
        if (round->clock < static_cast<s64>(start)) {
            break;
        }
        round->shown.turnMessage = 0;
        round->messageShown = 0;
        ContestDanceRound_ClearMessage(round, 1);
        // The planned start is used rather than the present clock, so a step that arrives a few
        // clock units late already counts them as elapsed.
        round->segmentStart = start;
        if (ownLeads) {
            StartCueFlash(round, false);
            t->cueShown = 1;
        }
        Highlight(round, leader, false);
        t->state = 2;
        break;
    }
    case 2: {
        u32 e = DanceRound_Elapsed(round);
        const u32 width = ContestDanceRound_GetLevelValue(round->state.level, 3);
        // The bar grows with elapsed time up to the level's width: at 1,000 of a 4,000 segment, a
        // width of 200 gives 50. Elapsed is capped at the segment, and a segment of 0 gives 0
        // instead of a division by zero.
        round->shown.gaugeFill = static_cast<u16>(segment != 0 ? (e < segment ? e : segment) * width / segment : 0);
        // A segment has ended. Its successor is timed from this step's clock. ResetDancers has to
        // come before PlanLeader, because it would wipe the new plan.
        if (e >= segment) {
            t->segmentsDone++;
            round->segmentStart = round->clock;
            t->cueShown = 0;
            t->followersHighlighted = 0;
            t->ownMoves = 0;
            ResetDancers(t);
            ClearSegment(round);
            PlanLeader(t);
            round->shown.stageTint = 0;
            // After the last segment the turn goes to state 3 and skips the rest of this step, so
            // no dancer acts in a segment that does not exist.
            if (t->segmentsDone >= t->turn.music.segments) {
                AllFullColour(round);
                t->state = 3;
                break;
            }
            Highlight(round, leader, false);
            if (ownLeads) {
                StartCueFlash(round, false);
                t->cueShown = 1;
            }
            // The computer dancers and the half-way test below must see the new segment's start,
            // not the elapsed time of the one just ended.
            e = 0;
        } else {
            // ownOrder is 4 when this machine's contestant is not among the turn's positions,
            // which keeps the input shut for the whole turn.
            if (round->ownOrder <= 3 && DanceTurn_InputOpen(ownLeads, e, segment, beat, t->ownMoves, moves)) {
                // A follower's cue waits until the input first opens in the segment; the leader
                // got one at the segment's start. cueShown keeps it to one flash.
                if (!ownLeads && t->cueShown == 0) {
                    StartCueFlash(round, true);
                    t->cueShown = 1;
                }
                DanceInput_Poll(round, &t->input, &button, 0, 0);
            } else {
                // Outside the open span the panel is both locked and closed, which dims it and
                // returns the input to state 0.
                DanceInput_Poll(round, &t->input, &button, 1, 1);
            }
            if (button >= 0) {
                DanceMove move;
                // A follower is judged against the leader's stored moves. The leader has nothing
                // to be compared with and passes null.
                DanceMove_Judge(own, static_cast<u32>(button), e, beat, t->turn.music.thresholds, &move,
                    ownLeads ? nullptr : round->leaderSlots, round->ownOrder, t->ownMoves, moves, round->state.level);
                DanceRound_Relay(round, &move);
                t->ownMoves++;
            }
        }
        for (u32 c = manager->playerCount; c < 4; c++) {
            DanceComputer_Act(round, &t->dancers[c], e);
        }
        // Runs after both the own press and the computer dancers, so a move relayed in this step
        // can be applied or sent in the same step.
        ApplyRelays(t);
        // The second half belongs to the followers. The highlight and its sound come once, while
        // the replay of the tints is refreshed on each step.
        if (e >= segment / 2) {
            if (t->followersHighlighted == 0) {
                Highlight(round, leader, true);
                t->followersHighlighted = 1;
            }
            ContestDanceRound_ReplayTints(round, e);
        }
        break;
    }
    case 3:
        ApplyRelays(t);
        // Locked but not closed: no new press is taken, and the poll returns 0 until the animation
        // of the last one has run out. Relays go on being handled meanwhile.
        if (DanceInput_Poll(round, &t->input, &button, 1, 0) == 0) {
            break;
        }
        round->shown.markerCount = 0;
        round->shown.gaugeFill = 0;
        round->shown.beatMarker = 0;
        round->shown.stageTint = 0;
        if (round->panel.layout == 1) {
            round->panel.dim = 6;
        }
        t->state = 4;
        break;
    default:
        // A move the link still holds is sent before the turn ends.
        for (const Relay &relay : t->relays) {
            if (relay.pending != 0) {
                ApplyRelays(t);
                return;
            }
        }
        // Taken after the relays are empty, so no own move waits unsent when the scores are
        // copied. The mask keeps turnIndex inside the four entries.
        std::memcpy(round->turnEndScores[t->turn.turnIndex & 3], round->state.danceScore, sizeof round->state.danceScore);
        // The answer uses the header stored in the task's own data, so it goes before the removal.
        // Clearing turnTask first keeps Exit from removing the task a second time.
        Ack(t->channel, &t->header);
        round->turnTask = nullptr;
        SysTask_RemoveWithData(task);
        break;
    }
}

void StartTurn(ContestDanceRoundWork *round, ContestChannel *channel, const ContestChannelHeader *header,
    const DanceTurnData *turn)
{
    if (round->turnTask != nullptr) {
        // One turn at a time: a repeated request is answered at once.
        Ack(channel, header);
        return;
    }
    SysTask *task = SysTask_CreateWithData(TurnStep, sizeof(DanceTurnTask), kTurnTaskPriority, CONTEST_DANCE_HEAP);
    // Without a task the turn is skipped on this machine but still answered, so the owner is not
    // left waiting.
    if (task == nullptr) {
        Contest_Log("dance round: no room for the turn");
        Ack(channel, header);
        return;
    }
    auto *t = static_cast<DanceTurnTask *>(SysTask_GetData(task));
    std::memset(t, 0, sizeof *t);
    t->round = round;
    t->header = *header;
    t->channel = channel;
    t->task = task;
    t->turn = *turn;
    // The round keeps a copy besides the task's own, so the turn stays readable through the round
    // after the task is gone.
    round->turn = *turn;
    round->turnTask = t;
    ContestManager *manager = round->manager;
    // 4 means not placed; a match in the positions replaces it with 0 to 3. The dancers'
    // orderPosition below works the same way.
    round->ownOrder = 4;
    for (u32 p = 0; p < 4; p++) {
        if (turn->positions[p] == manager->ownId) {
            round->ownOrder = static_cast<u8>(p);
        }
    }
    for (u32 c = 0; c < 4; c++) {
        t->relays[c].computer = c >= manager->playerCount ? 1 : 0;
        DanceComputerDancer &d = t->dancers[c];
        d.contestant = static_cast<u8>(c);
        d.orderPosition = 4;
        for (u32 p = 0; p < 4; p++) {
            if (turn->positions[p] == c) {
                d.orderPosition = static_cast<u8>(p);
            }
        }
        // Seeds come from the turn message rather than a local draw, so the computer dancers start
        // from the same numbers on every machine.
        d.seed = turn->seeds[c];
        d.skill = static_cast<u8>(manager->aiLevel[c] & 3);
    }
    ClearSegment(round);
}

// One step of whichever row this task was started for. Each row moves through its own states and
// sets done when its effect is over; only then is the request answered and the task removed. frame
// is raised before the row runs, so the first step sees 1.
void RowStep(SysTask *task, void *data)
{
    auto *t = static_cast<RowTask *>(data);
    ContestDanceRoundWork *round = t->round;
    t->frame++;
    bool done = false;
    switch (t->row) {
    case DANCE_ROW_STAGE:
        if (t->state == 0) {
            Sound_StopSequence(kRoundMusic, 30);
            t->state = 1;
        } else if (t->state == 1) {
            // Goes on when the music's player is quiet or after frame 30, whichever comes first.
            // If it never falls quiet, the shadows appear on frame 31, the entrance starts on 62,
            // and the answer goes out on frame 74 for a jumper or 75 for a shake.
            if (Sound_CountPlayingOnPlayerOf(kRoundMusic) == 0 || t->frame > 30) {
                round->shown.shadows = 1;
                Sound_PlayEffect(kSoundHighlight);
                t->state = 2;
                t->wait = t->frame + 31;
            }
        } else if (t->state == 2 && t->frame >= t->wait) {
            const u32 own = round->manager->ownId & 3;
            // Two jumps, or a shake for a dancer that cannot jump.
            round->shown.entrance = round->canJump[own] != 0 ? 1 : 2;
            t->wait = t->frame + (round->canJump[own] != 0 ? 12 : 13);
            t->state = 3;
        } else if (t->state == 3 && t->frame >= t->wait) {
            done = true;
        }
        break;
    // The move's length divides the outro by 10,000 first, which drops part frames: an outro of
    // 1,259,999 is 125 frames, and 40 % of that is 50.
    case DANCE_ROW_ROTATE: {
        // Darken (6 frames), tint the dancers (4), move (40 % of the outro), brighten (6).
        const u32 moveFrames = round->state.outro / 10000 * 40 / 100;
        if (t->state == 0) {
            // Tells the next turn that its message is already on the screen, so TurnStep does not
            // print it again.
            round->messageShown = 1;
            // The dancers slide away from these places. The copy keeps the start fixed for the
            // whole move, whatever later happens to the round's state.
            std::memcpy(t->before, round->state.positions, 4);
            for (u16 &tint : round->shown.dancerTint) {
                tint = DANCE_DARK;
            }
            t->wait = 10;
            t->state = 1;
        } else if (t->state == 1 && t->frame < t->wait) {
            // The stage fades 6/16 toward black while the dancers darken.
            round->shown.stageDark = static_cast<u8>(t->frame * 6 / t->wait);
        } else if (t->state == 1 && t->frame >= t->wait) {
            // The steps before gave 2 * 6 / 10 = 1 on frame 2 up to 5 on frame 9; frame 10 lands
            // here and sets the full 6.
            round->shown.stageDark = 6;
            round->shown.turnMessage = t->turn.messageContestant == round->manager->ownId ? 4 : 5;
            ContestDanceRound_PrintMessage(round, 1, round->shown.turnMessage, t->turn.messageContestant,
                round->state.moves, TEXT_PRINTER_INSTANT);
            Sound_PlayEffect(kSoundRotate);
            t->start = t->frame;
            t->wait = t->frame + moveFrames;
            t->state = 2;
        } else if (t->state == 2) {
            // The time passed runs from 1 to moveFrames, and the last value is still drawn before
            // the state changes, so the dancers are placed exactly at the end of the move.
            ContestDanceRound_PlaceRotation(round, t->before, t->frame - t->start, moveFrames);
            round->shown.rotating = 1;
            if (t->frame >= t->wait) {
                round->shown.rotating = 0;
                round->shown.rotations++;
                t->wait = t->frame + 6;
                t->state = 3;
            }
        } else if (t->state == 3) {
            // Counts down 5, 4, 3, 2, 1, 0 over six frames. The row is done on the frame that
            // reaches 0, so the stage is never left dark.
            round->shown.stageDark = static_cast<u8>(t->wait > t->frame ? t->wait - t->frame : 0);
            done = t->frame >= t->wait;
        }
        break;
    }
    case DANCE_ROW_TURN_END: {
        bool still = false;
        for (const DanceMotion &m : round->shown.motion) {
            // A nonzero kind at the read place is a motion still to be shown. The panel goes back
            // to the names only once all four dancers have none left.
            still = still || m.kinds[m.read] != 0;
        }
        if (!still) {
            round->shown.bouncing = 0;
            DancePanel_Show(&round->panel, 0, 0);
            round->panel.dim = 0;
            done = true;
        }
        break;
    }
    case DANCE_ROW_MESSAGE:
        if (t->state == 0) {
            round->shown.message = t->turn.message;
            round->shown.messageOpen = 1;
            ContestDanceRound_PrintMessage(round, 0, t->turn.message, t->turn.messageContestant,
                t->turn.messageNumber, round->manager->linked != 0 ? 1 : kTextSpeed);
            t->state = 1;
        } else if (t->state == 1) {
            // The box is held at least until its text is fully printed; messageFrames starts to
            // count only after that.
            if (ContestDanceRound_IsPrinting(round)) {
                break;
            }
            // With messageKeep 1 the row ends and the box stays open. Otherwise it closes after
            // messageFrames further steps; 0, as SetMessage leaves it, closes it on the first
            // check.
            if (t->turn.messageKeep == 1) {
                done = true;
            } else if (t->wait++ >= t->turn.messageFrames) {
                round->shown.messageOpen = 0;
                ContestDanceRound_ClearMessage(round, 0);
                done = true;
            }
        }
        break;
    case DANCE_ROW_MUSIC_END:
        if (t->state == 0) {
            // Stops the music clock in VBlank, so the ticks of an ending sequence no longer move
            // it.
            round->counting = 0;
            t->state = 1;
        } else if (t->state == 1) {
            const bool quiet = Sound_CountPlayingOnPlayerOf(round->state.sequence) == 0;
            // A sequence that outlasts the limit is cut off, so the round cannot hang on its
            // sound.
            if (quiet || t->frame > kMusicEndLimit) {
                if (!quiet) {
                    Sound_StopSequence(round->state.sequence, 0);
                }
                u8 places[4];
                DanceRound_TintPlaces(round->state.danceScore, places);
                for (u32 c = 0; c < 4; c++) {
                    // Each place adds four steps of fade: place 0 keeps full colour and place 2
                    // gets 8.
                    round->shown.dancerFade[c] = static_cast<u8>(places[c] * 4);
                }
                // 91 frames for the fade to be seen before the round's own music returns.
                t->wait = t->frame + 30 + 61;
                t->state = 2;
            }
        } else if (t->frame >= t->wait) {
            Sound_PlaySequence(kRoundMusic);
            Sound_PlayEffect(kSoundOpen);
            done = true;
        }
        break;
    default:
        done = true;
        break;
    }
    if (done) {
        // The answer reads the task's data and so precedes the removal. The kept pointer is
        // cleared as well, or Exit would remove a task that is already gone.
        Ack(t->channel, &t->header);
        for (SysTask *&kept : round->rowTasks) {
            kept = kept == task ? nullptr : kept;
        }
        SysTask_RemoveWithData(task);
    }
}

// Starts a RowStep task for a row that takes several frames. If no task can be made, the row's
// effect is skipped but the answer is sent, so the owner's sequence goes on.
void StartRowTask(ContestDanceRoundWork *round, ContestChannel *channel, const ContestChannelHeader *header,
    const DanceTurnData *turn)
{
    SysTask *task = SysTask_CreateWithData(RowStep, sizeof(RowTask), kRowTaskPriority, CONTEST_DANCE_HEAP);
    if (task == nullptr) {
        Contest_Log("dance round: no room for the task of row %u", header->kind);
        Ack(channel, header);
        return;
    }
    // Kept so that Exit can remove a row that is still running when the round closes.
    for (SysTask *&kept : round->rowTasks) {
        if (kept == nullptr) {
            kept = task;
            break;
        }
    }
    auto *t = static_cast<RowTask *>(SysTask_GetData(task));
    // Zeroed memory is the start state that RowStep expects. A null turn, as the stage row passes,
    // leaves the turn data at zero.
    std::memset(t, 0, sizeof *t);
    t->round = round;
    t->header = *header;
    t->channel = channel;
    t->row = static_cast<u8>(header->kind);
    if (turn != nullptr) {
        t->turn = *turn;
    }
}

// Takes every row on this machine. Quick rows do their work and answer here; those that need time
// hand the header to a task, which answers later. A row must not be answered in both places.
void Receive(ContestChannel *channel, void *context, const ContestChannelHeader *header, const void *data)
{
    auto *round = static_cast<ContestDanceRoundWork *>(context);
    // header->size counts the header too. A size not above it leaves 0 bytes of data instead of a
    // wrapped, huge count.
    const u32 size = header->size > CONTEST_CHANNEL_HEADER ? header->size - CONTEST_CHANNEL_HEADER : 0;
    // A short message reads zeros past its end.
    DanceTurnData turn {};
    std::memcpy(&turn, data, size < sizeof turn ? size : sizeof turn);
    switch (header->kind) {
    case DANCE_ROW_STAGE:
        StartRowTask(round, channel, header, nullptr);
        break;
    case DANCE_ROW_END: {
        u8 order[4] {};
        std::memcpy(order, data, size < 4 ? size : 4);
        for (u32 i = 0; i < 4; i++) {
            // The mask keeps each entry a valid index of the four contestants, whatever number
            // arrived.
            round->manager->order[i] = static_cast<u8>(order[i] & 3);
        }
        // Every process keeps the scores it applied, as the master did at its standing.
        for (u32 c = 0; c < 4; c++) {
            round->manager->scores[c].danceScore = static_cast<s16>(round->state.danceScore[c]);
        }
        round->ended = 1;
        // The machine that runs the sequence does not answer itself here; step 12 leaves it out of
        // the count it waits for.
        if (!Contest_RunsSequence(round->manager)) {
            Ack(channel, header);
        }
        break;
    }
    case DANCE_ROW_TURN:
        StartTurn(round, channel, header, &turn);
        break;
    case DANCE_ROW_TURN_INTRO:
        round->shown.bouncing = 1;
        DancePanel_Show(&round->panel, 1, 0);
        round->panel.dim = 6;
        Ack(channel, header);
        break;
    case DANCE_ROW_ROTATE:
    case DANCE_ROW_TURN_END:
    case DANCE_ROW_MUSIC_END:
        StartRowTask(round, channel, header, &turn);
        break;
    case DANCE_ROW_MESSAGE:
        // Message 0 means nothing to say: no box opens and the step passes. Step 11 relies on this
        // for the modes without a closing text.
        if (turn.message == 0) {
            Ack(channel, header);
        } else {
            StartRowTask(round, channel, header, &turn);
        }
        break;
    case DANCE_ROW_STATE: {
        DanceRoundState state {};
        // Checked in a local copy before it replaces the round's state, because these fields serve
        // as array indexes and counts elsewhere. A moves value of 7 becomes 4, and a level of 5
        // becomes 1.
        std::memcpy(&state, data, size < sizeof state ? size : sizeof state);
        for (u8 &p : state.positions) {
            p &= 3;
        }
        for (u8 &o : state.danceOrder) {
            o &= 3;
        }
        state.moves = state.moves <= 4 ? state.moves : 4;
        state.level = state.level != 0 ? 1 : 0;
        round->state = state;
        // The drawn places follow the positions just received, which after a rotation are already
        // the shifted ones.
        ContestDanceRound_PlaceDancers(round);
        Ack(channel, header);
        break;
    }
    case DANCE_ROW_MUSIC:
        Sound_StopAll();
        Sound_PlaySequence(turn.music.sequence);
        // From here VBlank advances the clock from the music's ticks. The tick memory and drift
        // are cleared since they belonged to an earlier sequence, and the segment is measured from
        // the clock as it stands.
        round->counting = 1;
        round->silentFrames = 0;
        round->lastTicks = 0;
        round->drift = 0;
        round->segmentStart = round->clock;
        Ack(channel, header);
        break;
    default:
        // The rows that hold the numbering: nothing to do, nothing to answer.
        break;
    }
}

// For rows whose number alone is the message.
void SendNothing(ContestChannel *channel, void *, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, nullptr, 0);
}

void SendOrder(ContestChannel *channel, void *round, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind,
        static_cast<ContestDanceRoundWork *>(round)->manager->order, 4);
}

// The whole turn goes out whatever the row, so message, music and seeds all travel this way.
// round->turn has to be filled in before the row is posted.
void SendTurn(ContestChannel *channel, void *round, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, &static_cast<ContestDanceRoundWork *>(round)->turn,
        sizeof(DanceTurnData));
}

void SendState(ContestChannel *channel, void *round, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, &static_cast<ContestDanceRoundWork *>(round)->state,
        sizeof(DanceRoundState));
}

// A row is found by its number, so the order must match the DANCE_ROW values that Receive switches
// on: the row that carries the order has to be DANCE_ROW_END, and the one that carries the state
// DANCE_ROW_STATE.
constexpr ContestChannelRow kRows[CONTEST_DANCE_ROWS] = {
    { SendNothing, Receive, nullptr },
    { SendNothing, Receive, nullptr },
    { SendNothing, Receive, nullptr },
    { SendNothing, Receive, nullptr },
    { SendOrder, Receive, nullptr },
    { SendTurn, Receive, nullptr },
    { SendTurn, Receive, nullptr },
    { SendTurn, Receive, nullptr },
    { SendTurn, Receive, nullptr },
    { SendTurn, Receive, nullptr },
    { SendState, Receive, nullptr },
    { SendTurn, Receive, nullptr },
    { SendTurn, Receive, nullptr },
};

u32 Everyone(const ContestManager *manager)
{
    // A count of 0 becomes 1, so a round without counted players still waits for its own answer.
    return manager->playerCount != 0 ? manager->playerCount : 1;
}

// A posting step: send until taken, then wait for everyone's answer.
s32 Post(ContestDanceRoundWork *round, u32 row, u32 expected, u16 phase)
{
    // A post walks subState through phase, phase + 1 and phase + 2, and returns 1 only on the
    // frame the last answer is found. Several posts can share a step: phase 0 uses 0 to 2, and a
    // second one with phase 2 goes on from there.
    DanceStepState &s = round->stepState;
    if (s.subState == phase) {
        // A send that is not taken leaves subState alone, so the same row is tried again on the
        // next frame.
        if (ContestChannel_Send(&round->channel, round, row, nullptr) == 1) {
            s.subState = static_cast<u16>(phase + 1);
        }
        return 0;
    }
    if (s.subState == phase + 1
        && ContestChannel_AllAcked(&round->channel, expected, round->manager->ownId, round->manager->hostId)) {
        s.subState = static_cast<u16>(phase + 2);
        return 1;
    }
    return 0;
}

s32 PostOnce(ContestDanceRoundWork *round, u32 row)
{
    return Post(round, row, Everyone(round->manager), 0);
}

u8 RankNumber(const ContestManager *manager)
{
    return manager->rank <= 1 ? 3 : 4;
}

// Fills the message part of round->turn, which SendTurn sends. Call it before posting; it also
// resets the hold time and the keep flag, so one message's settings do not carry over to the next.
void SetMessage(ContestDanceRoundWork *round, u32 contestant, u32 number, u32 message)
{
    round->turn.messageContestant = static_cast<u8>(contestant);
    round->turn.messageNumber = static_cast<u8>(number);
    round->turn.message = static_cast<u8>(message);
    round->turn.messageFrames = 0;
    round->turn.messageKeep = 0;
}

// Ranks the contestants on the visual and dance points together, so the dance scores must be
// stored in the manager before the points are computed. The order it writes is what the end row
// sends to the others.
void ComputeStanding(ContestDanceRoundWork *round)
{
    ContestManager *manager = round->manager;
    for (u32 c = 0; c < 4; c++) {
        manager->scores[c].danceScore = static_cast<s16>(round->state.danceScore[c]);
    }
    s16 visual[CONTEST_SLOTS] {};
    s16 dance[CONTEST_SLOTS] {};
    ContestResults_ComputeRoundPoints(manager, CONTEST_ROUND_VISUAL, visual);
    ContestResults_ComputeRoundPoints(manager, CONTEST_ROUND_DANCE, dance);
    u16 sums[4];
    for (u32 c = 0; c < 4; c++) {
        sums[c] = static_cast<u16>(visual[c] + dance[c]);
    }
    DanceRound_SortStanding(sums, manager->order);
}

void VBlank(void *data)
{
    auto *round = static_cast<ContestDanceRoundWork *>(data);
    // The clock follows the ticks of the playing music rather than counting frames, which ties the
    // judging to what is heard.
    if (round->counting != 0) {
        DanceRound_RunClock(round, Sound_GetHandleTickCount(DANCE_MUSIC_HANDLE));
    }
    if (round->drawnScreens != 0) {
        ContestDanceRound_VBlankUploads(round);
    }
}

void MainTask(SysTask *, void *data)
{
    auto *round = static_cast<ContestDanceRoundWork *>(data);
    if (round->displayOn != 0) {
        // The animations run even when nothing is drawn, because the turn waits for the panel's
        // press to end before it can finish.
        ContestDanceRound_AnimateShown(round);
        DancePanel_Animate(&round->panel);
        if (round->drawnScreens != 0) {
            ContestDanceRound_DrawFrame(round);
        }
    }
}

ContestDanceRoundWork *RoundOf(Process *process)
{
    return static_cast<ContestDanceRoundWork *>(Process_GetData(process));
}

// Builds the round and leaves the fade-in running for Main. It returns 1 on failure too; Main and
// Exit then recognise the missing work data and end at once.
s32 Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
    if (manager == nullptr || Heap_Create(HEAP_ID_APPLICATION, CONTEST_DANCE_HEAP, CONTEST_DANCE_HEAP_SIZE) == 0) {
        Contest_Log("the dance round cannot start");
        return 1;
    }
    auto *round = static_cast<ContestDanceRoundWork *>(
        Process_AllocData(process, sizeof(ContestDanceRoundWork), CONTEST_DANCE_HEAP));
    if (round == nullptr) {
        Contest_Log("no room for the dance round");
        // Exit does not destroy the heap when there is no work data, so it has to go here.
        Heap_Destroy(CONTEST_DANCE_HEAP);
        return 1;
    }
    std::memset(round, 0, sizeof *round);
    round->manager = manager;
    manager->roundWork = round;
    manager->roundKind = CONTEST_ROUND_DANCE;
    for (u32 i = 0; i < 4; i++) {
        // The starting order is 3, 2, 1, 0 for both the leaders and the places, so the first
        // leader also stands at the front.
        round->state.danceOrder[i] = static_cast<u8>(3 - i);
        round->state.positions[i] = static_cast<u8>(3 - i);
    }
    const ContestChannelInit init { kRows, CONTEST_DANCE_ROWS, manager->ownId, manager->linked, manager->hostId };
    ContestChannel_Init(&round->channel, &init);
    ContestLink_OpenRound(manager);
    for (u32 c = 0; c < 4; c++) {
        // An empty seat counts as species 0 and so as able to jump.
        const u32 species = manager->creatures[c] != nullptr
            ? Creature_GetValue(manager->creatures[c], CREATURE_VALUE_SPECIES, nullptr)
            : 0;
        round->canJump[c] = species == 50 || species == 51 ? 0 : 1;
    }
    AllFullColour(round);
    u32 row = 0;
    u32 level = 0;
    ContestDanceRound_GetMusicAndLevel(manager, &row, &level, &round->fixedLevel);
    round->state.level = static_cast<u8>(level);
    DancePanel_Init(&round->panel);
    DancePanel_Show(&round->panel, 0, 1);
    ContestDanceRound_PlaceDancers(round);
    round->render3d = ContestRound_Create3D(CONTEST_DANCE_HEAP);
    // The conditions are tested in order, so the screens are set up only with the archive and the
    // 3D state at hand. On 0 the round still plays in full, with its input, sequence and scores,
    // but draws nothing.
    round->drawnScreens = Archive_Exists(DANCE_BG_ARCHIVE) && round->render3d != nullptr
            && ContestDanceRound_SetUpScreens(round)
        ? 1
        : 0;
    if (round->drawnScreens != 0) {
        ContestDanceRound_CreateDancers(round);
        // Messages, sprites and particles may each be missing without stopping the round; only a
        // log line is left.
        if (!ContestDanceRound_SetUpMessages(round)) {
            Contest_Log("dance round: bank 206 or the windows missing; no messages are printed");
        }
        if (!ContestDanceRound_SetUpSprites(round)) {
            Contest_Log("dance round: archive 46's sprites missing; the stage is drawn without them");
        }
        if (!ContestDanceRound_SetUpParticles(round)) {
            Contest_Log("dance round: archive 61's particles missing; the moves show none");
        }
    } else {
        Contest_Log("dance round: archive 45's stage or the 3D state missing; it runs undrawn");
    }
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    WirelessIcon_Show();
    ScreenWipe_Start(1, 17, 37, 0, 6, 1, CONTEST_DANCE_HEAP);
    round->mainTask = SysTask_Create(MainTask, round, kMainTaskPriority);
    // MainTask does nothing until this is set, so it never animates a half-built round.
    round->displayOn = 1;
    Display_EnableBothScreens();
    Sound_StoreScene(0);
    Sound_SetSceneAndPlayBgm(kRoundScene, kRoundMusic, 1);
    Contest_SetTextPrinting(manager->linked);
    Sound_PlayEffect(kSoundOpen);
    // Installed after the work data is complete, since the callback reads it on the next blank.
    VBlank_SetCallback(VBlank, round);
    sRunning = round;
    return 1;
}

void StartClosingWipe()
{
    ScreenWipe_Start(2, 30, 30, 0, 6, 1, CONTEST_DANCE_HEAP);
}

// Only the machine that runs the sequence advances the steps; each machine handles the channel in
// the same frame. The result is 1 once the round has ended and the closing wipe is done, or when
// Init left no work data.
s32 Main(Process *process, u32 *state)
{
    ContestDanceRoundWork *round = RoundOf(process);
    if (round == nullptr) {
        return 1;
    }
    // Draws a number each frame and drops it, so the seeds drawn in step 4 also depend on how many
    // frames have gone by.
    Contest_Random();
    switch (*state) {
    case STATE_FADE_IN:
        if (ScreenWipe_IsDone()) {
            *state = STATE_RUN;
        }
        break;
    case STATE_RUN: {
        if (Contest_RunsSequence(round->manager)) {
            const s32 result = ContestDanceRound_RunStep(round);
            // 1 goes to the next step, 2 to the step named in jump, and 3 ends the round.
            // stepState is cleared each time because every step counts from subState 0, and jump
            // is read before that.
            if (result == 1) {
                round->step++;
                round->stepState = {};
            } else if (result == 2) {
                round->step = round->stepState.jump;
                round->stepState = {};
            } else if (result == 3 && round->ended == 1) {
                *state = STATE_FADE_OUT;
                round->stepState = {};
                StartClosingWipe();
                break;
            }
        }
        ContestChannel_Flush(&round->channel);
        ContestChannel_Receive(&round->channel, round);
        // The other machines have no sequence to tell them of the end. They leave once the end row
        // has arrived and nothing is pending on the channel, so their answer is not cut off by the
        // closing.
        if (round->ended == 1 && !ContestChannel_HasPending(&round->channel)
            && !Contest_RunsSequence(round->manager)) {
            *state = STATE_FADE_OUT;
            round->stepState = {};
            StartClosingWipe();
        }
        break;
    }
    default:
        if (round->ended == 1 && ScreenWipe_IsDone()) {
            return 1;
        }
        break;
    }
    round->mainState = static_cast<u8>(*state);
    return 0;
}

// Takes the round down from the outside in: callbacks, tasks, graphics, work data, and then the
// heap that held them. Without work data it only clears the manager's pointer.
s32 Exit(Process *process, u32 *)
{
    ContestDanceRoundWork *round = RoundOf(process);
    if (round == nullptr) {
        auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
        if (manager != nullptr) {
            manager->roundWork = nullptr;
        }
        return 1;
    }
    ContestManager *manager = round->manager;
    // First, so that no blank runs the callback on data about to be freed.
    VBlank_SetCallback(nullptr, nullptr);
    if (round->turnTask != nullptr) {
        // The turn task still has an unanswered request; it is dropped, not answered.
        SysTask_RemoveWithData(round->turnTask->task);
        round->turnTask = nullptr;
    }
    // Row tasks still running live on heap 23, which goes now.
    for (SysTask *&task : round->rowTasks) {
        if (task != nullptr) {
            SysTask_RemoveWithData(task);
            task = nullptr;
        }
    }
    if (round->mainTask != nullptr) {
        SysTask_Remove(round->mainTask);
    }
    ContestDanceRound_FreeMessages(round);
    ContestDanceRound_FreeScreens(round);
    ContestRound_Free3D(round->render3d);
    TouchScreen_StopSampling();
    if (sRunning == round) {
        // From here a move that arrives from the link is ignored instead of reaching freed work.
        sRunning = nullptr;
    }
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    // manager was read from the round earlier, as the round itself is freed on the next line.
    manager->roundWork = nullptr;
    Process_FreeData(process);
    HBlank_ClearCallback();
    Heap_Destroy(CONTEST_DANCE_HEAP);
    Contest_ResetTextPrinting();
    WirelessIcon_Destroy();
    return 1;
}

} // namespace

const ProcessTemplate ContestDanceRound = { Init, Main, Exit, 0 };

ContestDanceRoundWork *ContestDanceRound_GetRunning()
{
    return sRunning;
}

const ContestChannelRow *ContestDanceRound_GetRows()
{
    return kRows;
}

u32 DanceRound_Elapsed(const ContestDanceRoundWork *round)
{
    // The start may lie ahead of the clock, which counts as 0. The difference is taken in 64 bits
    // and capped, so a very long wait does not wrap back to a small number.
    const s64 e = round->clock - round->segmentStart;
    return e <= 0 ? 0 : e > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<u32>(e);
}

// Leaves a move for the turn task, which applies or sends it in ApplyRelays. Without a running
// turn the move is ignored. There is one slot per contestant, so a newer move takes the place of
// one still pending.
void DanceRound_Relay(ContestDanceRoundWork *round, const DanceMove *move)
{
    DanceTurnTask *t = round->turnTask;
    if (t == nullptr || move->contestant >= 4) {
        return;
    }
    t->relays[move->contestant].move = *move;
    t->relays[move->contestant].pending = 1;
}

// Receives moves from the link, this machine's own among them, since a linked player's move is
// applied only here. The data is copied into a local before its fields are read and checked
// against the sender's netId.
void ContestDanceRound_OnMove(u32 netId, u32 size, const void *data, void *)
{
    ContestDanceRoundWork *round = sRunning;
    if (round == nullptr || data == nullptr || size < sizeof(DanceMove)) {
        return;
    }
    DanceMove move;
    std::memcpy(&move, data, sizeof move);
    if (!DanceMove_IsAcceptable(round, &move, netId)) {
        round->movesDropped++;
        Contest_Log("dance round: a move from %u dropped", netId);
        return;
    }
    ContestDanceRound_ApplyMove(round, &move);
}

// One frame of the owner's current step. Returns 0 to stay, 1 for the next step, 2 to go to
// stepState.jump and 3 when the round is over. A step is entered again on each frame, so work
// meant for once is guarded by subState or counter.
s32 ContestDanceRound_RunStep(ContestDanceRoundWork *round)
{
    ContestManager *manager = round->manager;
    DanceStepState &s = round->stepState;
    DanceRoundState &state = round->state;
    DanceTurnData &turn = round->turn;
    switch (round->step) {
    case 0:
        if (manager->versionZeroCount != 0 && s.subState == 0) {
            // Holds back the first post until the 120th frame. The post then counts 10, 11, 12, so
            // this wait, which needs subState 0, is not entered again.
            if (++s.counter < 120) {
                return 0;
            }
            s.subState = 10;
        }
        return Post(round, DANCE_ROW_STATE, Everyone(manager), s.subState >= 10 ? 10 : 0);
    case 1:
        if (s.subState == 0) {
            SetMessage(round, manager->ownId, RankNumber(manager),
                manager->mode == 3 || manager->mode == 5 || manager->mode == 7 ? 2 : 1);
        }
        return PostOnce(round, DANCE_ROW_MESSAGE);
    case 2:
        return PostOnce(round, DANCE_ROW_STAGE);
    case 3: {
        if (s.subState == 0) {
            u32 row = 0;
            u32 level = 0;
            ContestDanceRound_GetMusicAndLevel(manager, &row, &level, &round->fixedLevel);
            round->music = DanceRound_GetMusicRow(row);
            DanceRound_ComputeTempo(&state, round->music, level);
            turn.beat = state.beat;
            turn.segment = state.segment;
            turn.tempo = state.tempo;
            // The music row is copied into the turn because SendTurn sends nothing else; the
            // others learn sequence, segments and thresholds from it.
            turn.music = *round->music;
        }
        // The state with its tempo must be answered by everyone before the music starts. The first
        // post's result is dropped, as subState 2 already says that it is done.
        if (s.subState < 2) {
            Post(round, DANCE_ROW_STATE, Everyone(manager), 0);
            return 0;
        }
        return Post(round, DANCE_ROW_MUSIC, Everyone(manager), 2);
    }
    case 4:
        if (s.subState == 0) {
            // Filled anew for each turn, since step 9 jumps back here. Only computer dancers get a
            // seed; players keep 0.
            turn.leader = state.danceOrder[state.turn & 3];
            std::memcpy(turn.positions, state.positions, 4);
            for (u32 c = 0; c < 4; c++) {
                turn.seeds[c] = c >= manager->playerCount ? Contest_Random() & 0xFFFF : 0;
            }
            s.subState = 1;
            return 0;
        }
        return 1;
    case 5:
        return PostOnce(round, DANCE_ROW_TURN_INTRO);
    case 6:
        return PostOnce(round, DANCE_ROW_TURN);
    case 7:
        return PostOnce(round, DANCE_ROW_TURN_END);
    case 8:
        // The fourth turn, number 3, is followed by no rotation.
        if (state.turn > 2) {
            return 1;
        }
        if (s.subState == 0) {
            // The second place is the one that moves to the front: from 3, 2, 1, 0 it is
            // contestant 2, who leads the next turn. The 0 is not shown, as the rotation row picks
            // its own text.
            SetMessage(round, state.positions[1], RankNumber(manager), 0);
        }
        return PostOnce(round, DANCE_ROW_ROTATE);
    case 9:
        // The post below takes several frames, and counter keeps the shift to the first of them.
        // 3, 2, 1, 0 becomes 2, 1, 0, 3, with memmove because the two ranges overlap.
        if (s.counter == 0) {
            const u8 front = state.positions[0];
            std::memmove(state.positions, state.positions + 1, 3);
            state.positions[3] = front;
            state.turn++;
            s.counter = 1;
        }
        if (Post(round, DANCE_ROW_STATE, Everyone(manager), 0) == 0) {
            return 0;
        }
        // Turns 0 to 3 are danced. After the first three, turn is 1 to 3 and the sequence returns
        // to step 4; after the last it is 4 and the music end follows.
        if (state.turn <= 3) {
            turn.turnIndex++;
            s.jump = 4;
            return 2;
        }
        return 1;
    case 10:
        return PostOnce(round, DANCE_ROW_MUSIC_END);
    case 11:
        if (s.subState == 0) {
            // Has to come first, because the message names order[0], the contestant now in front.
            ComputeStanding(round);
            SetMessage(round, manager->order[0], 0, manager->mode <= 2 ? 6 : 0);
        }
        return PostOnce(round, DANCE_ROW_MESSAGE);
    case 12: {
        const u32 all = Everyone(manager);
        // Leaves out this machine and those counted in versionZeroCount: four players with one
        // such leave 2 answers to wait for. The comparison keeps the subtraction from going below
        // 0, so a lone player waits for none.
        const u32 others = all > static_cast<u32>(manager->versionZeroCount) + 1 ? all - manager->versionZeroCount - 1 : 0;
        return Post(round, DANCE_ROW_END, others, 0) == 1 ? 3 : 0;
    }
    default:
        Debug_AssertFailed();
        return 3;
    }
}
