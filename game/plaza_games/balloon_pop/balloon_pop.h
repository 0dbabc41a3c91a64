#pragma once
// Balloon pop: two to four linked players pump air into one shared balloon
// after another until the play time (1,303 frames) runs out. One player,
// the host elected by the ready exchange, announces the demonstration, the
// countdown, every new balloon, every pop and the finish; each announcement
// is a sync point every player passes before the host goes on. Strokes of
// the pump become shots that fly from the striker's seat to the balloon;
// their air records reach the other players through command 24.
//
// Messages from peers are checked once where they enter (BalloonPop_OnReady,
// BalloonPop_OnMessage): wrong sizes, unknown kinds, absent senders, control
// messages from anyone but the host, size classes above 2 and air amounts
// no stroke can make are dropped, so the handlers below can trust them.
// The rings never write past their 60 slots: a full ring drops the newcomer.
//
// Not drawn yet: the pump, the balloon layer, the shots' sprites and the
// screens; the bonus ring gives no items, the explosion ends at once, the
// counter keeps the own total without showing it.
//
// Sources: balloon_pop_app.cpp, balloon_pop_game.cpp, balloon_pop_link.cpp,
// balloon_pop_air.cpp, balloon_pop_pump.cpp.
#include "game/plaza_games/minigame_tool.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 BALLOON_POP_HEAP_SIZE = 0x60000;
inline constexpr u32 BALLOON_POP_SYNC_READY = 211;
inline constexpr u32 BALLOON_POP_SYNC_CLOSE = 222;
inline constexpr u32 BALLOON_POP_READY_VALUE = 100;
inline constexpr u32 BALLOON_POP_PLAY_FRAMES = 1303;
inline constexpr u32 BALLOON_POP_RING_SIZE = 60;
inline constexpr u32 BALLOON_POP_SHOTS = 40;
inline constexpr u32 BALLOON_POP_AIR_QUEUE = 8;
inline constexpr u32 BALLOON_POP_MESSAGE_SIZE = 20;
inline constexpr u32 BALLOON_POP_AIR_RECORD_SIZE = 16;
inline constexpr u32 BALLOON_POP_SEND_DELAY = 13;
inline constexpr u32 BALLOON_POP_END_DELAY = 90;

enum BalloonPopCommand : u32 {
    BALLOON_POP_CMD_UNUSED = 22,
    BALLOON_POP_CMD_READY = 23,
    BALLOON_POP_CMD_MESSAGE = 24,
    BALLOON_POP_CMD_END = 25,
};

enum BalloonPopMessageKind : u32 {
    BALLOON_POP_MSG_NONE = 0,
    BALLOON_POP_MSG_AIR = 1,
    BALLOON_POP_MSG_POP = 2,
    BALLOON_POP_MSG_NEW_BALLOON = 3,
    BALLOON_POP_MSG_COUNTDOWN = 4,
    BALLOON_POP_MSG_FINISH = 5,
    BALLOON_POP_MSG_SYNC = 6,
    BALLOON_POP_MSG_DEMO = 7,
};

enum BalloonPopSyncType : s32 {
    BALLOON_POP_SYNC_NONE = 0,
    BALLOON_POP_SYNC_AT_ONCE = 1,
    BALLOON_POP_SYNC_COUNTDOWN = 2,
    BALLOON_POP_SYNC_FINISH = 3,
    BALLOON_POP_SYNC_BALLOON = 4,
    BALLOON_POP_SYNC_POPPED = 5,
    BALLOON_POP_SYNC_DEMO = 6,
    BALLOON_POP_SYNC_HOST_WAITING = 7,
};

// One stroke's air, as sent in an air message (bytes 4-19).
struct BalloonPopAirRecord {
    u8 sender;
    u8 bonusKind; // 0 none, 1 double, 2 half, 3 triple
    u16 balloonNumber;
    s32 baseAmount;
    s32 amount;
    u8 bonusApplied;
};

// The 20-byte message of command 24: kind, then 16 payload bytes as the
// kind lays them out (little-endian on the wire).
struct BalloonPopMessage {
    u32 kind;
    u8 payload[16];
};

void BalloonPop_EncodeMessage(const BalloonPopMessage *message, u8 *bytes);
void BalloonPop_DecodeMessage(const u8 *bytes, BalloonPopMessage *message);
void BalloonPop_EncodeAirRecord(const BalloonPopAirRecord *record, u8 *bytes);
void BalloonPop_DecodeAirRecord(const u8 *bytes, BalloonPopAirRecord *record);

