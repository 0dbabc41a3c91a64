#pragma once
// Ball toss, the first plaza minigame: two to four linked players flick
// balls at a turning bucket. This header holds the match's rules (the
// parent's match clock and stage advance, phases, scoring, the stage table
// and its blend, the leader tracker), the physics of throws, balls and the
// bucket, and the link protocol of a match (commands 22-29, the score-report
// handshake).
//
// Bounds: at most four players; 96 ball slots; scores are kept within
// 0-99,999 and combos within 0-99. Peer messages are checked once where
// they enter (BallToss_OnCommand): exact sizes, senders in the player
// table, commands 22, 23, 26, 27 and 29 only from link id 0, thrower
// indices below the player count, stage indices clamped to the table.
// Stage tables of fewer than six records clamp to their last record; an
// empty table reads as zeros, and a game on it keeps its first bucket.
// Main thread only.
//
// Sources: ball_toss_rules.cpp, ball_toss_balls.cpp, ball_toss_protocol.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 BALL_TOSS_PLAYERS = 4;
inline constexpr s32 BALL_TOSS_MATCH_FRAMES = 1200;
inline constexpr s32 BALL_TOSS_SCORE_MAX = 99999;
inline constexpr s32 BALL_TOSS_COMBO_MAX = 99;
inline constexpr s32 BALL_TOSS_PHASE1_FRAME = 660;
inline constexpr s32 BALL_TOSS_PHASE2_FRAME = 750;
inline constexpr u32 BALL_TOSS_BALLS = 96;
inline constexpr u32 BALL_TOSS_STAGE_SIZE = 24;
inline constexpr u32 BALL_TOSS_THROW_MESSAGE_SIZE = 20;
inline constexpr u32 BALL_TOSS_BLEND_STEPS = 16;
inline constexpr u32 BALL_TOSS_NO_LEADER = 0xFFFF;

// One record of the stage table (stored as six little-endian words).
struct BallTossStage {
    s32 hitThreshold;
    s32 spin;
    s32 cameraHeight;
    s32 cameraPitch;
    s32 bucketOffset;
    s32 bucketScale;
};

// The loaded stage member: its bytes and the number of whole records.
struct BallTossStageTable {
    const u8 *data;
    u32 count;
};
void BallToss_SetStageTable(BallTossStageTable *table, const u8 *data, u32 size);
// The record at index, clamped to the last one; zeros for an empty table.
BallTossStage BallToss_ReadStage(const BallTossStageTable *table, u32 index);
// The record as a game applies it: spin negated when spin reversed; with
// scale reversed the scale comes from record 5 - index (at least 0).
BallTossStage BallToss_StageValues(const BallTossStageTable *table, u32 index, bool scaleReversed,
    bool spinReversed);

// The parent's match record.
struct BallTossHostState {
    s32 framesLeft;
    s32 running;
    s32 playerCount;
    s32 finalScore[BALL_TOSS_PLAYERS];
    u32 arrivedMask;
    const BallTossStageTable *stages;
    u16 totalHits;
    u8 stageIndex;
    u8 stageChanged;
};
void BallToss_InitHostState(BallTossHostState *host, s32 frames, s32 playerCount, const BallTossStageTable *stages);
// One play frame of the clock: 1 once it has run out; until then the stage
// index follows the total hits upward.
u32 BallToss_RunMatchClock(BallTossHostState *host);
void BallToss_CountHit(BallTossHostState *host);
// A player's final score, once per index, clamped to 0-99,999.
void BallToss_StoreFinalScore(BallTossHostState *host, u32 index, s32 score);
u32 BallToss_AllFinalScores(const BallTossHostState *host);

// Phases and scoring.
s32 BallToss_PhaseAt(s32 frame);
u16 BallToss_PhaseTilt(s32 phase, s32 frame);
s32 BallToss_Points(s32 combo, s32 phase);

// The 20-byte body of command 24.
struct BallTossThrow {
    u16 thrower;
    u16 hit;
    FixedVec3 direction;
    s32 speed;
    FixedVec3 start;
    s32 combo;
    s32 strong;
};
void BallToss_WriteThrowMessage(const BallTossThrow *thrown, u8 *out);
BallTossThrow BallToss_ReadThrowMessage(const u8 *in);

