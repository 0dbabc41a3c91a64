// The results screen's application: Init, Main with the owner's 11-step
// sequence, the 11-row message table whose receive operations start the
// display tasks (message, layout, placings, bars, winner, fade), and Exit.
#include "game/contests/results_screen.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "fx/fx_trig.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

// Runs the results show as a sequence of posted rows. On the console for which RunsSequence holds,
// Main calls ContestResults_RunStep once a frame; a step posts a row to all players and moves on
// when they have answered. Main also flushes and receives the channel on every console, and
// ContestResults_Receive either answers a row at once or starts a task that answers when its
// animation ends. ContestResultsWork is the state they share: payload, results block, window edges
// and task list. Init fills it before the display callbacks are set, and Exit drops callbacks and
// tasks before the heap goes.
ContestResultsWork *sRunning;

constexpr u32 kTaskPriority = 30000;
constexpr u32 kLayoutTaskPriority = 1000;
constexpr u32 kBandTaskPriority = 41000;
constexpr u32 kSlideTaskPriority = 50000;
constexpr u32 kConfettiTaskPriority = 50010;
constexpr u32 kPieceTaskPriority = 50011;
constexpr u32 kFlashTaskPriority = 55000;
constexpr u32 kDrawTaskPriority = 80000;
constexpr u32 kVBlankTaskPriority = 10;
constexpr u32 kScene = 6;
constexpr u32 kStageMusic = 1135;
constexpr u32 kResultsMusic = 1181;
constexpr u32 kWinnerMusic = 1182;
constexpr u32 kSoundOpen = 1765;
constexpr u32 kSoundBadge = 1501;
constexpr u32 kSoundBarsStart = 1786;
constexpr u32 kSoundBarsGrow = 1787;
constexpr u32 kSoundBarsEnd = 1785;
constexpr u16 kFlashDelays[8] = { 20, 35, 8, 30, 21, 25, 30, 15 };
constexpr u32 kWhitePlanes = 63;
constexpr s32 kConfettiFloor = 53503;   // below pixel row 209
constexpr s32 kConfettiLeft = -4351;
// One full turn of a confetti piece's phase, counted in 1/256 degree: 92160 is a whole turn and
// 23040 a quarter.
constexpr s32 kPhaseTurn = 360 * 256;

enum MainState : u32 { STATE_FADE_IN, STATE_RUN, STATE_FADE_OUT };

// Common head of the tasks that answer a row. StartTask fills it through the member name base, so
// each record started that way needs it. The header is held as a copy because EndTask sends the
// answer many frames after the message came in. BandTask and the other helpers go without it,
// since they answer no row.
struct TaskBase {
    ContestResultsWork *work;
    ContestChannelHeader header;
    ContestChannel *channel;
    u16 frame;
};

struct MessageTask {
    TaskBase base;
    u8 kind;
    u8 subject;
    u8 number;
    // Frames the finished text is held before the box is cleared; not looked at when keepOpen is
    // 1. With 0 the box goes on the first frame that finds the printer idle.
    u8 keep;
    u8 keepOpen;
    u8 frameDrawn;
    u8 state;
    // 0xFF stands for no printer running.
    u8 printer;
    u16 count;
};

struct LayoutTask {
    TaskBase base;
    u8 state;
};

struct PlacingsTask {
    TaskBase base;
    // Slot by place, entry 0 being first place; PlacingsStep reads it from the last entry back.
    u8 places[CONTEST_SLOTS];
};

struct BarsTask {
    TaskBase base;
    u8 round;
    u8 state;
    u8 wait;
    // 1 when at least one bar of the round has a length above 0; the growing and ending sounds are
    // played only then.
    u8 anyTarget;
    s16 target[CONTEST_SLOTS];
    // Length drawn so far. It runs to one past the target, and that extra step is what marks a bar
    // as finished.
    s16 current[CONTEST_SLOTS];
};

struct WinnerTask {
    TaskBase base;
    u8 winner;
    u8 state;
    // Raised through BandTask's done pointer when the band is fully open; arrived is raised the
    // same way by the slide.
    u8 bandOpen;
    u8 arrived;
    u8 wait;
};

struct FadeOutTask {
    TaskBase base;
    u8 state;
    u8 wait;
};

struct BandTask {
    ContestResultsWork *work;
    // Points into the WinnerTask record that started this helper. That record has to outlive the
    // helper, which holds because WinnerStep does not go on to its next state before the flag is
    // set.
    u8 *done;
    s16 top;
    s16 bottom;
};

struct SlideTask {
    ContestResultsWork *work;
    u8 *done;
    u8 slot;
    s16 x;
};

struct ConfettiTask {
    ContestResultsWork *work;
    u8 wait;
};

struct PieceTask {
    ContestResultsWork *work;
    SpriteHandle *sprite;
    // Units differ: x, y and drift count 1/256 pixel, offset and amplitude count whole pixels, and
    // speed and phase count 1/256 degree.
    s32 x;
    s32 y;
    s32 offset;
    s32 amplitude;
    s32 drift;
    s32 speed;
    s32 phase;
};

// Every task of the screen is kept in the work so that Exit can end those
// still running before their heap goes.
SysTask *NewTask(ContestResultsWork *work, SysTaskFunc step, u32 size, u32 priority)
{
    // Takes the first free entry. The result is null when the list is full, and also when the
    // creation gives null, in which case the entry stays free. Callers have to go on without the
    // task in both cases.
    for (SysTask *&slot : work->tasks) {
        if (slot == nullptr) {
            slot = SysTask_CreateWithData(step, size, priority, CONTEST_RESULTS_HEAP);
            return slot;
        }
    }
    return nullptr;
}

// Clears the list entry as well as ending the task; an entry left behind would make Exit remove
// the same task a second time. The task's data goes with it, so a step must not touch its record
// after this call.
void RemoveTask(ContestResultsWork *work, SysTask *task)
{
    for (SysTask *&slot : work->tasks) {
        if (slot == task) {
            slot = nullptr;
        }
    }
    SysTask_RemoveWithData(task);
}

