// The visual round's application: Init, Main with the owner's 11-step
// sequence, the 17-row message table whose receive operations start the
// display tasks, and Exit.
#include "game/contests/visual_round.h"

#include "fx/fx_trig.h"
#include "game/contests/contest_round.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

// Runs the visual round on every participant while one of them directs it. The director's
// ContestVisualRound_RunStep fills the payload and posts a row over the channel;
// ContestVisualRound_Receive, on the director too, starts a display task for it, and that task
// answers when it is finished. Post holds the step until the answers are in, so the screens
// advance together. Tasks, V-blank and sequence share the work record, which must outlive them
// all; Init builds it, and Exit stops the callbacks before freeing it. Timing and the shown state
// run the same with nothing drawn.
ContestVisualRoundWork *sRunning;

constexpr u32 kTaskPriority = 30000;
constexpr u32 kHeartTaskPriority = 50000;
constexpr u32 kDrawTaskPriority = 60000;
constexpr u32 kSoundOpen = 1541;
constexpr u32 kSoundHearts = 1765;
constexpr u32 kSoundHeart = 1761;
constexpr u32 kSoundSilhouette = 1772;
constexpr u32 kSoundCurtain = 1773;
constexpr u32 kRoundScene = 6;
constexpr u32 kRoundMusic = 1135;
constexpr u32 kDarkenPlanes = 61;
// Must equal the table of the same name in visual_display.cpp, which places the curtain's tiles;
// this one places the window edge that follows them.
constexpr s8 kCurtainRows[5] = { 13, 9, 5, 1, -3 };
constexpr u32 kCurtainFrames = 12;
constexpr u32 kCurtainGroups = 5;

enum MainState : u32 { STATE_FADE_IN, STATE_RUN, STATE_FADE_OUT };

// The start of every display task's record.
struct TaskBase {
    ContestVisualRoundWork *round;
    // Kept so that EndTask can answer the very request that started the task, many frames later.
    ContestChannelHeader header;
    ContestChannel *channel;
    u16 frame;
};

struct PresentTask {
    TaskBase base;
    u8 slot;
};

struct HeartsTask {
    TaskBase base;
    u8 total;
    // Hearts numbered below this are of kind 0, the rest of kind 1. Equal to total it gives just
    // the first kind, and 0 gives just the second.
    u8 firstKind; // hearts of kind 0 before kind 1 starts
    u8 made;
    u8 delay;
    u8 finishing;
    u8 wait;
    s16 lastX;
    s16 lastY;
    u8 row;
};

struct MessageTask {
    TaskBase base;
    u8 kind;
    u8 subject;
    u8 keep;
    u8 keepOpen;
    u8 state;
    u16 count;
};

struct DarkenTask {
    TaskBase base;
    s8 from;
    s8 to;
    u8 frames;
    u8 state;
};

struct CurtainTask {
    TaskBase base;
    u16 counter;
    u8 delay;
    u8 stepDelay;
    u8 group;
    u8 frame;
    u8 armed;
    u8 done;
};

struct WaitTask {
    TaskBase base;
};

struct HeartTask {
    // Points at the round's counter of hearts in flight, so the round's record must not be freed
    // while a heart's task lives.
    u8 *liveHearts;
    SpriteHandle *sprite;
    s32 x0;
    s32 y;
    // 20.12 means 12 fraction bits: one degree is 4096.
    s32 phase; // degrees in 20.12
    u16 frames;
    u8 finished;
};

// Creates the task for a received row; T must hold a TaskBase named base. Null means that there
// was no room and the answer has already gone out, so the caller must not answer again.
template <typename T>
T *StartTask(ContestVisualRoundWork *round, ContestChannel *channel, const ContestChannelHeader *header,
    SysTaskFunc step)
{
    SysTask *task = SysTask_CreateWithData(step, sizeof(T), kTaskPriority, CONTEST_VISUAL_HEAP);
    if (task == nullptr) {
        // No room for the task: answer at once so that the sequence goes on.
        Contest_Log("visual round: no room for the task of row %u", header->kind);
        ContestChannel_SendAck(channel, header, nullptr, 0);
        return nullptr;
    }
    auto *record = static_cast<T *>(SysTask_GetData(task));
    // Just the base is filled in here. The step functions count on the other fields, such as
    // frame, state and made, starting at zero.
    record->base.round = round;
    record->base.header = *header;
    record->base.channel = channel;
    return record;
}