// Sides and the screen-to-arena mapping.
u16 BallToss_SideAngle(u32 count, u32 index);
FixedVec3 BallToss_ScreenToArena(s32 x, s32 y);
void BallToss_ArenaToScreen(const FixedVec3 *arena, s32 *x, s32 *y);
FixedVec3 BallToss_RotateToSide(const FixedVec3 *v, u32 index, u32 count);

struct BallTossTouchTrail {
    s32 recording;
    u32 entries[8];
    u16 head;
    u16 tail;
};

struct BallTossBall {
    u8 state;
    u8 done;
    u16 age;
    BallTossThrow thrown;
    FixedVec3 position;
    s16 landingCountdown;
    u16 comboAtLanding;
    s32 beenInside;
    s32 distance;
};

enum BallTossBallState : u8 {
    BALL_TOSS_BALL_FREE = 0,
    BALL_TOSS_BALL_OWN = 1,
    BALL_TOSS_BALL_REMOTE = 2,
    BALL_TOSS_BALL_LANDING = 3,
    BALL_TOSS_BALL_TO_SEND = 4,
    BALL_TOSS_BALL_BOUNCED = 5,
};

struct BallTossBucket {
    u8 active;
    u8 scoring;
    u16 angle;
    u16 tilt;
    u16 spin;
    s32 mouthRadius;
    FixedMtx33 tiltMatrix;
    FixedMtx33 turnMatrix;
    FixedMtx33 combined;
    FixedVec3 mouthNormal;
    FixedVec3 mouthCentre;
    s32 planeConstant;
    s32 attractionRange;
    s32 attractionFactor;
    FixedVec3 base;
    s32 scale;
    s32 a, b, d, e, f, g;
    s32 topRadius, bottomRadius, radiusDifference, modelScale;
    FixedVec3 world;
    s32 bodyHeight;
};
void BallToss_InitBucket(BallTossBucket *bucket);
void BallToss_SetBucketAngle(BallTossBucket *bucket, u16 angle);
void BallToss_SetBucketTilt(BallTossBucket *bucket, u16 tilt);
void BallToss_SetBucketScale(BallTossBucket *bucket, s32 scale);

enum BallTossMouth : u8 {
    BALL_TOSS_MOUTH_NONE = 0,
    BALL_TOSS_MOUTH_SCORE = 1,
    BALL_TOSS_MOUTH_PULL = 2,
};
u32 BallToss_MouthTest(const BallTossBucket *bucket, const FixedVec3 *p, const FixedVec3 *v, FixedVec3 *correction);
bool BallToss_BodyTest(const BallTossBucket *bucket, const FixedVec3 *p);

struct BallTossStageBlend {
    s32 current[6];
    s32 start[6];
    s32 delta[6];
    s32 step;
};

struct BallTossLeaderTracker {
    u32 score[BALL_TOSS_PLAYERS];
    u32 mask;
    u32 leader;
};

// One player's match: the rules, the balls and the bucket.
struct BallTossGame {
    s32 phase;
    s32 counting;
    s32 frame;
    s32 length;
    s32 playerCount;
    s32 ownIndex;
    s32 score;
    s32 combo;
    BallTossTouchTrail trail;
    s32 framesSinceRelease;
    BallTossBall balls[BALL_TOSS_BALLS];
    BallTossBucket bucket;
    BallTossStageBlend blend;
    const BallTossStageTable *stages;
    u16 stage;
    u16 previousStage;
    u8 scaleReversed;
    u8 spinReversed;
    s32 variantSet;
    BallTossLeaderTracker leader;
    u32 leaderColour;  // the player whose colour the bucket shows; NO_LEADER: unchanged
    s32 cameraHeight;
    s32 cameraPitch;
    u8 announcementActive;
    u8 comboShown;     // the combo display is open
    u8 finishing;      // ended balls are dropped, never sent
    u16 lastSound;     // the last sound effect asked for (tests and the view read it)
};

void BallToss_InitGame(BallTossGame *game, s32 length, s32 playerCount, s32 ownIndex,
    const BallTossStageTable *stages);