// Creates the task for a received row and fills its TaskBase. T needs a TaskBase member called
// base. The caller sets the fields of its own kind on the returned pointer, which is null when
// there was no room. The steps read state and frame counters that are never set here, so they
// count on the record starting out as zeros.
template <typename T>
T *StartTask(ContestResultsWork *work, ContestChannel *channel, const ContestChannelHeader *header, SysTaskFunc step,
    u32 priority = kTaskPriority)
{
    SysTask *task = NewTask(work, step, sizeof(T), priority);
    if (task == nullptr) {
        // No room for the task: answer at once so that the sequence goes on.
        Contest_Log("results: no room for the task of row %u", header->kind);
        ContestChannel_SendAck(channel, header, nullptr, 0);
        return nullptr;
    }
    auto *record = static_cast<T *>(SysTask_GetData(task));
    record->base.work = work;
    record->base.header = *header;
    record->base.channel = channel;
    return record;
}

// Answers the row, then ends the task. The answer has to go first because the header it needs lies
// in the record that RemoveTask frees. Callers must leave the step without using the record again.
void EndTask(SysTask *task, TaskBase *base)
{
    ContestChannel_SendAck(base->channel, &base->header, nullptr, 0);
    RemoveTask(base->work, task);
}

bool RunsSequence(const ContestResultsWork *work)
{
    return Contest_RunsSequence(work->manager);
}

void MessageStep(SysTask *task, void *data)
{
    auto *t = static_cast<MessageTask *>(data);
    ContestResultsWork *work = t->base.work;
    t->base.frame++;
    // Kind 0 neither prints nor clears anything; it is answered on the task's second frame.
    if (t->kind == 0) {
        if (t->base.frame >= 2) {
            EndTask(task, &t->base);
        }
        return;
    }
    switch (t->state) {
    case 0:
        // An undrawn screen takes 0xFF, which state 1 treats as text already printed, so the row
        // is still answered and the sequence does not hang.
        t->printer = work->drawn != 0 ? ContestResults_PrintMessage(work, t->kind, t->subject, t->number,
                                            t->frameDrawn != 1)
                                      : 0xFF;
        work->shown.messageKind = t->kind;
        work->shown.messageSubject = t->subject;
        work->shown.messageNumber = t->number;
        work->shown.messageOpen = 1;
        t->state = 1;
        break;
    case 1:
        // Printed: the box stays when asked, else it goes after the kept frames.
        if (t->printer != 0xFF && TextPrinter_IsActive(t->printer) != 0) {
            break;
        }
        // The box is left open for the next message to use; only the other branch clears it.
        // Either way the answer goes out one frame later, from the default case.
        if (t->keepOpen == 1) {
            t->state = 2;
        } else if (t->count >= t->keep) {
            if (work->drawn != 0) {
                ContestResults_ClearMessage(work);
            }
            work->shown.messageOpen = 0;
            t->state = 2;
        } else {
            t->count++;
        }
        break;
    default:
        EndTask(task, &t->base);
        break;
    }
}

// Swaps the stage for the results layout behind a closed wipe. The flashes are deleted first and
// their fade is waited for, then the wipe closes, the layout is changed while nothing can be seen,
// and the wipe opens again. The pointer to the flash task is cleared so that Exit does not delete
// it a second time.
void LayoutStep(SysTask *task, void *data)
{
    auto *t = static_cast<LayoutTask *>(data);
    ContestResultsWork *work = t->base.work;
    switch (t->state) {
    case 0:
        ContestFlashes_Delete(work->flashTask);
        work->flashTask = nullptr;
        t->state = 1;
        break;
    case 1:
        if (ContestFlashes_IsFadeDone()) {
            t->state = 2;
        }
        break;
    case 2:
        ScreenWipe_Start(0, 0, 0, 0, 6, 1, CONTEST_RESULTS_HEAP);
        Sound_StartBgmFade(0, 30, 1);
        t->state = 3;
        break;
    case 3:
        if (ScreenWipe_IsDone()) {
            t->state = 4;
        }
        break;
    case 4:
        if (work->drawn != 0) {
            ContestResults_ShowResultsLayout(work);
        }
        // Set on an undrawn screen as well. From here on VBlankTask and ContestResults_HBlankLine
        // change the priority of BG1.
        work->layoutShown = 1;
        work->shown.layoutShown = 1;
        t->state = 5;
        break;
    case 5:
        // The wipe opens only after the old music has faded out completely; the new music starts
        // when the wipe is over.
        if (Sound_GetFadeCounter() == 0) {
            ScreenWipe_Start(0, 1, 1, 0, 6, 1, CONTEST_RESULTS_HEAP);
            t->state = 6;
        }
        break;
    case 6:
        if (ScreenWipe_IsDone()) {
            Sound_PlayBgm(kResultsMusic);
            t->state = 7;
        }
        break;
    default:
        EndTask(task, &t->base);
        break;
    }
}

// Fourth place on frame 2, then every 33 frames; the answer 33 after the first's.
void PlacingsStep(SysTask *task, void *data)
{
    auto *t = static_cast<PlacingsTask *>(data);
    ContestResultsWork *work = t->base.work;
    t->base.frame++;
    constexpr u16 kFirst = 2;
    constexpr u16 kApart = 33;
    if (t->base.frame >= kFirst && (t->base.frame - kFirst) % kApart == 0) {
        // Frames 2, 35, 68 and 101 give k 0 to 3, which are places 3 down to 0. Frame 134 gives k
        // 4, past the last place, and sends the answer.
        const u32 k = (t->base.frame - kFirst) / kApart;
        if (k >= CONTEST_SLOTS) {
            EndTask(task, &t->base);
            return;
        }
        const u32 place = CONTEST_SLOTS - 1 - k;
        const u32 slot = t->places[place];
        if (work->drawn != 0) {
            ContestResults_ShowBadge(work, slot, place);
        }
        ContestResultsShown &shown = work->shown;
        shown.badgeSlots[k] = static_cast<u8>(slot);
        shown.badgeFrames[k] = t->base.frame;
        shown.badges = static_cast<u8>(k + 1);
        Sound_PlayEffect(kSoundBadge);
    }
}