void EndTask(SysTask *task, TaskBase *base)
{
    // The answer is sent first because the header lives in the task's own data, which goes with
    // the task. Nothing may touch that data after this call.
    ContestChannel_SendAck(base->channel, &base->header, nullptr, 0);
    SysTask_RemoveWithData(task);
}

// Row 2: the slot behind the curtain, a black silhouette from frame 4.
void PresentStep(SysTask *task, void *data)
{
    auto *t = static_cast<PresentTask *>(data);
    ContestVisualRoundWork *round = t->base.round;
    t->base.frame++;
    if (round->drawn != 0 && (t->base.frame == 2 || t->base.frame == 4)) {
        ContestVisualRound_SetSilhouette(round, t->base.frame);
    }
    if (t->base.frame == 4) {
        round->shown.silhouette = 1;
        Sound_PlayEffect(kSoundSilhouette);
    } else if (t->base.frame == 16) {
        EndTask(task, &t->base);
    }
}

// The colour effect and the windows off on both screens.
void EffectsOff()
{
    DisplayRegisters.main.blend = {};
    DisplayRegisters.sub.blend = {};
    GX_SetVisibleWindows(0);
}

bool SameQuadrant(s32 x, s32 y, s32 lastX, s32 lastY)
{
    // The centre lines x = 128 and y = 96 belong to no side, so a point on one of them never
    // shares a quadrant with another.
    const bool sameX = (x <= 127 && lastX <= 127) || (x >= 129 && lastX >= 129);
    const bool sameY = (y <= 95 && lastY <= 95) || (y >= 97 && lastY >= 97);
    return sameX && sameY;
}

// Releases the hearts one at a time, then answers. Frame 1 sets a delay of 15, the first heart
// comes on frame 17 and the next ones every fourth frame. With 8 hearts the last comes on frame
// 45, the closing sound on 46 and the answer on 77.
void HeartsStep(SysTask *task, void *data)
{
    auto *t = static_cast<HeartsTask *>(data);
    ContestVisualRoundWork *round = t->base.round;
    t->base.frame++;
    if (t->base.frame == 1) {
        Sound_PlayEffect(kSoundHearts);
        t->delay = 15;
    } else if (t->made < t->total) {
        if (t->delay != 0) {
            t->delay--;
            return;
        }
        // Three frames of counting down and one for the heart itself make the spacing of four.
        t->delay = 3;
        s32 x = 0;
        s32 y = 0;
        ContestVisual_PlaceHeart(t->made, t->lastX, t->lastY, &x, &y);
        const u32 kind = t->made < t->firstKind ? 0 : 1;
        // Alternate hearts start half a turn apart, so neighbours sway in opposite directions.
        ContestVisualRound_AddHeart(round, x, y, (t->made & 1) == 0 ? 0 : 180, kind);
        t->lastX = static_cast<s16>(x);
        t->lastY = static_cast<s16>(y);
        t->made++;
        round->shown.heartCount = t->made;
        return;
    }
    // The branch above returns after each heart, so with hearts to make this is first reached on
    // the frame after the last one. With none it is reached on frame 1.
    if (t->made >= t->total) {
        if (t->finishing == 0) {
            // The closing sound on the same frame the last heart came (or the first frame with none).
            Sound_PlayEffect(kSoundHearts);
            t->finishing = 1;
            t->wait = 0;
            return;
        }
        if (++t->wait >= 31) {
            EndTask(task, &t->base);
        }
    }
}

// Flies one heart. When its time is up it is marked finished, and the next call deletes the
// sprite, lowers the round's count and removes the task.
void HeartStep(SysTask *task, void *data)
{
    auto *h = static_cast<HeartTask *>(data);
    if (h->finished != 0) {
        ContestVisualRound_DeleteHeartSprite(h->sprite);
        if (*h->liveHearts > 0) {
            (*h->liveHearts)--;
        }
        SysTask_RemoveWithData(task);
        return;
    }
    h->frames++;
    // Sway of 8 pixels each side while rising a pixel a frame.
    const s32 sway = FX_SinAngle(static_cast<u16>((h->phase >> 12) * 65536 / 360)) * 8 / 4096;
    ContestVisualRound_MoveHeartSprite(h->sprite, h->x0 / 256 + sway, h->y / 256);
    // Six degrees a frame for 60 frames is 360, one full sway over the flight.
    h->phase += 6 << 12;
    h->y -= 256;
    if (h->frames >= 60 || h->y < -8191) {
        h->finished = 1;
    }
}

