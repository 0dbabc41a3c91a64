#pragma once
// The berry mixer's rules, apart from its screens: the eleven messages
// (22-32) and their one dispatcher, the loopback queue that carries them
// when playing alone, every process's touch tracking, the parent's
// stirring simulation and the treat recipe with its results.
//
// Bounds: at most four players (link ids 0-3); a message from a higher id,
// of the wrong size or, for the parent's messages (22-24, 27-29), from any
// id but 0 is dropped before a handler runs. A berry that is not one of
// the 64 berry items counts as none (no flavour, no smoothness); a treat
// kind above 28 is taken as 27. The loopback refuses a push when full or
// of the wrong size, and the sender retries next frame.
//
// Sources: mixer_messages.cpp, mixer_stir.cpp, mixer_recipe.cpp.
#include "game/data/goods/treat_case.h"
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 MIXER_PLAYERS_MAX = 4;
inline constexpr u32 MIXER_NO_PLAYER = 4;
inline constexpr s32 MIXER_CENTRE_X = 128;
inline constexpr s32 MIXER_CENTRE_Y = 96;
inline constexpr s32 MIXER_SPEED_MAX = 3640;
inline constexpr s32 MIXER_SPEED_SLOW = 910;
inline constexpr u32 MIXER_PHASE_FRAMES = 600;
inline constexpr u32 MIXER_PHASE_TURNS = 16;
inline constexpr u32 MIXER_COUNT_MAX = 9999;

enum MixerMessage : u32 {
    MIXER_MSG_BEGIN = 22,
    MIXER_MSG_STOP = 23,
    MIXER_MSG_START = 24,
    MIXER_MSG_BERRY = 25,
    MIXER_MSG_PLAYER_RECORD = 26,
    MIXER_MSG_RESULTS = 27,
    MIXER_MSG_TREAT = 28,
    MIXER_MSG_DECISION = 29,
    MIXER_MSG_ANSWER = 30,
    MIXER_MSG_STIR_STATE = 31,
    MIXER_MSG_TOUCH = 32,
};
inline constexpr u32 MIXER_MSG_COUNT = 11;

struct MixerTouchReport {
    u8 x;
    u8 y;
    u16 magnitude;
    u8 sign;
    u8 unused[3];
};
static_assert(sizeof(MixerTouchReport) == 8);

struct MixerStirState {
    u8 cursorX[MIXER_PLAYERS_MAX];
    u8 cursorY[MIXER_PLAYERS_MAX];
    u16 angle;
    u16 speed;
    u8 sign;
    u8 phase;
    u8 directionEvent;
    u8 bonusEvent;
    u8 gauge;
    u8 direction;
    u8 burnEvent; // 0 none, 1 burn, 2 warning
    u8 spillEvent;
};
static_assert(sizeof(MixerStirState) == 20 && offsetof(MixerStirState, angle) == 8
    && offsetof(MixerStirState, spillEvent) == 19);

struct MixerPlayerRecord {
    MixerTouchReport touch;
    MixerStirState stir;
};
static_assert(sizeof(MixerPlayerRecord) == 28 && offsetof(MixerPlayerRecord, stir) == 8);

struct MixerStartRecord {
    u32 berries[MIXER_PLAYERS_MAX];
    MixerStirState stir;
};
static_assert(sizeof(MixerStartRecord) == 36 && offsetof(MixerStartRecord, stir) == 16);

struct MixerResults {
    u32 spills;
    u32 burns;
    u32 bonus;
    u8 kind;
    u8 level;
    u8 minutes;
    u8 seconds;
    u8 hundredths;
    u8 unused[3];
};
static_assert(sizeof(MixerResults) == 20 && offsetof(MixerResults, kind) == 12);

// The parent's simulation.
struct MixerPlayState {
    u32 frames;
    u32 treatKind;
    u32 treatLevel;
    u32 direction;
    s32 directionTimer;
    s32 directionBias;
    u32 directionEvent;
    u32 phase;
    u32 rotations;
    u32 angle;
    s32 speed;
    u32 fullEffect;
    u32 burns;
    u32 spills;
    u32 slowFrames;
    u32 fastFrames;
    u32 burnEvent;
    u32 warned;
    u32 spillEvent;
    s32 phaseFrames;
    s32 gauge;
    s32 phaseTimer; // above 2: the stirring has ended
    u32 bonusCount;
    u32 bonusStreak;
    u32 bonusActive;
    u32 bonusEvent;
};

struct MixerComm;