// Grows the bars of one round together, one pixel a frame. The lead-in sound gets 46 frames first.
// Growth then takes as many frames as the longest bar has pixels, plus one frame in which nothing
// grows and the round is closed.
void BarsStep(SysTask *task, void *data)
{
    auto *t = static_cast<BarsTask *>(data);
    ContestResultsWork *work = t->base.work;
    switch (t->state) {
    case 0:
        Sound_PlayEffect(kSoundBarsStart);
        t->wait = 46;
        t->state = 1;
        break;
    case 1:
        // Counts the 46 down to 0 and falls through on the frame it gets there. The first test
        // keeps a wait of 0 from wrapping round to 255.
        if (t->wait != 0 && --t->wait != 0) {
            break;
        }
        if (t->anyTarget != 0) {
            Sound_PlayEffect(kSoundBarsGrow);
        }
        t->state = 2;
        break;
    case 2: {
        bool growing = false;
        for (u32 row = 0; row < CONTEST_SLOTS; row++) {
            const u32 slot = work->results.rowOrder[row];
            // With a target of 3 the bar is drawn at 1, 2 and 3, goes to 4 without being drawn,
            // and is skipped from then on. A target of 0 draws nothing, and a negative one is
            // skipped from the start.
            if (t->current[slot] > t->target[slot]) {
                continue;
            }
            t->current[slot]++;
            if (t->current[slot] <= t->target[slot]) {
                ContestResults_DrawBar(work, slot, t->round, t->current[slot], row);
                growing = true;
            }
        }
        if (!growing) {
            if (t->anyTarget != 0) {
                Sound_PlayEffect(kSoundBarsEnd);
            }
            Sound_StopEffect(kSoundBarsStart, 0);
            work->shown.roundsGrown = static_cast<u8>(work->shown.roundsGrown | 1u << t->round);
            t->state = 3;
        }
        break;
    }
    default:
        EndTask(task, &t->base);
        break;
    }
}

// Opens the winner's band from the middle line, 4 lines a frame each way: from 96 to 48 and 144 in
// 12 steps. Both edges are set outright at the end so that they stop exactly there. The values
// only go into the work; VBlank copies them to the window registers.
void BandStep(SysTask *task, void *data)
{
    auto *b = static_cast<BandTask *>(data);
    ContestResultsWork *work = b->work;
    b->top = static_cast<s16>(b->top - 4);
    b->bottom = static_cast<s16>(b->bottom + 4);
    if (b->top <= 48) {
        b->top = 48;
        b->bottom = 144;
    }
    work->window0[0] = 0;
    work->window0[1] = static_cast<u8>(b->top);
    work->window0[2] = 255;
    work->window0[3] = static_cast<u8>(b->bottom);
    work->window1[0] = 1;
    work->window1[1] = static_cast<u8>(b->top);
    work->window1[2] = 0;
    work->window1[3] = static_cast<u8>(b->bottom);
    work->shown.bandTop = static_cast<u8>(b->top);
    work->shown.bandBottom = static_cast<u8>(b->bottom);
    if (b->top == 48) {
        *b->done = 1;
        RemoveTask(work, task);
    }
}

// Moves the winner 8 pixels left a frame, from 296 to 128 in 21 steps. The flag is written before
// RemoveTask, because the pointer to it lies in the record being freed.
void SlideStep(SysTask *task, void *data)
{
    auto *s = static_cast<SlideTask *>(data);
    s->x = static_cast<s16>(s->x - 8);
    if (s->x <= 128) {
        s->x = 128;
    }
    if (s->work->drawn != 0) {
        ContestResults_MoveWinner(s->work, s->slot, s->x, true);
    }
    s->work->shown.winnerX = s->x;
    if (s->x == 128) {
        *s->done = 1;
        RemoveTask(s->work, task);
    }
}

void PieceStep(SysTask *task, void *data)
{
    auto *p = static_cast<PieceTask *>(data);
    ContestResultsWork *work = p->work;
    p->phase = (p->phase + p->speed) % kPhaseTurn;
    // Turns 1/256 degrees into the 16-bit angle of the sine call: 90 degrees is 23040, which gives
    // 16384. The product can reach about 6 billion, so it needs the 64-bit step.
    const auto angle = static_cast<u16>(static_cast<s64>(p->phase) * 65536 / kPhaseTurn);
    // The sine has 4096 for 1.0, so the offset comes out in whole pixels: an amplitude of 20 at a
    // sine of 2048 gives 10.
    p->offset = p->amplitude * FX_SinAngle(angle) / 4096;
    p->x -= p->drift;
    // Falls 2.5 pixels a frame. From the starting rows -16 to 31 a piece passes the floor after 90
    // down to 72 steps.
    p->y += 640;
    ContestResults_MoveSprite(p->sprite, p->x / 256 + p->offset, p->y / 256);
    if (work->confettiStop != 0 || p->y > kConfettiFloor || p->x + p->offset < kConfettiLeft) {
        ContestResults_DeleteSprite(p->sprite);
        if (work->confettiCount > 0) {
            work->confettiCount--;
        }
        RemoveTask(work, task);
    }
}

// Makes one piece at a random place near the top. It starts at column 20 to 275, drifts left by
// about 0.4 to 2.4 pixels a frame, and swings 16 to 39 pixels at 1 to almost 4 degrees a frame.
// With no free task entry nothing is made and nothing is counted.
void AddConfettiPiece(ContestResultsWork *work)
{
    SysTask *task = NewTask(work, PieceStep, sizeof(PieceTask), kPieceTaskPriority);
    if (task == nullptr) {
        return;
    }
    auto *p = static_cast<PieceTask *>(SysTask_GetData(task));
    p->work = work;
    p->x = static_cast<s32>(Contest_Random() % 256 + 20) * 256;
    p->y = (static_cast<s32>(Contest_Random() % 48) - 16) * 256;
    p->drift = static_cast<s32>(Contest_Random() % 512) + 96;
    p->speed = static_cast<s32>(Contest_Random() % 768) + 256;
    p->amplitude = static_cast<s32>(Contest_Random() % 24) + 16;
    // Drawn even when there will be no sprite, so an undrawn screen uses up as many random numbers
    // per piece as a drawn one.
    const u32 animation = Contest_Random() % 9;
    p->sprite = work->drawn != 0 ? ContestResults_NewConfettiSprite(work, animation) : nullptr;
    ContestResults_MoveSprite(p->sprite, p->x / 256, p->y / 256);
    work->confettiCount++;
    work->shown.confettiMade++;
    if (work->confettiCount > work->shown.confettiPeak) {
        work->shown.confettiPeak = work->confettiCount;
    }
}