void MessageStep(SysTask *task, void *data)
{
    auto *t = static_cast<MessageTask *>(data);
    ContestVisualRoundWork *round = t->base.round;
    t->base.frame++;
    // Kind 0 shows no message but still answers, on the second frame, so a step can post the row
    // without having anything to say.
    if (t->kind == 0) {
        if (t->base.frame >= 2) {
            EndTask(task, &t->base);
        }
        return;
    }
    switch (t->state) {
    case 0:
        round->shown.messageKind = t->kind;
        round->shown.messageOpen = 1;
        t->state = 1;
        break;
    case 1:
        // Printed: the box stays when asked, else it closes after the kept frames.
        if (t->keepOpen == 1) {
            t->state = 3;
        } else if (t->count >= t->keep) {
            round->shown.messageOpen = 0;
            t->state = 3;
        } else {
            t->count++;
        }
        break;
    default:
        EndTask(task, &t->base);
        break;
    }
}

void DarkenStep(SysTask *task, void *data)
{
    auto *t = static_cast<DarkenTask *>(data);
    ContestVisualRoundWork *round = t->base.round;
    t->base.frame++;
    switch (t->state) {
    case 0:
        if (round->manager->linked != 0) {
            // The wireless icon's corner keeps its brightness.
            round->window1[0] = 240;
            round->window1[1] = 0;
            round->window1[2] = 255;
            round->window1[3] = 16;
        }
        BlendFade_Start(t->frames, t->to, t->from, kDarkenPlanes, BLEND_FADE_MAIN);
        t->state = 1;
        break;
    case 1:
        // A fade over 0 frames counts as done without asking the fade.
        if (t->frames == 0 || BlendFade_IsDone(BLEND_FADE_MAIN)) {
            round->shown.darkened = 1;
            t->state = 2;
        }
        break;
    default:
        EndTask(task, &t->base);
        break;
    }
}

// Raises the curtain in 60 steps, 5 groups of 12. Unhurried, a step comes every second frame at
// first, 15 of them by count 29. The curtain then holds for 30 frames, and from count 60 it moves
// a step every frame, with the last step on count 104.
void CurtainStep(SysTask *task, void *data)
{
    auto *t = static_cast<CurtainTask *>(data);
    ContestVisualRoundWork *round = t->base.round;
    // Done on the call after the last step, so the final curtain drawing comes before the figure
    // turns to full colour and the answer goes out.
    if (t->done != 0) {
        EffectsOff();
        if (round->drawn != 0) {
            ContestVisualRound_RevealFigure(round);
        }
        round->window0[3] = 0;
        round->shown.silhouette = 0;
        round->shown.curtainGroup = kCurtainGroups;
        round->shown.curtainsRaised++;
        EndTask(task, &t->base);
        return;
    }
    t->counter++;
    // The pause hangs on the count being exactly 30. Arming the sound here makes it play with the
    // first step after the pause.
    if (t->counter == 30) {
        t->delay = 30;
        t->armed = 1;
    }
    // Pressing A or touching the screen skips the slow part and the pause, but just in an unlinked
    // contest and before count 30.
    const bool hurried = round->manager->linked == 0 && t->counter <= 29
        && ((Input_NewKeys() & INPUT_KEY_A) != 0 || Touch_IsPressed() != 0);
    if (hurried) {
        // The next call counts on to 31, so the pause at 30 is passed over and cannot start again.
        t->counter = 30;
        t->delay = 0;
        t->stepDelay = 0;
        t->armed = 1;
    } else {
        t->stepDelay = t->counter <= 30 ? 1 : 0;
    }
    if (t->delay != 0) {
        t->delay--;
        return;
    }
    // The delay for the step after this one: 1 during the slow start, 0 afterwards.
    t->delay = t->stepDelay;
    if (t->armed != 0) {
        Sound_PlayEffect(kSoundCurtain);
        t->armed = 0;
    }
    round->shown.curtainGroup = t->group;
    if (round->drawn != 0) {
        ContestVisualRound_DrawCurtain(round, t->group, t->frame);
    }
    // Lower edge of the curtain in lines. Group 0 starts at 13 * 8 + 32 = 136 and frame 11 is at
    // 104 - 29 + 32 = 107; group 1 then starts at 72 + 32 = 104, so the edge moves up evenly
    // across groups.
    const s32 bottom = kCurtainRows[t->group] * 8 - static_cast<s32>(t->frame) * 32 / 12 + 32;
    round->window0[3] = static_cast<u8>(bottom < 0 ? 0 : bottom > 255 ? 255 : bottom);
    // The edge passes the top of the screen in group 4 at frame 3 (8 - 8 = 0). No curtain area is
    // left, so the windows and the darkening can go before the remaining steps have run.
    if (bottom <= 0) {
        EffectsOff();
    }
    if (++t->frame >= kCurtainFrames) {
        t->frame = 0;
        if (++t->group >= kCurtainGroups) {
            t->done = 1;
        }
    }
}