struct BalloonPopApp {
    MinigamePlayerTable players;
    MinigameScores scores;
    Process *child;
    u8 presentIds[4];
    u8 count;
    u8 stage;
    u32 introDraw; // the pump kind
    u32 replay;
    u8 voice;
    u8 linkBroken;
    u8 breakStep;
    MinigameArgs *args;
};

struct BalloonPopBalloon {
    s32 shown;
    s32 sizeClass;
    s32 air;
    s32 capacity;
    s32 pending;
    s32 share;
    s32 airBySeat[4];
    s32 shakeToggle;
    s32 shake; // the horizontal jitter of the last zoom
    u8 showLayer;
    u8 hideLayer;
};

struct BalloonPopShot {
    s32 active;
    u16 sender;
    u16 balloonNumber;
    s32 amount;
    u16 hiddenFrames;
    u8 bonusKind;
    u8 direction;
    s32 x;
    s32 y;
    s32 scale; // 20.12
};

struct BalloonPopPump {
    s32 kind;
    s32 touchX, touchY, held, newTouch;
    s32 startX, startY;
    s32 grabOffset;
    s32 centreDepth; // 20.12
    s32 leftY[8], rightY[8], leftX[8], rightX[8]; // band tops, 20.12, y upwards
    s32 bottomLeftX, bottomRightX, bottomY; // band 6's bottom edge
    s32 pressing;
    s32 previousY;
    s32 startVolume;
    s32 stroke;
    s32 springSpeed; // 20.12
    s32 meter;
    s32 widthScale, heightScale;
    s16 swell;
    u8 flashCounter;
    s32 tint; // the blend factor towards red of the last tint, 0-16
};

struct BalloonPopDemo {
    u16 step;
    u16 frames;
    s32 touchX, touchY, held, newTouch;
    s32 stylusShown;
    s32 stylusY;
};

struct BalloonPopHostScript {
    s32 phase;
    s32 step;
    s32 frames;
    u8 syncNumber;
};

// The link as the game sees it; the defaults go to the link layer. Tests
// install a hub of several games in one process.
struct BalloonPopLinkOps {
    u32 (*send)(void *context, u32 command, const void *data, u32 size);
    void (*startSync)(void *context, u32 point);
    u32 (*isSyncReached)(void *context, u32 point);
    u32 (*ownId)(void *context);
    void *context;
};
void BalloonPop_SetLinkOpsForTests(const BalloonPopLinkOps *ops); // null: the link layer

struct BalloonPopGame {
    BalloonPopApp *app;
    u32 host;
    u32 readyCount;
    s32 readyValues[4];
    u8 readyMask; // present indices whose value arrived
    u8 hostElected;
    MinigameCountdown *countdown;
    s32 displayPhase;
    BalloonPopHostScript script;
    BalloonPopPump pump;
    BalloonPopBalloon balloon;
    BalloonPopDemo demo;
    s32 demoDone;
    BalloonPopMessage outAir[BALLOON_POP_RING_SIZE];
    BalloonPopMessage inRings[4][BALLOON_POP_RING_SIZE];
    BalloonPopMessage outControl, inControl;
    s32 inWrite[4], inRead[4];
    s32 outWrite, outRead;
    BalloonPopAirRecord airQueue[BALLOON_POP_AIR_QUEUE];
    s32 airRead, airWrite;
    u32 playTimer;
    s32 running;
    s32 gameOver;
    s32 endReceived;
    s32 sendDelay;
    s32 balloonNumber;
    s32 balloonActive;
    u32 balloonsPopped;
    s32 syncType, syncNumber;
    BalloonPopShot shots[BALLOON_POP_SHOTS];
    s32 explosionActive;
    u32 ownTotal;
    u32 ownId;
    u8 presentIds[4];
    u8 count;
    u32 droppedMessages; // peers' messages refused where they entered
    u32 endPending;      // command 25 waits for the link
    u32 readyPending;
    u32 subState;
    BalloonPopLinkOps link;
    struct MinigameGfx *screen; // the countdown's and banner's sprites
    u32 (*popLog)(void *context, u32 balloonNumber); // tests: every pop seen
    void *popLogContext;
};

// Rules.
u32 BalloonPop_GetPresentIndex(const BalloonPopGame *game, u32 linkId); // 4 when absent
u32 BalloonPop_GetSeat(const BalloonPopGame *game, u32 linkId);         // 0 when absent
u32 BalloonPop_GetSizeClass(u32 balloonNumber);
s32 BalloonPop_GetCapacity(u32 count, u32 sizeClass);
s32 BalloonPop_GetStrokeAir(u32 kind, s32 stroke, bool bonus);
s32 BalloonPop_GetMaxAir(); // the most one stroke can carry: tripled, kind 1, with the bonus
u32 BalloonPop_IsHost(const BalloonPopGame *game);