// Adds one piece every fifth frame while fewer than CONTEST_CONFETTI_MAX are alive. It ends itself
// once confettiStop is set; the pieces see the same flag and end on their own.
void ConfettiStep(SysTask *task, void *data)
{
    auto *c = static_cast<ConfettiTask *>(data);
    ContestResultsWork *work = c->work;
    if (work->confettiStop != 0) {
        RemoveTask(work, task);
        return;
    }
    if (++c->wait >= 5) {
        c->wait = 0;
        if (work->confettiCount < CONTEST_CONFETTI_MAX) {
            AddConfettiPiece(work);
        }
    }
}

void StartConfetti(ContestResultsWork *work)
{
    // Eight pieces at once, so that the air is not empty until the timed ones arrive.
    for (u32 i = 0; i < 8; i++) {
        AddConfettiPiece(work);
    }
    SysTask *task = NewTask(work, ConfettiStep, sizeof(ConfettiTask), kConfettiTaskPriority);
    if (task != nullptr) {
        static_cast<ConfettiTask *>(SysTask_GetData(task))->work = work;
    }
}

void StartBand(ContestResultsWork *work, u8 *done)
{
    SysTask *task = NewTask(work, BandStep, sizeof(BandTask), kBandTaskPriority);
    // Without a task the flag is raised at once; otherwise WinnerStep would wait for the band
    // forever. StartSlide does the same.
    if (task == nullptr) {
        *done = 1;
        return;
    }
    auto *b = static_cast<BandTask *>(SysTask_GetData(task));
    b->work = work;
    b->done = done;
    b->top = 96;
    b->bottom = 96;
}

void StartSlide(ContestResultsWork *work, u32 slot, u8 *done)
{
    SysTask *task = NewTask(work, SlideStep, sizeof(SlideTask), kSlideTaskPriority);
    if (task == nullptr) {
        *done = 1;
        return;
    }
    auto *s = static_cast<SlideTask *>(SysTask_GetData(task));
    s->work = work;
    s->done = done;
    s->slot = static_cast<u8>(slot);
    s->x = 296;
    if (work->drawn != 0) {
        ContestResults_MoveWinner(work, slot, s->x, true);
    }
}

// Plays the winner's entrance in order: confetti, band and music, then the slide once the band is
// open, then the cry once the winner has arrived. The answer follows 60 frames after the cry has
// ended, and the sequence waits for it.
void WinnerStep(SysTask *task, void *data)
{
    auto *t = static_cast<WinnerTask *>(data);
    ContestResultsWork *work = t->base.work;
    switch (t->state) {
    case 0:
        StartConfetti(work);
        StartBand(work, &t->bandOpen);
        Sound_PlayBgm(kWinnerMusic);
        Sound_PlayEffect(kSoundOpen);
        t->state = 1;
        break;
    case 1:
        if (t->bandOpen != 0) {
            StartSlide(work, t->winner, &t->arrived);
            t->state = 2;
        }
        break;
    case 2:
        if (t->arrived != 0) {
            work->shown.winnerArrived = 1;
            const CreatureRecord *creature = work->manager->creatures[t->winner];
            // An empty slot gives species and form 0 instead of reading a missing record.
            const u32 species = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) : 0;
            const u32 form = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr) : 0;
            Sound_PlayCryForAnimation(work->manager->recordings[t->winner], 0, species, form, 0, 127, 0,
                CONTEST_RESULTS_HEAP);
            work->shown.cried = 1;
            t->state = 3;
        }
        break;
    case 3:
        if (!Sound_IsCreatureCryPlaying()) {
            t->state = 4;
        }
        break;
    default:
        if (++t->wait >= 60) {
            EndTask(task, &t->base);
        }
        break;
    }
}

// Fades both screens to white and the music to silence over 90 frames, and waits until both are
// done. The answer comes after 60 more frames, which gives the confetti time to end itself behind
// the white.
void FadeOutStep(SysTask *task, void *data)
{
    auto *t = static_cast<FadeOutTask *>(data);
    ContestResultsWork *work = t->base.work;
    switch (t->state) {
    case 0:
        BlendFade_Start(90, 16, 0, kWhitePlanes, BLEND_FADE_BOTH);
        Sound_StartBgmFade(0, 90, 1);
        t->state = 1;
        break;
    case 1:
        if (BlendFade_IsDone(BLEND_FADE_BOTH) && Sound_GetFadeCounter() == 0) {
            work->confettiStop = 1;
            // Master brightness 16 is full white and is separate from the blend registers, so the
            // screens stay white when Exit stops the fade and clears those registers.
            ScreenWipe_SetMainMasterBrightness(16);
            ScreenWipe_SetSubMasterBrightness(16);
            work->shown.white = 1;
            t->state = 2;
        }
        break;
    default:
        if (++t->wait >= 60) {
            EndTask(task, &t->base);
        }
        break;
    }
}

void SendNothing(ContestChannel *channel, void *, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, nullptr, 0);
}

// Sends the payload as it stands when the channel takes the row, so RunStep has to fill it before
// it calls Post.
void SendPayload(ContestChannel *channel, void *work, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, static_cast<ContestResultsWork *>(work)->payload,
        CONTEST_RESULTS_PAYLOAD);
}

// Packs the results into a byte form of fixed size, which TakeBlock checks and unpacks on the
// other side.
void SendBlock(ContestChannel *channel, void *work, u32 kind, const void *)
{
    u8 bytes[CONTEST_RESULTS_BLOCK];
    ContestResults_PackBlock(&static_cast<ContestResultsWork *>(work)->results, bytes);
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, bytes, sizeof bytes);
}

void AckNothing(ContestChannel *, void *, const ContestChannelHeader *, const void *const[CONTEST_CHANNEL_SENDERS], u32)
{
}

// Indexed by row number, so the order must match the RESULTS_ROW values. The send function of a
// row also has to fit what ContestResults_Receive reads from it: a block, a payload or nothing.
constexpr ContestChannelRow kRows[CONTEST_RESULTS_ROWS] = {
    { SendNothing, ContestResults_Receive, AckNothing },
    { SendBlock, ContestResults_Receive, nullptr },
    { SendNothing, ContestResults_Receive, nullptr },
    { SendNothing, ContestResults_Receive, nullptr },
    { SendNothing, ContestResults_Receive, nullptr },
    { SendPayload, ContestResults_Receive, nullptr },
    { SendBlock, ContestResults_Receive, nullptr },
    { SendPayload, ContestResults_Receive, nullptr },
    { SendPayload, ContestResults_Receive, nullptr },
    { SendPayload, ContestResults_Receive, nullptr },
    { SendNothing, ContestResults_Receive, nullptr },
};