// Answers only when this participant's own hearts have all gone, counted by
// ContestVisualRound_AddHeart and HeartStep.
void WaitHeartsStep(SysTask *task, void *data)
{
    auto *t = static_cast<WaitTask *>(data);
    if (t->base.round->liveHearts == 0) {
        EndTask(task, &t->base);
    }
}

void SendNothing(ContestChannel *channel, void *, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind, nullptr, 0);
}

void SendPayload(ContestChannel *channel, void *round, u32 kind, const void *)
{
    ContestChannel_SendRequest(channel, CONTEST_TARGET_ALL, kind,
        static_cast<ContestVisualRoundWork *>(round)->payload, CONTEST_VISUAL_PAYLOAD);
}

void AckNothing(ContestChannel *, void *, const ContestChannelHeader *, const void *const[CONTEST_CHANNEL_SENDERS], u32)
{
}

// The rows that carry a payload read it through this (a short message reads zeros).
void ReadPayload(const ContestChannelHeader *header, const void *data, u8 out[CONTEST_VISUAL_PAYLOAD])
{
    std::memset(out, 0, CONTEST_VISUAL_PAYLOAD);
    // The header's size includes the header itself. The comparison keeps a smaller size from
    // wrapping around to a huge copy length.
    const u32 size = header->size > CONTEST_CHANNEL_HEADER ? header->size - CONTEST_CHANNEL_HEADER : 0;
    std::memcpy(out, data, size < CONTEST_VISUAL_PAYLOAD ? size : CONTEST_VISUAL_PAYLOAD);
}