void BallToss_ApplyVariant(BallTossGame *game, bool scaleReversed, bool spinReversed);
void BallToss_SetStage(BallTossGame *game, u32 index);
// One blend step (at most 16), applied to the bucket and camera.
void BallToss_StepBlend(BallTossGame *game);
void BallToss_OnScoreReport(BallTossGame *game, u32 score, u32 index);
// The leader check of a play frame: once every player reported.
void BallToss_UpdateLeader(BallTossGame *game);
// An own ball landed: points, combo and sounds.
void BallToss_ScoreLanding(BallTossGame *game);
void BallToss_ResetCombo(BallTossGame *game);
// Plays a sound effect and keeps it as the last one asked for.
void BallToss_PlaySound(BallTossGame *game, u16 effect);

// Touch: held (with this frame's samples) and released.
struct BallTossTouchPoint {
    u16 x, y;
};
void BallToss_TouchHeld(BallTossGame *game, const BallTossTouchPoint *samples, u32 count, BallTossTouchPoint current);
void BallToss_TouchReleased(BallTossGame *game);

// Balls.
s32 BallToss_SpawnBall(BallTossGame *game, const BallTossThrow *thrown, u8 state);
void BallToss_StepBalls(BallTossGame *game);
void BallToss_FinishBalls(BallTossGame *game);
bool BallToss_AnyBallActive(const BallTossGame *game);
// 1 with the first waiting own landed ball's message written (slot cleared).
u32 BallToss_TakeThrowToSend(BallTossGame *game, u8 *message);
void BallToss_OnRemoteThrow(BallTossGame *game, const BallTossThrow *thrown);
void BallToss_UpdateBucket(BallTossGame *game);
// Own balls in flight become remote (the finish: nothing more lands).
void BallToss_DisownBalls(BallTossGame *game);

// The play frame's rules without the view: phase, touch, blend, leader,
// balls, bucket, finishing, frame counter. 1 once the frame reached the length.
struct BallTossTouchFrame {
    u32 touched;
    u32 count;
    BallTossTouchPoint samples[8];
    BallTossTouchPoint current;
};
u32 BallToss_PlayRules(BallTossGame *game, const BallTossTouchFrame *touch);

// The link protocol of a match, ids 22-29.
enum BallTossCommand : u32 {
    BALL_TOSS_CMD_START = 22,
    BALL_TOSS_CMD_END = 23,
    BALL_TOSS_CMD_THROW = 24,
    BALL_TOSS_CMD_FINAL_SCORE = 25,
    BALL_TOSS_CMD_RESULTS = 26,
    BALL_TOSS_CMD_STAGE = 27,
    BALL_TOSS_CMD_SCORE_REPORT = 28,
    BALL_TOSS_CMD_RESUME = 29,
};
inline constexpr u32 BALL_TOSS_REPORT_INTERVAL = 30;

using BallTossSendFn = u32 (*)(u32 command, const void *data, u32 size);

// A match's shared state as one machine sees it: flags set by the
// commands, the parent's record, the handshake, the game.
struct BallTossMatch {
    BallTossSendFn send;  // the link's send; tests put their own here
    u8 linkIdOfIndex[BALL_TOSS_PLAYERS];
    u32 playerCount;
    u32 ownIndex;
    u32 ownLinkId;
    s32 startReceived;
    s32 endReceived;
    s32 resultsReceived;
    s32 finalScoreSent;
    s32 results[BALL_TOSS_PLAYERS];
    BallTossHostState *host;  // parent only
    BallTossGame *game;
    u32 reportCycle;
    s32 sendingAllowed;
    u8 reportsReceived[BALL_TOSS_PLAYERS];
    u8 reportPending;  // a refused report, tried again next frame
    u8 resumePending;  // a refused command 29, tried again next frame
    u8 endPending;     // the parent's clock ran out; 23 goes out until it returns
};

// The player index of a link id, or 4 when it is not in the match.
u32 BallToss_IndexOfLink(const BallTossMatch *match, u32 linkId);
// The single entry of every peer command: drops what is malformed, then
// applies it.
void BallToss_OnCommand(BallTossMatch *match, u32 command, u32 senderLinkId, u32 size, const void *data);
void BallToss_SetCommands(BallTossMatch *match);
u32 BallToss_SendIfAllowed(BallTossMatch *match, u32 command, const void *data, u32 size);
// One frame of play (the application's state 7): 1 once the final score
// went out after command 23.
u32 BallToss_PlayFrame(BallTossMatch *match, const BallTossTouchFrame *touch);
// The parent, after the end: command 26 once every final score arrived.
u32 BallToss_SendResults(BallTossMatch *match);