// The size in the header counts the header itself. A smaller value gives 0 instead of wrapping to
// a huge unsigned number.
u32 DataSize(const ContestChannelHeader *header)
{
    return header->size > CONTEST_CHANNEL_HEADER ? header->size - CONTEST_CHANNEL_HEADER : 0;
}

// A short message reads zeros.
void ReadPayload(const ContestChannelHeader *header, const void *data, u8 out[CONTEST_RESULTS_PAYLOAD])
{
    std::memset(out, 0, CONTEST_RESULTS_PAYLOAD);
    const u32 size = DataSize(header);
    if (data != nullptr) {
        std::memcpy(out, data, size < CONTEST_RESULTS_PAYLOAD ? size : CONTEST_RESULTS_PAYLOAD);
    }
}

// The received block replaces the process's only when it holds.
bool TakeBlock(ContestResultsWork *work, const ContestChannelHeader *header, const void *data)
{
    // Unpacked into a local first, so a refused block leaves the earlier results as they were.
    // Only a linked contest raises the link error.
    ContestResultsBlock block;
    if (!ContestResults_UnpackBlock(data, DataSize(header), &block)) {
        Contest_Log("results: a results block with a bad place list, row order or placing is refused");
        if (work->manager->linked != 0) {
            Comm_RaiseCommandError();
        }
        return false;
    }
    work->results = block;
    return true;
}

// Posts until taken, then waits for everyone's answer (1 when answered).
s32 Post(ContestResultsWork *work, u32 row, u32 expected)
{
    // Meant to be called every frame. Once posted, subState stays 1 even after everyone has
    // answered, so a second post within the same step first has to set it back to 0.
    ContestResultsStepState &s = work->stepState;
    if (s.subState == 0) {
        if (ContestChannel_Send(&work->channel, work, row, nullptr) == 1) {
            s.subState = 1;
        }
        return 0;
    }
    return ContestChannel_AllAcked(&work->channel, expected, work->manager->ownId, work->manager->hostId) ? 1 : 0;
}

// Post, then count the frames: 1 when both are done.
s32 PostThenWait(ContestResultsWork *work, u32 row, u32 expected, s32 frames)
{
    ContestResultsStepState &s = work->stepState;
    if (s.subState < 2) {
        if (Post(work, row, expected) == 1) {
            s.subState = 2;
            s.counter = 0;
        } else {
            return 0;
        }
    }
    // The first count falls on the call that saw the last answer. Frames of 0 therefore finish in
    // that same call, and 60 finishes 60 calls later.
    return s.counter++ >= frames ? 1 : 0;
}

// Two posts in one step: the message, then the row (with its wait).
s32 MessageThenRow(ContestResultsWork *work, u32 expected, u32 row, s32 frames)
{
    // Both rows are sent from the same payload, so the caller fills in the message fields and the
    // row's own fields together, before the first call. Setting subState to 0 between the two is
    // what lets the second one be posted.
    ContestResultsStepState &s = work->stepState;
    if (s.phase == 0) {
        if (Post(work, RESULTS_ROW_MESSAGE, expected) == 1) {
            s.phase = 1;
            s.subState = 0;
        }
        return 0;
    }
    return PostThenWait(work, row, expected, frames);
}

// Sets only the fields common to all messages; subject and number keep their earlier values unless
// the step sets them. A box that stays open is also sent as one whose frame is already drawn.
void SetMessage(u8 *p, u32 kind, u32 keepOpen)
{
    p[RESULTS_MESSAGE_KIND] = static_cast<u8>(kind);
    p[RESULTS_KEEP_FRAMES] = 0;
    p[RESULTS_KEEP_OPEN] = static_cast<u8>(keepOpen);
    p[RESULTS_FRAME_DRAWN] = static_cast<u8>(keepOpen);
}

void HBlank(void *data)
{
    ContestResults_HBlankLine(static_cast<ContestResultsWork *>(data), GX_GetVCount());
}

// The window edges are copied here, during the blank, so that a band moved by BandStep changes
// between two pictures and not halfway down one.
void VBlank(void *data)
{
    auto *work = static_cast<ContestResultsWork *>(data);
    DisplayRegisters.main.win0h = static_cast<u16>(work->window0[0] << 8 | work->window0[2]);
    DisplayRegisters.main.win0v = static_cast<u16>(work->window0[1] << 8 | work->window0[3]);
    DisplayRegisters.main.win1h = static_cast<u16>(work->window1[0] << 8 | work->window1[2]);
    DisplayRegisters.main.win1v = static_cast<u16>(work->window1[1] << 8 | work->window1[3]);
    if (work->drawn != 0) {
        ContestResults_VBlankUploads(work);
    }
}

// Puts BG1 back to priority 2 for the top of the next picture, after ContestResults_HBlankLine has
// brought it forward lower down.
void VBlankTask(SysTask *, void *data)
{
    if (static_cast<ContestResultsWork *>(data)->layoutShown == 1) {
        Bg_SetPriority(1, 2);
    }
}

void DrawTask(SysTask *, void *data)
{
    auto *work = static_cast<ContestResultsWork *>(data);
    if (work->drawn != 0 && work->drawEnabled == 1) {
        ContestResults_DrawFrame(work);
    }
}

ContestResultsWork *WorkOf(Process *process)
{
    return static_cast<ContestResultsWork *>(Process_GetData(process));
}

// Without the screen the placings still come: computed at once.
void PlaceWithoutScreen(ContestManager *manager)
{
    // The block itself is dropped. The call is made for the placings it leaves in the manager's
    // scores.
    ContestResultsBlock block {};
    ContestResults_ComputeResults(manager, &block);
}