// A row's place in this table is its message kind, so the order must match the kinds that
// ContestVisualRound_Receive tests for. The rows differ in whether the payload goes along.
constexpr ContestChannelRow kRows[CONTEST_VISUAL_ROWS] = {
    { SendNothing, ContestVisualRound_Receive, AckNothing },
    { SendNothing, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendNothing, ContestVisualRound_Receive, nullptr },
    { SendNothing, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
    { SendNothing, ContestVisualRound_Receive, nullptr },
    { SendPayload, ContestVisualRound_Receive, nullptr },
};

bool RunsSequence(const ContestVisualRoundWork *round)
{
    return Contest_RunsSequence(round->manager);
}

// A posting step: send until taken, then wait for everyone's answer.
s32 Post(ContestVisualRoundWork *round, u32 row, u32 expected)
{
    ContestVisualStepState &s = round->stepState;
    // Once the send is taken, subState stops a second one. Steps fill the payload while it is 0,
    // and a new step starts with a cleared state, which is what lets the next send happen.
    if (s.subState == 0) {
        if (ContestChannel_Send(&round->channel, round, row, nullptr) == 1) {
            s.subState = 1;
        }
        return 0;
    }
    return ContestChannel_AllAcked(&round->channel, expected, round->manager->ownId, round->manager->hostId) ? 1 : 0;
}

// Both keep fields are cleared, so a message set here closes by itself straight after it is shown.
void SetMessage(ContestVisualRoundWork *round, u8 kind)
{
    round->payload[VISUAL_MESSAGE_KIND] = kind;
    round->payload[VISUAL_KEEP_FRAMES] = 0;
    round->payload[VISUAL_KEEP_OPEN] = 0;
}

void VBlank(void *data)
{
    auto *round = static_cast<ContestVisualRoundWork *>(data);
    // The window arrays hold left, top, right, bottom, and each register takes the start in its
    // high byte and the end in its low byte. For 0, 0, 255, 136 that is 0x00FF across and 0x0088
    // down. Writing them in V-blank keeps an edge from moving in mid-picture.
    DisplayRegisters.main.win0h = static_cast<u16>(round->window0[0] << 8 | round->window0[2]);
    DisplayRegisters.main.win0v = static_cast<u16>(round->window0[1] << 8 | round->window0[3]);
    DisplayRegisters.main.win1h = static_cast<u16>(round->window1[0] << 8 | round->window1[2]);
    DisplayRegisters.main.win1v = static_cast<u16>(round->window1[1] << 8 | round->window1[3]);
    if (round->drawn != 0) {
        ContestVisualRound_VBlankUploads(round);
    }
}

void DrawTask(SysTask *, void *data)
{
    auto *round = static_cast<ContestVisualRoundWork *>(data);
    if (round->drawn != 0 && round->drawEnabled == 1) {
        ContestVisualRound_DrawFrame(round);
    }
}

ContestVisualRoundWork *RoundOf(Process *process)
{
    return static_cast<ContestVisualRoundWork *>(Process_GetData(process));
}

// Returns 1 on failure as well, with no process data; Main then ends at once and Exit computes the
// scores that the round would have left.
s32 Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    EffectsOff();
    auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
    if (manager == nullptr || Heap_Create(HEAP_ID_APPLICATION, CONTEST_VISUAL_HEAP, CONTEST_VISUAL_HEAP_SIZE) == 0) {
        Contest_Log("the visual round cannot start");
        return 1;
    }
    auto *round = static_cast<ContestVisualRoundWork *>(
        Process_AllocData(process, sizeof(ContestVisualRoundWork), CONTEST_VISUAL_HEAP));
    if (round == nullptr) {
        Contest_Log("no room for the visual round");
        Heap_Destroy(CONTEST_VISUAL_HEAP);
        return 1;
    }
    std::memset(round, 0, sizeof *round);
    round->manager = manager;
    round->render3d = ContestRound_Create3D(CONTEST_VISUAL_HEAP);
    manager->roundWork = round;
    manager->roundKind = CONTEST_ROUND_VISUAL;
    for (u32 t = 0; t < CONTEST_SLOTS; t++) {
        // Turns go from the last slot to the first: 3, 2, 1, 0.
        round->turnOrder[t] = static_cast<u8>(CONTEST_SLOTS - 1 - t);
    }
    const ContestChannelInit init { ContestVisualRound_GetRows(), CONTEST_VISUAL_ROWS, manager->ownId, manager->linked, manager->hostId };
    ContestChannel_Init(&round->channel, &init);
    ContestLink_OpenRound(manager);
    // No slot has been presented yet; 0 would read as slot 0.
    round->shown.presented = 0xFF;
    const bool archives = Archive_Exists(CONTEST_BG_ARCHIVE) && Archive_Exists(CONTEST_OBJ_ARCHIVE);
    // The screens are built only with both archives and the 3D state. Failing sprites, below, do
    // not undo this: the figures and the curtain are drawn without hearts.
    round->drawn = archives && round->render3d != nullptr && ContestVisualRound_SetUpScreens(round) ? 1 : 0;
    if (round->drawn != 0 && !ContestVisualRound_SetUpSprites(round)) {
        Contest_Log("visual round: no heart sprites in archive 46; the hearts fly unseen");
    }
    if (round->drawn != 0) {
        Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
        Display_ShowSubLayers(DISPLAY_LAYER_BG0, 1);
    }
    if (round->drawn == 0) {
        Contest_Log("visual round: archive 45 or 46 or the 3D state missing; it runs undrawn");
    }
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    WirelessIcon_Show();
    ScreenWipe_Start(1, 27, 27, 0, 6, 1, CONTEST_VISUAL_HEAP);
    round->drawTask = SysTask_Create(DrawTask, round, kDrawTaskPriority);
    round->drawEnabled = 1;
    Display_EnableBothScreens();
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    Sound_StoreScene(0);
    Sound_SetSceneAndPlayBgm(kRoundScene, kRoundMusic, 1);
    Contest_SetTextPrinting(manager->linked);
    // Set after the screens and sprites have been built, because the handler reads the round's
    // record and uploads from them.
    VBlank_SetCallback(VBlank, round);
    Sound_PlayEffect(kSoundOpen);
    sRunning = round;
    return 1;
}

void StartClosingWipe()
{
    ScreenWipe_Start(2, 16, 36, 0, 6, 1, CONTEST_VISUAL_HEAP);
}

