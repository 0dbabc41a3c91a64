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
// The bonus ring, the explosion, the balloon queue, the pick-up signs and
// the counter keep what they show in marks beside their sprites, so their
// logic runs the same whether or not the screen gave them sprites (the
// marks' sprites stay null without archive 173). The lower screen's 3D
// (the pump, its stand, the puffs and particles) is drawn by the scene;
// the pump's shape and strokes run without it.
//
// Sources: balloon_pop_app.cpp, balloon_pop_game.cpp, balloon_pop_link.cpp,
// balloon_pop_air.cpp, balloon_pop_pump.cpp, balloon_pop_ring.cpp,
// balloon_pop_explosion.cpp, balloon_pop_counter.cpp, balloon_pop_marks.cpp,
// balloon_pop_upper.cpp, balloon_pop_screens.cpp, balloon_pop_lower.cpp,
// balloon_pop_counter_text.cpp, balloon_pop_scene.cpp.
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

struct Sprite;
struct SpriteSet;

// What one sprite of the game shows: position (20.12 pixels), animation,
// the animation frames advanced since it was set (20.12), palette, affine
// scale, shown. `made` is 1 while the piece exists; its sprite may be null.
struct BalloonPopMark {
    Sprite *sprite;
    s32 x, y;
    u16 animation;
    s32 frame;
    u8 palette;
    u8 shown;
    u8 made;
    s32 scale;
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
    BalloonPopMark mark; // the sprite flies; x, y and scale below are its state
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

inline constexpr u32 BALLOON_POP_RING_ITEMS = 3;
inline constexpr u32 BALLOON_POP_RING_LEVELS = 5;

struct BalloonPopRingItem {
    BalloonPopMark item, flash, shadow;
    s32 angleOffset; // 20.12 degrees
    u8 state;        // 0 idle, 1 appearing, 2 riding, 3 hopping
    u8 step;
    u8 frames;
    u8 halfFrames;
    u8 kind; // 1 double, 2 half, 3 triple
    u8 atOwnSeat;
    u8 totalFrames;
    s16 x, y;               // pixels, while appearing
    s32 xSpeed, ySpeed;     // 20.12, while hopping
    s32 hopX, hopY;         // 20.12 ground position, while hopping
    BalloonPopMark sparkles[2];
    s32 sparkleXSpeed[2], sparkleYSpeed[2];
    u8 sparklesRunning;
    u8 sparkleFrames;
};

struct BalloonPopRingControl {
    s32 angle; // 20.12 degrees
    s32 speed; // 20.12 degrees a frame
    u32 frameCount;
    u8 steps;
    u8 stopped;
    u8 pause;
    u8 stepFrames;
    u8 level;
};

struct BalloonPopRing {
    BalloonPopRingItem items[BALLOON_POP_RING_ITEMS];
    BalloonPopRingControl control;
};

inline constexpr u32 BALLOON_POP_PIECES = 47;
inline constexpr u32 BALLOON_POP_CONFETTI = 36;
inline constexpr u32 BALLOON_POP_FRAGMENTS_END = 44;
inline constexpr u32 BALLOON_POP_SIGNS = 3;
inline constexpr u32 BALLOON_POP_QUEUE_ICONS = 5;
inline constexpr u32 BALLOON_POP_DIGITS = 6;

struct BalloonPopPiece {
    BalloonPopMark mark;
    s32 radius;      // 20.12 pixels
    s32 radiusSpeed;
    s32 angle;       // 20.12 degrees
    s32 angleSpeed;
    s16 life;        // frames
};

struct BalloonPopExplosion {
    s32 active;
    BalloonPopPiece pieces[BALLOON_POP_PIECES]; // 0-35 confetti, 36-43 fragments, 44-46 skin
};

struct BalloonPopQueueIcon {
    BalloonPopMark mark;
    u8 sizeClass;
    u8 state; // 1 waiting, 2 warning, 3 bursting
    u8 slot;  // 0 front to 4 back
    s16 balloonNumber;
};

struct BalloonPopPickupSign {
    BalloonPopMark sign, flash;
    s32 x, y; // 20.12
    s16 restingY;
    u8 kind;
    u8 step;
    u8 frames;
    u8 active;
    s16 delay;
};

// The own total on the lower screen: six digits on two strips each, and
// the still digits shown before and after play.
struct BalloonPopCounter {
    s16 stripAY[BALLOON_POP_DIGITS], stripBY[BALLOON_POP_DIGITS];
    u8 position[BALLOON_POP_DIGITS]; // 0-159: digit × 16 plus the part rolled
    u8 target[BALLOON_POP_DIGITS];
    u8 newDigits[BALLOON_POP_DIGITS];
    u8 passes[BALLOON_POP_DIGITS];
    u8 delay[BALLOON_POP_DIGITS];
    u8 pause;
    u8 settledCount;
    u8 state;
    u8 stillShown;
    u8 stillDigits[BALLOON_POP_DIGITS];
    s16 labelOffset; // (30 - the label's width) / 2; the strips' x follow it
    // The text sprites, while the lower screen has them (null otherwise).
    struct TextSprite *label, *stripA[BALLOON_POP_DIGITS], *stripB[BALLOON_POP_DIGITS];
    struct TextSprite *still[BALLOON_POP_DIGITS];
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
// Tests of whole games over a real link look at the running game once a
// frame, before its step (null: nobody).
using BalloonPopWatch = void (*)(struct BalloonPopGame *game, void *context);
void BalloonPop_SetWatchForTests(BalloonPopWatch watch, void *context);

inline constexpr u32 BALLOON_POP_PUFF_SIZES = 4;
inline constexpr u32 BALLOON_POP_PUFF_SLOTS = 8;
inline constexpr u16 BALLOON_POP_PUFF_FALLBACK_FRAMES = 30;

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
    BalloonPopRing ring;
    BalloonPopExplosion explosion;
    BalloonPopQueueIcon queueIcons[BALLOON_POP_QUEUE_ICONS];
    BalloonPopPickupSign signs[BALLOON_POP_SIGNS];
    BalloonPopCounter counter;
    BalloonPopMark seatMarkers[4];
    SpriteSet *upperSprites; // the upper screen's set; null without archive 173
    struct BgConfig *bg;     // layers 2-7; null without archive 173
    struct Window *nameWindows; // BALLOON_POP_NAME_WINDOWS, while the names show
    SpriteSet *lowerSprites; // the counter's frame and the demonstration's stylus
    BalloonPopMark counterFrame, stylus;
    struct TextSpriteManager *textSprites; // the counter's, with the lower sprites
    struct BalloonPopTextChars *textChars;  // their character space
    u8 ownTransfers;         // the sprite transfers are the game's to free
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
    struct BalloonPopScene *scene; // the lower screen's 3D; null without archive 173
    u16 puffFrames[BALLOON_POP_PUFF_SIZES][BALLOON_POP_PUFF_SLOTS]; // 0 free, else frames shown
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

// Marks.
void BalloonPopMark_Make(BalloonPopMark *mark, s32 x, s32 y, u32 animation, u32 palette);
void BalloonPopMark_Place(BalloonPopMark *mark, s32 x, s32 y); // whole pixels
void BalloonPopMark_PlaceFx(BalloonPopMark *mark, s32 x, s32 y);
void BalloonPopMark_Show(BalloonPopMark *mark, bool shown);
void BalloonPopMark_SetAnimation(BalloonPopMark *mark, u32 animation);
void BalloonPopMark_Advance(BalloonPopMark *mark, s32 frames); // 20.12
void BalloonPopMark_SetScale(BalloonPopMark *mark, s32 scale);
void BalloonPopMark_Delete(BalloonPopMark *mark);
s32 BalloonPopMark_X(const BalloonPopMark *mark); // whole pixels
s32 BalloonPopMark_Y(const BalloonPopMark *mark);

// The upper screen's sprites (archive 173's set 10004 with palettes 10006):
// made for every mark that exists when they load, and for each explosion
// piece as it is made. Without the archive nothing is drawn.
void BalloonPop_LoadUpperSprites(BalloonPopGame *game);
void BalloonPop_AddMarkSprite(BalloonPopGame *game, BalloonPopMark *mark, u32 priority);
void BalloonPop_DrawUpperSprites(BalloonPopGame *game);
void BalloonPop_FreeUpperSprites(BalloonPopGame *game);

// Screens' layers (archive 173): the lower screen's layers 2 and 3, the
// upper screen's 4-6 with the player colours and the balloon on affine
// layer 7, shown or hidden at V-blank as the balloon asks. A missing or
// short member is logged and what it holds stays undrawn.
inline constexpr u32 BALLOON_POP_COLOUR_SETS = 3; // upper BG, sprite palettes, sprite colours
inline constexpr u32 BALLOON_POP_NAME_WINDOWS = 4; // the message box and three names
inline constexpr u32 BALLOON_POP_MESSAGE_LENGTH = 320;

struct BalloonPopPlacement {
    s32 xScale, yScale; // the layer's scale parameters, 20.12
    s32 x, y;           // its offsets, pixels
};

void BalloonPop_OpenBg(BalloonPopGame *game);
void BalloonPop_CloseBg(BalloonPopGame *game);
void BalloonPop_LoadBalloonLayer(BalloonPopGame *game, u32 sizeClass);
void BalloonPop_ClearBalloonLayer(BalloonPopGame *game);
// The layer placement of a zoom: centred, 39 pixels down, shaken sideways.
void BalloonPop_GetBalloonPlacement(s32 xZoom, s32 yZoom, s32 shake, BalloonPopPlacement *out);
void BalloonPop_ScheduleBalloonZoom(BalloonPopGame *game, s32 xZoom, s32 yZoom);
void BalloonPop_BgVBlank(BalloonPopGame *game);
// Copies `size` colours and moves each present player's colour set to the
// set of that player's seat on this screen (set: BALLOON_POP_COLOUR_SETS).
void BalloonPop_CopyPlayerColours(const BalloonPopGame *game, u32 set, const u16 *from, u16 *to, u32 size);
void BalloonPop_ColourUpperSprites(BalloonPopGame *game);
// The other players' names in the name windows of their seats (VIPs in
// their own colours); the window of a seat, 0 for the own or none.
void BalloonPop_PrintNames(BalloonPopGame *game);
void BalloonPop_FreeNames(BalloonPopGame *game);
u32 BalloonPop_GetNameWindow(u32 count, u32 seat);
// The message box: message 3 of bank 9 in the standard frame until play.
void BalloonPop_PrintMessageBox(BalloonPopGame *game);
void BalloonPop_ClearMessageBox(BalloonPopGame *game);
// The name panels of seats nobody holds (2 players: the sides, 3: the
// top); with `all` every panel, as play starts.
void BalloonPop_BlankNamePanels(BalloonPopGame *game, u32 all);

// The lower screen's sprites: the counter's frame (archive 173) and the
// demonstration's stylus (the toolkit's archive), each undrawn when its
// members are missing.
void BalloonPop_LoadLowerSprites(BalloonPopGame *game);
void BalloonPop_DrawLowerSprites(BalloonPopGame *game);
void BalloonPop_FreeLowerSprites(BalloonPopGame *game);

// Bonus ring: stopped from init until the countdown ends, then one run a
// frame from the draw task.
void BalloonPop_InitRing(BalloonPopGame *game);
void BalloonPop_RunRing(BalloonPopGame *game);
// The first item at the own seat (its index in *index) and its kind; 0
// and no item otherwise.
u32 BalloonPop_FindRingItemAtSeat(const BalloonPopGame *game, u32 *index);
void BalloonPop_SetRingItemState(BalloonPopRingItem *item, u32 state);
// The ring's ellipse point of an angle (20.12 degrees), whole pixels.
void BalloonPop_RingPoint(s32 angle, s32 *x, s32 *y);

// Explosion and balloon queue. StartExplosion is the pop: 0 and nothing
// changes while the last explosion still runs.
u32 BalloonPop_StartExplosion(BalloonPopGame *game);
void BalloonPop_RunExplosion(BalloonPopGame *game);
void BalloonPop_DeleteExplosion(BalloonPopGame *game);
void BalloonPop_InitQueueIcons(BalloonPopGame *game);
void BalloonPop_RunQueueIcons(BalloonPopGame *game);
void BalloonPop_BurstQueueIcon(BalloonPopGame *game);
void BalloonPop_FreeQueueIcons(BalloonPopGame *game);
u32 BalloonPop_GetIconSizeClass(s32 balloonNumber);

// Pick-up signs: another player's bonus over that player's seat.
void BalloonPop_NewPickupSigns(BalloonPopGame *game);
void BalloonPop_ShowPickupSign(BalloonPopGame *game, u32 kind, u32 sender, u32 frames);
void BalloonPop_RunPickupSigns(BalloonPopGame *game);
void BalloonPop_FreePickupSigns(BalloonPopGame *game);

// Counter.
void BalloonPop_InitCounter(BalloonPopCounter *counter);
void BalloonPop_SetCounterValue(BalloonPopCounter *counter, u32 total);
void BalloonPop_RunCounter(BalloonPopCounter *counter);
bool BalloonPop_IsCounterSettled(const BalloonPopCounter *counter);
void BalloonPop_PlaceCounterStrips(BalloonPopCounter *counter);
void BalloonPop_DrawStillDigits(BalloonPopGame *game);
void BalloonPop_DeleteStillDigits(BalloonPopGame *game);

// The counter's text sprites on the lower screen: the label, two strips
// per digit and the still digits, each a message of bank 9 in font 0.
// Without the lower sprites, the BG or the message bank nothing is made
// and the counter's logic runs alone.
struct TextSprite *BalloonPop_MakeTextSprite(BalloonPopGame *game, u32 message, s32 x, s32 y, u32 heightTiles,
    u32 bgPriority, bool centre);
void BalloonPop_DeleteTextSprite(BalloonPopGame *game, struct TextSprite **sprite);
void BalloonPop_MakeStillDigitSprites(BalloonPopGame *game);
void BalloonPop_DeleteStillDigitSprites(BalloonPopGame *game);
void BalloonPop_NewCounterLabel(BalloonPopGame *game);
void BalloonPop_DeleteCounterLabel(BalloonPopGame *game);

// Pump.
void BalloonPop_InitPump(BalloonPopPump *pump, u32 kind);
s32 BalloonPop_GetPumpVolume(const BalloonPopPump *pump);
void BalloonPop_UpdatePump(BalloonPopGame *game, s32 touchX, s32 touchY, s32 held, s32 newTouch);
// The meter's blend towards red, 0-16 (12 for a full meter).
s32 BalloonPop_GetTintFraction(s32 value);

// The lower screen's 3D (archive 173 members 29-54, archive 190 member 10):
// opened with the screens, drawn once a frame after the frame task. The
// pump's palette, tinted by the meter, goes to texture-palette memory in
// the next upload. Puffs run in the game's record, so their slots fill and
// empty alike with or without their models.
void BalloonPop_OpenScene(BalloonPopGame *game);
void BalloonPop_CloseScene(BalloonPopGame *game);
void BalloonPop_DrawScene(BalloonPopGame *game);
void BalloonPop_TintPump(BalloonPopGame *game, s32 value);
void BalloonPop_UploadPumpPalette(BalloonPopGame *game);
u32 BalloonPop_IsPumpPaletteWaiting(const BalloonPopGame *game);
const u16 *BalloonPop_GetPumpColours(const BalloonPopGame *game, u32 *count); // the tinted copy
void BalloonPop_StartPumpParticles(BalloonPopGame *game, u32 n);              // emitters 0-2
u32 BalloonPop_CountPumpEmitters(const BalloonPopGame *game);
u32 BalloonPop_SpawnPuff(BalloonPopGame *game, s32 baseAmount);              // 0 when the size's slots are busy
void BalloonPop_AdvancePuffs(BalloonPopGame *game);
// The pump's bands as a display list (bytes written): the light, the
// scale by kind and swell, the material, the texture and 8 quads.
u32 BalloonPop_WritePumpList(const BalloonPopPump *pump, u32 textureAddress, u32 paletteAddress, void *buffer, u32 size);