// Sets up heap, work, channel and graphics. It returns 1 on failure as well, so what tells Main
// and Exit that the start failed is the missing work. If the work cannot be allocated the heap is
// destroyed here, as Exit then leaves before the point where it would do so.
s32 Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
    if (manager == nullptr) {
        return 1;
    }
    if (Heap_Create(HEAP_ID_APPLICATION, CONTEST_RESULTS_HEAP, CONTEST_RESULTS_HEAP_SIZE) == 0) {
        Contest_Log("the results screen cannot start");
        return 1;
    }
    auto *work = static_cast<ContestResultsWork *>(
        Process_AllocData(process, sizeof(ContestResultsWork), CONTEST_RESULTS_HEAP));
    if (work == nullptr) {
        Contest_Log("no room for the results screen");
        Heap_Destroy(CONTEST_RESULTS_HEAP);
        return 1;
    }
    std::memset(work, 0, sizeof *work);
    work->manager = manager;
    manager->roundWork = work;
    manager->roundKind = CONTEST_ROUND_RESULTS;
    // A valid order to begin with, rows 3, 2, 1, 0 and places 0 to 3, so that the lists can be
    // used as slot numbers before any block has arrived.
    for (u32 i = 0; i < CONTEST_SLOTS; i++) {
        work->results.rowOrder[i] = static_cast<u8>(CONTEST_SLOTS - 1 - i);
        work->results.places[i] = static_cast<u8>(i);
    }
    const ContestChannelInit init { kRows, CONTEST_RESULTS_ROWS, manager->ownId, manager->linked, manager->hostId };
    ContestChannel_Init(&work->channel, &init);
    ContestLink_OpenRound(manager);
    work->render3d = ContestRound_Create3D(CONTEST_RESULTS_HEAP);
    const bool archives = Archive_Exists(CONTEST_RESULTS_BG_ARCHIVE) && Archive_Exists(CONTEST_RESULTS_OBJ_ARCHIVE)
        && Archive_Exists(CONTEST_ICON_ARCHIVE);
    // Graphics that cannot be set up do not stop the screen: it goes on undrawn and still answers
    // each row, so linked players are not held up. In that case FreeScreens runs here and again in
    // Exit, and has to bear both calls.
    work->drawn = archives && work->render3d != nullptr && ContestResults_SetUpStage(work) ? 1 : 0;
    if (work->drawn == 0) {
        Contest_Log("results: archive 45, 46 or 19 or the 3D state missing; the screen runs undrawn");
        ContestResults_FreeScreens(work);
    } else {
        Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3, 1);
        Display_ShowSubLayers(DISPLAY_LAYER_BG0, 1);
    }
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    WirelessIcon_Show();
    ScreenWipe_Start(1, 33, 33, 0, 6, 1, CONTEST_RESULTS_HEAP);
    work->drawTask = SysTask_Create(DrawTask, work, kDrawTaskPriority);
    work->vblankTask = SysTask_CreateOnVBlankList(VBlankTask, work, kVBlankTaskPriority);
    work->drawEnabled = 1;
    Display_EnableBothScreens();
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    Sound_SetSceneAndPlayBgm(kScene, kStageMusic, 1);
    Contest_SetTextPrinting(manager->linked);
    // Set only now because the callback reads the work's windows and draws from its graphics; both
    // have to be in place before the first blank that uses them.
    VBlank_SetCallback(VBlank, work);
    Sound_PlayEffect(kSoundOpen);
    sRunning = work;
    return 1;
}

// Waits for the opening wipe, then runs the sequence and the channel until the end row, then
// finishes. It returns 1 when the process is over, which is also the answer when Init left no
// work.
s32 Main(Process *process, u32 *state)
{
    ContestResultsWork *work = WorkOf(process);
    if (work == nullptr) {
        return 1;
    }
    // The value is dropped; the call moves the random sequence on by one each frame, in every
    // state.
    Contest_Random();
    switch (*state) {
    case STATE_FADE_IN:
        if (ScreenWipe_IsDone()) {
            HBlank_SetCallback(HBlank, work);
            work->flashTask = ContestFlashes_Start(CONTEST_RESULTS_HEAP, work, kFlashDelays, 8,
                CONTEST_FLASH_ENDLESS, kFlashTaskPriority);
            *state = STATE_RUN;
        }
        break;
    case STATE_RUN:
        if (RunsSequence(work)) {
            const s32 result = ContestResults_RunStep(work);
            // 1 goes to the next step, 2 to the step named in jump, 3 ends the screen. The step
            // state is cleared each time, since every step counts on starting with phase, subState
            // and counter at 0. The jump has to be read before that.
            if (result == 1) {
                work->step++;
                work->stepState = {};
            } else if (result == 2) {
                work->step = work->stepState.jump;
                work->stepState = {};
            } else if (result == 3) {
                work->stepState = {};
                *state = STATE_FADE_OUT;
            }
        }
        // Runs on all consoles, whether or not they run the sequence; this is where rows and
        // answers travel and where the display tasks get started.
        ContestChannel_Flush(&work->channel);
        ContestChannel_Receive(&work->channel, work);
        if (work->ended == 1) {
            *state = STATE_FADE_OUT;
        }
        break;
    default:
        // Row 10 turned both screens white: no closing wipe.
        if (ScreenWipe_IsDone()) {
            work->mainState = static_cast<u8>(*state);
            return 1;
        }
        break;
    }
    work->mainState = static_cast<u8>(*state);
    return 0;
}

void FillPalettesWhite()
{
    for (u16 *colours : { PaletteRam_GetMainBg(), PaletteRam_GetSubBg(), PaletteRam_GetMainObj(),
             PaletteRam_GetSubObj() }) {
        if (colours != nullptr) {
            for (u32 i = 0; i < 256; i++) {
                colours[i] = 0x7FFF;
            }
        }
    }
}

// Takes the screen down from the outside in: first the callbacks, which use the work at any
// moment, then graphics and tasks, then the work, and last the heap that held them. The manager
// pointer is copied out at the start because the work is gone before the end.
s32 Exit(Process *process, u32 *)
{
    ContestResultsWork *work = WorkOf(process);
    if (work == nullptr) {
        // The screen never started, so the placings are worked out here; the code after the
        // contest finds them in the manager either way.
        auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
        if (manager != nullptr) {
            PlaceWithoutScreen(manager);
            manager->roundWork = nullptr;
        }
        return 1;
    }
    ContestManager *manager = work->manager;
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    ContestFlashes_Delete(work->flashTask);
    work->confettiStop = 1;
    ContestResults_FreeScreens(work);
    if (work->drawTask != nullptr) {
        SysTask_Remove(work->drawTask);
    }
    if (work->vblankTask != nullptr) {
        SysTask_Remove(work->vblankTask);
    }
    ContestRound_Free3D(work->render3d);
    TouchScreen_StopSampling();
    if (sRunning == work) {
        sRunning = nullptr;
    }
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    BlendFade_Stop(BLEND_FADE_BOTH);
    DisplayRegisters.main.blend = {};
    DisplayRegisters.sub.blend = {};
    GX_SetVisibleWindows(0);
    manager->roundWork = nullptr;
    // Tasks cut off in the middle are removed without an answer. Their records come from this
    // screen's heap, so they must be gone before it is destroyed.
    for (SysTask *task : work->tasks) {
        if (task != nullptr) {
            SysTask_RemoveWithData(task);
        }
    }
    Process_FreeData(process);
    Heap_Destroy(CONTEST_RESULTS_HEAP);
    Contest_ResetTextPrinting();
    FillPalettesWhite();
    WirelessIcon_Destroy();
    return 1;
}

} // namespace