s32 Main(Process *process, u32 *state)
{
    ContestVisualRoundWork *round = RoundOf(process);
    if (round == nullptr) {
        return 1;
    }
    // Draws once a frame in every state, so the random sequence moves on with time and the hearts'
    // places depend on when they are asked for.
    Contest_Random();
    switch (*state) {
    case STATE_FADE_IN:
        if (ScreenWipe_IsDone()) {
            Sound_PlayEffect(kSoundHearts);
            *state = STATE_RUN;
        }
        break;
    case STATE_RUN: {
        if (RunsSequence(round)) {
            const s32 result = ContestVisualRound_RunStep(round);
            // The result steers the sequence: 0 stays, 1 goes on, 2 jumps to the step named in
            // stepState, and 3 ends. The state is cleared on each move because the next step
            // starts from subState 0.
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
        // Received even by the process directing the sequence, which starts its own display tasks
        // this way.
        ContestChannel_Receive(&round->channel, round);
        // A participant that only follows leaves once it has seen the END row and has no traffic
        // pending, so its answer is not cut off by the closing wipe.
        if (round->ended == 1 && !ContestChannel_HasPending(&round->channel) && !RunsSequence(round)) {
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

s32 Exit(Process *process, u32 *)
{
    ContestVisualRoundWork *round = RoundOf(process);
    // No work record means that Init failed. The scores are computed on the parent heap, since the
    // round's own heap is not available then.
    if (round == nullptr) {
        auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
        if (manager != nullptr) {
            // The scores still hold when the round could not start.
            Contest_ComputeAccessoryPoints(manager, CONTEST_PARENT_HEAP);
            Contest_ComputeConditionPoints(manager);
            manager->roundWork = nullptr;
        }
        return 1;
    }
    // Taken out now because the round's record is freed before the function ends.
    ContestManager *manager = round->manager;
    // The draw task and the V-blank handler both use the round's record and graphics, so they are
    // stopped before any of that is freed.
    if (round->drawTask != nullptr) {
        SysTask_Remove(round->drawTask);
    }
    VBlank_SetCallback(nullptr, nullptr);
    ContestVisualRound_FreeSprites(round);
    ContestVisualRound_FreeScreens(round);
    ContestRound_Free3D(round->render3d);
    TouchScreen_StopSampling();
    if (sRunning == round) {
        sRunning = nullptr;
    }
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    BlendFade_Stop(BLEND_FADE_BOTH);
    EffectsOff();
    manager->roundWork = nullptr;
    // The record lies in the round's heap, which is destroyed just below; from here on round must
    // not be used.
    Process_FreeData(process);
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Heap_Destroy(CONTEST_VISUAL_HEAP);
    Contest_ResetTextPrinting();
    WirelessIcon_Destroy();
    return 1;
}

} // namespace

const ProcessTemplate ContestVisualRound = { Init, Main, Exit, 0 };

const ContestChannelRow *ContestVisualRound_GetRows()
{
    return kRows;
}

ContestVisualRoundWork *ContestVisualRound_GetRunning()
{
    return sRunning;
}

// Picks a place 0-95 pixels left or right of x = 128 and 0-63 above or below y = 96. Four random
// draws are made, and a fifth only if the heart would land in the same quadrant as the last one.
void ContestVisual_PlaceHeart(u32 index, s32 lastX, s32 lastY, s32 *x, s32 *y)
{
    const s32 dx = static_cast<s32>(Contest_Random() % 96);
    const s32 dy = static_cast<s32>(Contest_Random() % 64);
    *x = (Contest_Random() & 1) != 0 ? 128 + dx : 128 - dx;
    *y = (Contest_Random() & 1) != 0 ? 96 + dy : 96 - dy;
    // The distances stay and one side is flipped. After a heart at (150, 60), one at (140, 70)
    // becomes (116, 70) or (140, 122). The first heart has no predecessor to avoid.
    if (index > 0 && SameQuadrant(*x, *y, lastX, lastY)) {
        if ((Contest_Random() & 1) != 0) {
            *x = *x <= 127 ? 128 + dx : 128 - dx;
        } else {
            *y = *y <= 95 ? 96 + dy : 96 - dy;
        }
    }
}

// Starts a heart that flies and ends by itself. The count, the log and the sound are kept up
// whether or not a sprite is shown.
void ContestVisualRound_AddHeart(ContestVisualRoundWork *round, s32 x, s32 y, s32 phase, u32 kind)
{
    SysTask *task = SysTask_CreateWithData(HeartStep, sizeof(HeartTask), kHeartTaskPriority, CONTEST_VISUAL_HEAP);
    // A heart that cannot start is not counted in liveHearts, so WaitHeartsStep does not wait for
    // it.
    if (task == nullptr) {
        Contest_Log("visual round: no room for a heart");
        return;
    }
    auto *heart = static_cast<HeartTask *>(SysTask_GetData(task));
    heart->liveHearts = &round->liveHearts;
    heart->x0 = x * 256;
    heart->y = y * 256;
    heart->phase = phase << 12;
    heart->sprite = round->drawn != 0 ? ContestVisualRound_NewHeartSprite(round, x, y, kind) : nullptr;
    round->liveHearts++;
    ContestVisualShown &shown = round->shown;
    // The log is a ring: once it is full, the newest heart replaces the oldest, while heartsMade
    // goes on counting.
    shown.hearts[shown.heartsMade % CONTEST_VISUAL_HEART_LOG]
        = { static_cast<s16>(x), static_cast<s16>(y), static_cast<u8>(kind) };
    shown.heartsMade++;
    Sound_PlayEffect(kSoundHeart);
}

// Starts the display for one row on this participant. Values from the payload are masked or
// limited before they index an array or set a count. SYNC and END are answered here, while rows
// with a task are answered by that task.
void ContestVisualRound_Receive(ContestChannel *channel, void *context, const ContestChannelHeader *header,
    const void *data)
{
    auto *round = static_cast<ContestVisualRoundWork *>(context);
    u8 p[CONTEST_VISUAL_PAYLOAD];
    ReadPayload(header, data, p);
    switch (header->kind) {
    case VISUAL_ROW_SYNC:
        ContestChannel_SendAck(channel, header, nullptr, 0);
        break;
    case VISUAL_ROW_END:
        round->ended = 1;
        // The process running the sequence does not answer its own END; step 10 leaves it out of
        // the expected count to match.
        if (!RunsSequence(round)) {
            ContestChannel_SendAck(channel, header, nullptr, 0);
        }
        break;
    case VISUAL_ROW_PRESENT:
        if (PresentTask *t = StartTask<PresentTask>(round, channel, header, PresentStep)) {
            t->slot = p[VISUAL_SLOT] & 3;
            round->shown.presented = t->slot;
            if (round->drawn != 0) {
                ContestVisualRound_ShowFigure(round, t->slot);
            }
            round->shown.silhouette = 0;
            round->shown.curtainGroup = 0;
            round->window0[0] = 0;
            round->window0[1] = 0;
            round->window0[2] = 255;
            // 136 is the lower edge of the lowered curtain, the value CurtainStep computes for its
            // first step.
            round->window0[3] = 136;
        }
        break;
    case VISUAL_ROW_HEARTS_FIRST:
    case VISUAL_ROW_HEARTS_BONUS:
    case VISUAL_ROW_HEARTS:
        if (HeartsTask *t = StartTask<HeartsTask>(round, channel, header, HeartsStep)) {
            // The limits 8 and 4 are the most that the threshold tables in visual_judging.cpp can
            // give.
            const u8 hearts = p[VISUAL_HEARTS] > 8 ? 8 : p[VISUAL_HEARTS];
            const u8 bonus = p[VISUAL_BONUS] > 4 ? 4 : p[VISUAL_BONUS];
            t->row = static_cast<u8>(header->kind);
            if (header->kind == VISUAL_ROW_HEARTS_FIRST) {
                t->total = hearts;
                t->firstKind = hearts;
            } else if (header->kind == VISUAL_ROW_HEARTS_BONUS) {
                t->total = bonus;
                t->firstKind = 0;
            } else {
                t->total = static_cast<u8>(hearts + bonus);
                t->firstKind = hearts;
            }
            round->shown.heartCount = 0;
        }
        break;
    case VISUAL_ROW_MESSAGE:
        if (MessageTask *t = StartTask<MessageTask>(round, channel, header, MessageStep)) {
            // An unknown kind becomes 0, which shows nothing but is still answered, so the
            // sequence cannot hang on it.
            t->kind = p[VISUAL_MESSAGE_KIND] <= 14 ? p[VISUAL_MESSAGE_KIND] : 0;
            t->subject = p[VISUAL_SUBJECT] & 3;
            t->keep = p[VISUAL_KEEP_FRAMES];
            t->keepOpen = p[VISUAL_KEEP_OPEN];
        }
        break;
    case VISUAL_ROW_DARKEN:
        if (DarkenTask *t = StartTask<DarkenTask>(round, channel, header, DarkenStep)) {
            t->from = static_cast<s8>(p[VISUAL_DARK_FROM]);
            t->to = static_cast<s8>(p[VISUAL_DARK_TO]);
            t->frames = p[VISUAL_DARK_FRAMES];
        }
        break;
    case VISUAL_ROW_CURTAIN:
        StartTask<CurtainTask>(round, channel, header, CurtainStep);
        break;
    case VISUAL_ROW_WAIT_HEARTS:
        // The sound number travels as two bytes, the low one first: 1765 is 229 and 6.
        Sound_PlayEffect(static_cast<u32>(p[VISUAL_SOUND] | p[VISUAL_SOUND + 1] << 8));
        StartTask<WaitTask>(round, channel, header, WaitHeartsStep);
        break;
    default:
        // The rows that hold the numbering: nothing to show, nothing to answer.
        break;
    }
}

// Steps 0-1 score and greet, steps 2-8 run once for each of the four turns, and steps 9-10 close.
// The payload persists between steps: the slot that step 2 writes is read again in steps 4, 5 and
// 7.
s32 ContestVisualRound_RunStep(ContestVisualRoundWork *round)
{
    ContestManager *manager = round->manager;
    u8 *p = round->payload;
    // A player count of 0 is taken as one, the process itself.
    const u32 all = manager->playerCount != 0 ? manager->playerCount : 1;
    switch (round->step) {
    case 0:
        if (!BlendFade_IsDone(BLEND_FADE_BOTH)) {
            return 0;
        }
        Contest_ComputeAccessoryPoints(manager, CONTEST_VISUAL_HEAP);
        Contest_ComputeConditionPoints(manager);
        return 1;
    case 1:
        if (round->stepState.subState == 0) {
            SetMessage(round, manager->mode == 3 || manager->mode == 5 || manager->mode == 7 ? 2 : 1);
        }
        return Post(round, VISUAL_ROW_MESSAGE, all);
    case 2:
        if (round->stepState.subState == 0) {
            p[VISUAL_SLOT] = round->turnOrder[round->turn & 3];
        }
        return Post(round, VISUAL_ROW_SYNC, all);
    case 3:
        if (round->stepState.subState == 0) {
            p[VISUAL_DARK_FROM] = 0;
            p[VISUAL_DARK_TO] = static_cast<u8>(-16);
            p[VISUAL_DARK_FRAMES] = 16;
            p[14] = 0;
            p[15] = 0;
        }
        return Post(round, VISUAL_ROW_DARKEN, all);
    case 4:
        if (round->stepState.subState == 0) {
            // Each turn has its own message kind, 3 for the first up to 6 for the fourth.
            SetMessage(round, static_cast<u8>(3 + (round->turn < 3 ? round->turn : 3)));
            p[VISUAL_SUBJECT] = p[VISUAL_SLOT];
        }
        return Post(round, VISUAL_ROW_MESSAGE, all);
    case 5:
        return Post(round, VISUAL_ROW_PRESENT, all);
    case 6:
        return Post(round, VISUAL_ROW_CURTAIN, all);
    case 7:
        if (round->stepState.subState == 0) {
            p[VISUAL_HEARTS] = static_cast<u8>(Contest_GetVisualHearts(manager, p[VISUAL_SLOT]));
            p[VISUAL_BONUS] = static_cast<u8>(Contest_GetVisualBonus(manager, p[VISUAL_SLOT]));
        }
        return Post(round, VISUAL_ROW_HEARTS, all);
    case 8:
        // Takes two frames: the first advances the turn, and subState keeps the second from
        // advancing it again. After the fourth turn the count is 4 and the sequence goes on;
        // otherwise it jumps back to step 2.
        if (round->stepState.subState == 0) {
            round->turn++;
            round->stepState.subState = 1;
            return 0;
        }
        if (round->turn > 3) {
            return 1;
        }
        round->stepState.jump = 2;
        return 2;
    case 9: {
        // First the wait for the hearts, then the closing message.
        u8 &phase = round->stepState.spare[0];
        if (phase == 0) {
            p[VISUAL_SOUND] = static_cast<u8>(kSoundHearts);
            p[VISUAL_SOUND + 1] = static_cast<u8>(kSoundHearts >> 8);
            // The wait is needed because HeartsStep answers about 32 frames after its last heart,
            // while that heart flies for 60.
            if (Post(round, VISUAL_ROW_WAIT_HEARTS, all) == 1) {
                SetMessage(round, manager->mode == 2 ? 7 : 0);
                phase = 1;
                // This step posts two rows, so subState is reset by hand; otherwise Post would
                // take the second message as already sent.
                round->stepState.subState = 0;
            }
            return 0;
        }
        return Post(round, VISUAL_ROW_MESSAGE, all);
    }
    case 10: {
        // The comparison keeps the unsigned subtraction from wrapping. With 4 players and a
        // versionZeroCount of 1, two answers are expected; a lone player expects none.
        const u32 others = all > static_cast<u32>(manager->versionZeroCount) + 1
            ? all - manager->versionZeroCount - 1
            : 0;
        if (Post(round, VISUAL_ROW_END, others) == 1) {
            return 3;
        }
        return 0;
    }
    default:
        Debug_AssertFailed();
        return 3;
    }
}