// What the messages fill, shared by the handlers and the game's states.
struct MixerShared {
    u32 ownBerry;
    MixerPlayerRecord own;
    MixerResults resultsOut;
    MixerStartRecord startOut;
    MixerResults results;
    MixerStartRecord start;
    MixerPlayerRecord players[MIXER_PLAYERS_MAX];
    Treat treat;
    u32 berries[MIXER_PLAYERS_MAX];
    u8 berryFlags[MIXER_PLAYERS_MAX];
    u8 answers[MIXER_PLAYERS_MAX];
    u8 answerFlags[MIXER_PLAYERS_MAX];
    u8 slots[MIXER_PLAYERS_MAX]; // link ids in slot order, 4 = none
    u8 ownNetId;
    u8 decision;
    s16 budgets[6]; // [1..4] the parent's per child, [5] a child's own
    u32 playerCount; // 1-4
    u32 requested;
    u8 requestedState;
    u8 forced;
    u8 startSent; // the parent's 24 and 29 go out once
    u8 decisionSent;
    u8 startPending; // refused by the link: retried by MixerComm_SendPending
    u8 decisionPending;
    MixerPlayState play;
    MixerComm *comm;
};

// Clears everything; slots all 4, budgets 2, touch at the centre.
void MixerShared_Init(MixerShared *shared, u32 playerCount, u32 ownNetId);

// Sends through the link layer; 1 when accepted. Set by the game when linked.
using MixerLinkSendFn = u32 (*)(u32 message, const void *data, u32 size);

inline constexpr u32 MIXER_QUEUE_SLOTS = 8;
inline constexpr u32 MIXER_QUEUE_DATA = 40;
inline constexpr u32 MIXER_QUEUE_PAYLOAD_MAX = 37;

struct MixerQueueSlot {
    u32 inUse;
    u32 index;
    u8 data[MIXER_QUEUE_DATA];
    u32 size;
};

struct MixerComm {
    u32 linked;
    MixerLinkSendFn linkSend;
    MixerShared *shared;
    MixerQueueSlot slots[MIXER_QUEUE_SLOTS];
};

// The payload size of a message 22-32; 0xFFFF for another number.
u32 MixerMessage_GetSize(u32 message);
void MixerComm_Init(MixerComm *comm, MixerShared *shared, u32 linked, MixerLinkSendFn linkSend);
// 1 when accepted: by the link layer when linked, else by the loopback
// (refused when full, when the size is not the message's or above 37).
u32 MixerComm_Send(MixerComm *comm, u32 message, const void *data, u32 size);
// Hands every queued loopback message to the dispatcher as from link id
// 0, in slot order; a message pushed meanwhile into a later slot is
// delivered in the same pass.
void MixerComm_DeliverLocal(MixerComm *comm);
u32 MixerComm_CountQueued(const MixerComm *comm);
// Retries a 24 or 29 that the link refused inside a handler.
void MixerComm_SendPending(MixerComm *comm);
// The one entry of every received message: checks number, size and
// sender, then runs its handler. 1 when a handler ran.
u32 MixerComm_Receive(MixerShared *shared, u32 netId, u32 message, u32 size, const void *data);

// The stirring frame's send: message 26 every frame when not online;
// online, on even frames only, the parent's 26 while every child's budget
// is above 0 and a child's 32 while its own is; 0 for none.
u32 MixerComm_ChooseStirSend(const MixerShared *shared, u32 frame, bool online);
// After an accepted online send: the parent's 26 spends one of each
// child's budget, a child's 32 one of its own.
void MixerComm_SpendBudgets(MixerShared *shared, u32 message);

// Each process's own drag around the pot.
struct MixerTouch {
    s32 x;
    s32 y;
    s32 previousX;
    s32 previousY;
    s32 delta;
    u32 heldBefore;
};
void MixerTouch_Init(MixerTouch *touch);
void MixerTouch_Update(MixerTouch *touch, bool held, s32 x, s32 y);
void MixerTouch_WriteReport(const MixerTouch *touch, MixerTouchReport *report);

// Whole-pixel distance, rounded down.
s32 Mixer_Distance(s32 x0, s32 y0, s32 x1, s32 y1);
// 0 full effect, 1 half (the centre), 2 none (outside the pot).
u32 MixerStir_ClassifyTouch(s32 x, s32 y, s32 speed);
// 20.12: 1.0 up to 1.25 at top speed.
s32 MixerStir_GetPotScale(s32 speedMagnitude);
bool MixerStir_IsSlow(s32 speed);

void MixerPlay_Init(MixerPlayState *play);
// One simulation frame of the parent over the players' records in shared;
// 1 when the third phase has ended (the frame is then not counted).
u32 MixerPlay_Step(MixerPlayState *play, MixerShared *shared, u32 playerCount);
void MixerPlay_CountFrame(MixerPlayState *play);
void MixerPlay_WriteState(const MixerPlayState *play, const MixerShared *shared, MixerStirState *out);
// As writing, but keeps the events already raised since the last send.
void MixerPlay_MergeState(const MixerPlayState *play, const MixerShared *shared, MixerStirState *out);
void MixerPlay_WriteStartState(const MixerPlayState *play, MixerStirState *out);

u32 MixerBonus_GetSmoothnessBonus(u32 count, u32 playerCount);
// The treat from the parent's collected berries in slot order; returns
// its kind (also kept in the play state with its level).
u32 MixerPlay_MakeTreat(MixerPlayState *play, Treat *treat, const MixerShared *shared, u32 playerCount, u32 heapId);
void MixerPlay_WriteResults(const MixerPlayState *play, MixerResults *out, u32 playerCount);