const ProcessTemplate ContestResults = { Init, Main, Exit, 0 };

const ContestChannelRow *ContestResults_GetRows()
{
    return kRows;
}

ContestResultsWork *ContestResults_GetRunning()
{
    return sRunning;
}

void ContestResults_HBlankLine(const ContestResultsWork *work, u32 line)
{
    if (work == nullptr || work->layoutShown != 1) {
        return;
    }
    if (line >= 144 && line <= 152) {
        Bg_SetPriority(1, 0);
    } else if (line <= 143) {
        Bg_SetPriority(1, 2);
    }
}

// Lays out one slot's bar of one round at length n as a chain of 16-pixel segments. It starts
// where the bars of the earlier rounds end, so the three rounds join into one bar of at most 192
// pixels. Slots, rounds or rows out of range are ignored. The lengths are recorded even when
// nothing is drawn.
void ContestResults_DrawBar(ContestResultsWork *work, u32 slot, u32 round, s32 n, u32 row)
{
    if (slot >= CONTEST_SLOTS || round >= CONTEST_RESULT_ROUNDS || row >= CONTEST_SLOTS) {
        return;
    }
    const auto clampLength = [](s32 v) { return v < 0 ? 0 : v > CONTEST_BAR_TOTAL ? CONTEST_BAR_TOTAL : v; };
    const ContestResultsBlock &r = work->results;
    s32 start = 0;
    if (round >= CONTEST_ROUND_DANCE) {
        start += clampLength(r.bars[CONTEST_ROUND_VISUAL][slot]);
    }
    if (round >= CONTEST_ROUND_ACTING) {
        start += clampLength(r.bars[CONTEST_ROUND_DANCE][slot]);
    }
    // A damaged block cannot push a bar past the 192 pixels' end.
    start = clampLength(start);
    const s32 length = n < 0 ? 0 : n > CONTEST_BAR_TOTAL - start ? CONTEST_BAR_TOTAL - start : n;
    // Rounded up, so that a part segment counts as one: 40 pixels give 55 / 16 = 3 segments, and 0
    // gives none.
    u32 segments = static_cast<u32>((length + 15) / 16);
    segments = segments > CONTEST_BAR_SEGMENTS ? CONTEST_BAR_SEGMENTS : segments;
    // Each round owns 16 frames, one per filled width from 1 to 16: frames 1 to 16, 17 to 32 and
    // 33 to 48.
    const u32 base = 1 + 16 * round;
    ContestResultsBar &bar = work->bars[round][slot];
    bar.segments = static_cast<u8>(segments);
    bar.y = static_cast<s16>(32 + 32 * row);
    for (u32 k = 0; k < segments; k++) {
        // Pixels still to be covered from this segment on. A dance bar of 40 after a visual bar of
        // 50 has 40, 24 and 8 left, which gives frames 32, 32 and 24 at x 98, 114 and 130.
        const s32 left = length - static_cast<s32>(16 * k);
        bar.frames[k] = static_cast<u8>(left >= 16 ? base + 15 : base + static_cast<u32>(left) - 1);
        bar.x[k] = static_cast<s16>(48 + start + 16 * static_cast<s32>(k));
    }
    work->shown.grown[round][slot] = static_cast<s16>(length);
    if (work->drawn != 0) {
        ContestResults_PlaceBarSprites(work, slot, round);
    }
}

// Acts on a row on the receiving side. Rows with something to show start a task, which answers
// when it is done; the others are answered here. Each path must answer exactly once, as the
// sender's step waits for every player. Values from the payload are brought into range before they
// are used as indices.
void ContestResults_Receive(ContestChannel *channel, void *context, const ContestChannelHeader *header,
    const void *data)
{
    auto *work = static_cast<ContestResultsWork *>(context);
    u8 p[CONTEST_RESULTS_PAYLOAD];
    ReadPayload(header, data, p);
    switch (header->kind) {
    case RESULTS_ROW_BLOCK:
        if (TakeBlock(work, header, data)) {
            // Gives this console's manager the sender's scores and placings, so that all consoles
            // end with the same ranking. The layout row brings the block again but leaves the
            // manager alone.
            std::memcpy(work->manager->scores, work->results.scores, sizeof work->manager->scores);
        }
        // Answered even when the block was refused, so that the sequence does not stall.
        ContestChannel_SendAck(channel, header, nullptr, 0);
        break;
    case RESULTS_ROW_END:
        work->ended = 1;
        ContestChannel_SendAck(channel, header, nullptr, 0);
        break;
    case RESULTS_ROW_MESSAGE:
        if (MessageTask *t = StartTask<MessageTask>(work, channel, header, MessageStep)) {
            // Unknown kinds become 0, which shows nothing and is still answered. The mask on the
            // next line keeps the subject within slots 0 to 3.
            t->kind = p[RESULTS_MESSAGE_KIND] <= 6 ? p[RESULTS_MESSAGE_KIND] : 0;
            t->subject = p[RESULTS_SUBJECT] & 3;
            t->number = p[RESULTS_NUMBER];
            t->keep = p[RESULTS_KEEP_FRAMES];
            t->keepOpen = p[RESULTS_KEEP_OPEN];
            t->frameDrawn = p[RESULTS_FRAME_DRAWN];
        }
        break;
    case RESULTS_ROW_LAYOUT:
        TakeBlock(work, header, data);
        StartTask<LayoutTask>(work, channel, header, LayoutStep, kLayoutTaskPriority);
        break;
    case RESULTS_ROW_PLACINGS:
        if (PlacingsTask *t = StartTask<PlacingsTask>(work, channel, header, PlacingsStep)) {
            for (u32 place = 0; place < CONTEST_SLOTS; place++) {
                t->places[place] = p[RESULTS_PLACES + place] & 3;
            }
        }
        break;
    case RESULTS_ROW_WINNER:
        if (WinnerTask *t = StartTask<WinnerTask>(work, channel, header, WinnerStep)) {
            t->winner = p[RESULTS_WINNER] & 3;
        }
        break;
    case RESULTS_ROW_BARS:
        if (BarsTask *t = StartTask<BarsTask>(work, channel, header, BarsStep)) {
            t->round = p[RESULTS_BAR_ROUND] < CONTEST_RESULT_ROUNDS ? p[RESULTS_BAR_ROUND] : 0;
            for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
                // The lengths come from the block received earlier; the row itself carries only
                // the round. The cap keeps the growing time to 192 frames, and negative lengths
                // pass through, since BarsStep skips them.
                const s16 target = work->results.bars[t->round][slot];
                t->target[slot] = target > CONTEST_BAR_TOTAL ? static_cast<s16>(CONTEST_BAR_TOTAL) : target;
                t->anyTarget = static_cast<u8>(t->anyTarget | (target > 0 ? 1 : 0));
            }
        }
        break;
    case RESULTS_ROW_FADE_OUT:
        StartTask<FadeOutTask>(work, channel, header, FadeOutStep);
        break;
    default:
        // Row 0, and the curtain rows the sequence never sends: answered at once.
        ContestChannel_SendAck(channel, header, nullptr, 0);
        break;
    }
}