// The one game between the intro and the results (argument: the app).
extern const ProcessTemplate BalloonPop_GameTemplate;

// The game's record outside an application (tests and the game's init):
// zeroed, the players and the link bound, the command table installed.
void BalloonPop_InitGame(BalloonPopGame *game, BalloonPopApp *app, u32 ownId);
void BalloonPop_SetCommands(BalloonPopGame *game);

// Link messages and synchronisation.
u32 BalloonPop_SendReady(BalloonPopGame *game);
u32 BalloonPop_SendMessage(BalloonPopGame *game, const BalloonPopMessage *message);
u32 BalloonPop_SendEnd(BalloonPopGame *game);
void BalloonPop_QueueOutgoing(BalloonPopGame *game, const BalloonPopMessage *message);
void BalloonPop_QueueAirMessage(BalloonPopGame *game, const BalloonPopAirRecord *record);
void BalloonPop_QueuePopMessage(BalloonPopGame *game, u32 balloonNumber, u8 syncNumber);
void BalloonPop_QueueNewBalloonMessage(BalloonPopGame *game, u32 balloonNumber, u32 sizeClass, u8 syncNumber);
void BalloonPop_QueueCountdownMessage(BalloonPopGame *game, u8 syncNumber);
void BalloonPop_QueueFinishMessage(BalloonPopGame *game, u8 syncNumber);
void BalloonPop_QueueSyncMessage(BalloonPopGame *game, u8 syncType, u8 syncNumber);
void BalloonPop_QueueDemoMessage(BalloonPopGame *game, u8 syncNumber);
// The receive steps of commands 23-25 (also the command table's handlers).
void BalloonPop_OnReady(u32 sender, u32 size, const void *data, void *context);
void BalloonPop_OnMessage(u32 sender, u32 size, const void *data, void *context);
void BalloonPop_OnEnd(u32 sender, u32 size, const void *data, void *context);
void BalloonPop_ElectHost(BalloonPopGame *game);
void BalloonPop_ReceiveStep(BalloonPopGame *game);
u32 BalloonPop_SendStep(BalloonPopGame *game);
void BalloonPop_RequestSync(BalloonPopGame *game, s32 type, u8 number);
u32 BalloonPop_UpdateSyncRequest(BalloonPopGame *game);
u32 BalloonPop_IsHostSyncDone(BalloonPopGame *game, u8 number);

// Host script and play.
void BalloonPop_RunHostScript(BalloonPopGame *game);
void BalloonPop_StepDisplayPhase(BalloonPopGame *game);
u32 BalloonPop_RunDemo(BalloonPopGame *game);
// One frame of play in the main step's order (sub-state 5).
void BalloonPop_PlayFrame(BalloonPopGame *game);
// The draw task's logic after the main step: pump, shots, balloon.
void BalloonPop_FrameTask(BalloonPopGame *game, s32 touchX, s32 touchY, s32 held, s32 newTouch);

// Balloon, shots and air.
void BalloonPop_NewBalloon(BalloonPopGame *game, u32 sizeClass);
void BalloonPop_ClearBalloon(BalloonPopGame *game);
void BalloonPop_InflateStep(BalloonPopBalloon *balloon);
void BalloonPop_ZoomBalloon(BalloonPopBalloon *balloon, u32 count, s32 *xZoom, s32 *yZoom);
s32 BalloonPop_AddAirToBalloon(BalloonPopGame *game, s32 amount, u32 sender);
s32 BalloonPop_GetFillPercent(const BalloonPopGame *game);
u32 BalloonPop_AddShot(BalloonPopGame *game, const BalloonPopAirRecord *record); // frames to the ring; 0 none free
void BalloonPop_UpdateShots(BalloonPopGame *game);
void BalloonPop_MakeAirRecord(const BalloonPopGame *game, u32 balloonNumber, s32 amount, BalloonPopAirRecord *record);
u32 BalloonPop_PushAirRecord(BalloonPopGame *game, const BalloonPopAirRecord *record);
const BalloonPopAirRecord *BalloonPop_PopAirRecord(BalloonPopGame *game);
void BalloonPop_ApplyBonusToQueue(BalloonPopGame *game, u32 kind);
void BalloonPop_StartExplosion(BalloonPopGame *game);

// Pump.
void BalloonPop_InitPump(BalloonPopPump *pump, u32 kind);
s32 BalloonPop_GetPumpVolume(const BalloonPopPump *pump);
void BalloonPop_UpdatePump(BalloonPopGame *game, s32 touchX, s32 touchY, s32 held, s32 newTouch);