// Runs one frame of the current step and returns 0 to stay, 1 to go on or 3 to end. Fields of the
// payload outlive a step: step 0 stores the winner and the places that steps 7 and 8 send. Most
// steps fill their fields only while nothing has been posted yet.
s32 ContestResults_RunStep(ContestResultsWork *work)
{
    ContestManager *manager = work->manager;
    u8 *p = work->payload;
    ContestResultsStepState &s = work->stepState;
    // A player count of 0 is taken as one player, so the wait for answers still has somebody to
    // wait for.
    const u32 all = manager->playerCount != 0 ? manager->playerCount : 1;
    const u8 firstRow = work->results.rowOrder[0];
    const u32 mode = manager->mode;
    switch (work->step) {
    case 0:
        // Computed on the first call only; the step is called again each frame until the block is
        // answered. The winner is the slot with placing 0, which ComputeResults has just set.
        if (s.phase == 0) {
            ContestResults_ComputeResults(manager, &work->results);
            for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
                if (manager->scores[slot].placing == 0) {
                    p[RESULTS_WINNER] = static_cast<u8>(slot);
                    break;
                }
            }
            for (u32 place = 0; place < CONTEST_SLOTS; place++) {
                p[RESULTS_PLACES + place] = work->results.places[place];
            }
            s.phase = 1;
            s.counter = 0;
        }
        if (s.phase == 1) {
            // Partners of the first version need the time before the block.
            if (manager->versionZeroCount != 0 && s.counter++ < 120) {
                return 0;
            }
            s.phase = 2;
        }
        return Post(work, RESULTS_ROW_BLOCK, all);
    case 1:
        if (s.subState == 0) {
            p[RESULTS_SUBJECT] = firstRow;
            SetMessage(p, 1, 0);
        }
        return Post(work, RESULTS_ROW_MESSAGE, all);
    case 2:
        return Post(work, RESULTS_ROW_LAYOUT, all);
    case 3:
        if (s.subState == 0) {
            SetMessage(p, 6, 1);
        }
        return PostThenWait(work, RESULTS_ROW_MESSAGE, all, 60);
    case 4:
        // Modes 0 to 4 are those with a visual weight in kRoundWeights. These mode tests repeat
        // that table's non-zero entries and have to change along with it.
        if (mode >= 5) {
            return 1;
        }
        if (s.phase == 0 && s.subState == 0) {
            SetMessage(p, 2, 1);
            p[RESULTS_BAR_ROUND] = CONTEST_ROUND_VISUAL;
        }
        return MessageThenRow(work, all, RESULTS_ROW_BARS, 60);
    case 5:
    case 6: {
        const bool dance = work->step == 5;
        // Dance counts in modes 1, 2, 5 and 6, acting in 0, 2, 7 and 8. A round not held returns 1
        // at once, so neither its message nor its bars are sent.
        const bool held = dance ? mode == 1 || mode == 2 || mode == 5 || mode == 6
                                : mode == 0 || mode == 2 || mode == 7 || mode == 8;
        if (!held) {
            return 1;
        }
        if (s.phase == 0 && s.subState == 0) {
            SetMessage(p, dance ? 3 : 4, 1);
            p[RESULTS_SUBJECT] = firstRow;
            // Numbers run against the slots: slot 0 gives 4 and slot 3 gives 1.
            p[RESULTS_NUMBER] = static_cast<u8>(CONTEST_SLOTS - firstRow);
            p[RESULTS_BAR_ROUND] = dance ? CONTEST_ROUND_DANCE : CONTEST_ROUND_ACTING;
        }
        return MessageThenRow(work, all, RESULTS_ROW_BARS, dance ? 90 : 15);
    }
    case 7:
        return Post(work, RESULTS_ROW_PLACINGS, all);
    case 8:
        if (s.phase == 0 && s.subState == 0) {
            SetMessage(p, 5, 1);
            // The winner was stored in the payload by step 0; the same field then goes out with
            // the winner row.
            p[RESULTS_SUBJECT] = p[RESULTS_WINNER];
            p[RESULTS_NUMBER] = static_cast<u8>(CONTEST_SLOTS - p[RESULTS_WINNER]);
        }
        return MessageThenRow(work, all, RESULTS_ROW_WINNER, 0);
    case 9:
        if (s.subState == 0) {
            SetMessage(p, 0, 0);
            p[RESULTS_SUBJECT] = firstRow;
        }
        return Post(work, RESULTS_ROW_MESSAGE, all);
    case 10:
        // The fade has to be answered by everyone before the end row is posted, because that row
        // makes each console leave the running state.
        if (s.phase == 0) {
            if (Post(work, RESULTS_ROW_FADE_OUT, all) == 1) {
                s.phase = 1;
                s.subState = 0;
            }
            return 0;
        }
        return Post(work, RESULTS_ROW_END, all) == 1 ? 3 : 0;
    default:
        Debug_AssertFailed();
        return 3;
    }
}
