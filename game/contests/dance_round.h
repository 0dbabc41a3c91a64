#pragma once
// The dance round (ContestDanceRound in contest.h): four contestants on a
// stage, one in front and three behind. For four turns the music plays;
// the front dancer leads a pattern of up to four moves on a half-beat grid
// in the first half of each of two segments and the others repeat it in
// the second half; each move is judged by its distance from the nearest
// half beat (and for a follower by matching the leader) and scores points.
// The stage then rotates so that the next contestant leads. At the end the
// dance scores and the standing go into the record.
//
// The owner of the sequence (unlinked the player, linked the host) posts
// each step over the round's channel; every participant's receive
// operation starts the step's task, which acknowledges when it is done.
// Moves: each process judges only its own contestant; linked, the move
// goes out as link command 25 and is applied when it comes back (to every
// process in link order); computer dancers move from the seeds the turn
// data carries, so every process makes the same computer moves.
//
// The beat clock follows the tick count of the music on sound handle 7
// (the V-blank runs it). Its frames are the game's 30 a second, a beat
// being P / 10,000 of them: at 60 game frames a second it steps every other
// V-blank, and the turn's cooldowns count its frames. While the music has
// given no tick at all for the intro's length, the clock counts frames
// alone, so a silent music still ends.
//
// What the round shows is kept in DanceShown, and drawn from it when
// archive 45 and the 3D state are there (archive 46's sprites, labels and
// sparkles and archive 61's particles each only when present); without
// them the round runs undrawn (logged) with the same sequence, timing,
// judging and scores.
//
// Sources: dance_round.cpp (application, steps, rows, turn task),
// dance_rules.cpp (tables, clock, judging, computer dancers, moves),
// dance_panel.cpp (the lower screen's button panel and input),
// dance_display.cpp (the drawn stage, dancers, sprites and panel),
// dance_messages.cpp (the message windows).
#include "game/contests/contest.h"
#include "game/contests/contest_channel.h"
#include "game/contests/contest_round.h"
#include "zul/types.h"

#include <cstddef>

struct BgConfig;
struct MessageLoader;
struct String;
struct StringTemplate;
struct Window;
struct CharacterData;
struct DressUpDisplay;
struct PaletteBlock;
struct ParticleSystem;
struct Process;
struct Render3DState;
struct ScreenBlock;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;
struct TextSpriteManager;

inline constexpr u32 CONTEST_DANCE_HEAP = 23;
inline constexpr u32 CONTEST_DANCE_HEAP_SIZE = 1310720;
inline constexpr u32 CONTEST_DANCE_ROWS = 13;
inline constexpr u32 CONTEST_CMD_DANCE_MOVE = 25;
inline constexpr u32 DANCE_MUSIC_ROWS = 7;
inline constexpr u32 DANCE_LEADER_SLOTS = 8;
inline constexpr u32 DANCE_GAUGE_MARKERS = 68;
inline constexpr u32 DANCE_MOTION_RING = 32;
inline constexpr u32 DANCE_SPARKLES = 16;
inline constexpr u32 DANCE_MUSIC_HANDLE = 7;
inline constexpr u16 DANCE_DARK = 0x254A;
inline constexpr u16 DANCE_FULL = 0x7FFF;
inline constexpr u32 DANCE_MESSAGE_BANK = 206;
inline constexpr u32 DANCE_BG_ARCHIVE = 45;
inline constexpr u32 DANCE_APPLIED_LOG = 128; // every move of a round

enum DanceRow : u32 {
    DANCE_ROW_STAGE = 3,
    DANCE_ROW_END = 4,
    DANCE_ROW_TURN = 5,
    DANCE_ROW_ROTATE = 6,
    DANCE_ROW_TURN_INTRO = 7,
    DANCE_ROW_TURN_END = 8,
    DANCE_ROW_MESSAGE = 9,
    DANCE_ROW_STATE = 10,
    DANCE_ROW_MUSIC = 11,
    DANCE_ROW_MUSIC_END = 12,
};

struct DanceMusicRow {
    u16 sequence;
    u16 tempo;
    u8 segments;
    u8 moves;
    u8 introBeats;
    u8 outroBeats;
    u8 thresholds[4];
};
static_assert(sizeof(DanceMusicRow) == 12);

// Sent whole by row 10; little-endian on the wire like every field here.
struct DanceRoundState {
    u8 danceOrder[4];
    u8 turn;
    u8 positions[4];
    u8 reserved0;
    u16 danceScore[4];
    u8 reserved1[2];
    u32 sequence;
    u32 beat;    // P, 1/10,000 frame
    u32 segment; // L, frames
    u32 intro;
    u32 outro;
    u32 ticksFactor; // P / 48
    u16 tempo;
    u8 moves;
    u8 level;
};
static_assert(sizeof(DanceRoundState) == 48);
static_assert(offsetof(DanceRoundState, danceScore) == 10);
static_assert(offsetof(DanceRoundState, sequence) == 20);
static_assert(offsetof(DanceRoundState, tempo) == 44);

struct DanceTurnData {
    u8 leader;
    u8 turnIndex;
    u8 positions[4];
    u8 reserved0[2];
    u32 beat;
    u32 segment;
    u16 tempo;
    u8 reserved1[2];
    u32 seeds[4];
    DanceMusicRow music;
    u8 messageContestant;
    u8 reserved2[3];
    u8 messageNumber;
    u8 reserved3;
    u8 message;
    u8 messageFrames;
    u8 messageKeep;
    u8 reserved4[3];
};
static_assert(sizeof(DanceTurnData) == 60);
static_assert(offsetof(DanceTurnData, seeds) == 20);
static_assert(offsetof(DanceTurnData, music) == 36);
static_assert(offsetof(DanceTurnData, messageContestant) == 48);
static_assert(offsetof(DanceTurnData, message) == 54);

enum DanceMoveFlag : u8 {
    DANCE_MOVE_LAST = 1,
    DANCE_MOVE_WRONG_KIND = 2,
    DANCE_MOVE_VALID = 4,
};

// One judged move: the 10-byte payload of link command 25.
struct DanceMove {
    u16 elapsed;
    u8 contestant;
    u8 kind; // 1 up, 2 down, 3 left, 4 right
    u8 judgement; // 0 perfect, 1 good, 2 miss
    u8 grade;     // 0-4
    u8 slot;
    u8 orderPosition; // 0 leader
    u8 flags;
    u8 reserved;
};
static_assert(sizeof(DanceMove) == 10);

struct DanceComputerDancer {
    u32 times[8];
    u8 buttons[8];
    u8 pending[8];
    u32 seed;
    s16 cooldown;
    u8 made;
    u8 contestant;
    u8 orderPosition; // 4 when off the stage
    u8 skill;
    u8 planned; // a follower's next move
};

// What the round shows, kept for its tests and its log.
struct DanceGaugeMarker {
    s16 x;
    s16 y;
    u8 animation;
    u8 kind;
    u8 orderPosition;
};

struct DanceJudgementSlot {
    u8 shown;
    u8 judgement;
    u8 frame; // 0-19: rising 5, held 15
    u8 cancelled; // count of judgements this slot cut short
};

struct DanceMotion {
    u8 kinds[DANCE_MOTION_RING];
    u8 last[DANCE_MOTION_RING];
    u8 score[DANCE_MOTION_RING];
    u8 read;
    u8 running;
    u8 frame;
    u8 jumps; // jumps made (up moves of a dancer that can jump)
    u8 rises; // up moves made as a rise
};

// One sparkle: pixels and pixels a frame; age 0 when free.
struct DanceSparkle {
    s16 x;
    s16 y;
    s8 vx;
    s8 vy;
    u8 age;
    u8 follower;
};

struct DanceShown {
    u8 stageTint;            // 0 none, 1-4 by kind, 5 miss
    u16 dancerTint[4];       // by contestant
    u8 dancerFade[4];        // the final tint, sixteenths by place
    DanceGaugeMarker markers[DANCE_GAUGE_MARKERS];
    u8 markerCount;
    DanceJudgementSlot judgements[3];
    DanceMotion motion[4];
    u8 sparkles[4];          // live per contestant
    u16 sparklesMade[4];
    DanceSparkle sparkle[4][DANCE_SPARKLES];
    u8 bigEffects;
    u8 smallEffects;
    u8 perfectParticles;
    u8 goodParticles;
    u8 lastParticleSlot;
    u8 message;              // last message index shown (0 none)
    u8 messageOpen;
    u8 turnMessage;          // 4 or 5 while shown, 0 none
    u8 rotations;
    u8 rotating;
    u8 entrance;             // 1 jumped, 2 shook
    u8 bouncing;
    u8 shadows; // shown from the stage's start
    u16 gaugeFill;           // pixels
    u8 cueFlashes;
    u8 cueFlash;             // sixteenths toward white, falling one a frame
    u8 cueFlashFollower;     // the flash's palette: 3 for a follower, 4 for the leader
    u8 stageDark;            // sixteenths toward black while the stage rotates
    u8 successFlash;         // sixteenths toward white after a success effect, falling over 8 frames
    u8 beatMarker;           // shown
};

// The lower screen's panel.
struct DancePanel {
    u8 layout; // 255 before the first
    u8 pressButton; // 255 idle
    u8 pressFrame;
    u8 dim;    // sixteenths toward black
    u8 labelsShown; // bit per label 0-5
    u16 paletteLoads;
    u16 tilemapLoads;
    u16 charLoads;
    s8 labelOffset[4]; // the pressed button's label, pixels down
};

struct DanceInput {
    u8 state; // 0 closed, 1 open, 2 pressed
    u8 cooldown;
};

struct DanceStepState {
    u16 subState;
    u16 jump;
    u32 counter;
};

struct DanceTurnTask;

// A dancer's display entry: where it stands (pixels) and its depth.
struct DanceDancer {
    s32 x;
    s32 y;
    s32 depth;
    u8 front;
};

// The messages' text (null when undrawn).
struct DanceText {
    MessageLoader *loader;
    StringTemplate *words;
    String *line;
    String *raw;
    Window *box;  // window 0
    Window *turn; // window 1
    u8 printer;
    u8 shown[2];
};

// What the drawn screens hold (null or empty when undrawn).
struct DanceDrawn {
    DressUpDisplay *displays[4];
    void *panelCharsOwner[2];
    CharacterData *panelChars[2];
    void *panelMapsOwner[4];
    ScreenBlock *panelMaps[4];
    void *panelPalettesOwner[2];
    PaletteBlock *panelPalettes[2];
    void *typeColoursOwner;
    PaletteBlock *typeColours;
    void *buttonLooksOwner;
    CharacterData *buttonLooks; // three looks of the four buttons, 18 x 12 tiles
    u8 buttonLook[4];           // the look drawn per button, 255 none
    u16 panelPalette[256];
    u8 panelLayout; // drawn, 255 none
    u8 panelDim;
    u16 gaugeFill;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *beatMarker;
    SpriteHandle *cursor;
    SpriteHandle *shadows[4];
    SpriteHandle *judgements[3];
    SpriteHandle *markers[DANCE_GAUGE_MARKERS];
    u8 markerSprites;
    SpriteHandle *sparkles[4][DANCE_SPARKLES];
    u8 sparkleResources; // archive 46's sparkles loaded
    TextSpriteManager *labelSprites; // the panel's six labels on the lower screen
    ContestLabel labels[6];
    u8 labelsDrawn; // bit per label shown
    u8 fontLoaded;  // font 2 loaded by the round
    s8 labelOffsets[4];
    ParticleSystem *particles; // archive 61's member 3, null without it
    void *particleWork;
    u16 stagePalette[13 * 16]; // main BG palettes 0-12 as loaded, before tints and fades
    u32 stageLook;             // the tint, flash and fade last drawn (0xFFFFFFFF none)
};

struct ContestDanceRoundWork {
    ContestManager *manager;
    SysTask *mainTask;
    SysTask *motionTask;
    const DanceMusicRow *music;
    u8 canJump[4];
    u8 perfectInARow[4];
    u8 misses[4];
    u8 followerPerfect;
    u8 followerGood;
    u8 followerMiss;
    u8 ownOrder;
    DanceRoundState state;
    DanceTurnData turn;
    DancePanel panel;
    u8 counting;
    s64 clock;
    s64 segmentStart;
    u32 drift;
    u32 musicClock;
    u32 lastTicks;
    u32 silentFrames;
    u8 clockPhase;     // V-blanks since the clock's last step
    u8 clockSteps;     // clock frames moved since the turn task last took them
    u8 turnClockSteps; // the clock frames of the turn task's frame
    u16 step;
    u8 displayOn;
    ContestChannel channel;
    DanceMove leaderSlots[DANCE_LEADER_SLOTS];
    DanceStepState stepState;
    u8 ended;
    u8 messageShown;
    u8 fixedLevel;
    u8 mainState;
    DanceTurnTask *turnTask;
    SysTask *rowTasks[8]; // the row tasks running, removed at exit
    DanceShown shown;
    u32 movesDropped; // command-25 moves refused
    DanceMove applied[DANCE_APPLIED_LOG]; // the latest applied moves, for the log and tests
    u16 appliedCount;
    u16 turnEndScores[4][4]; // each turn's scores as its task ended, before the master's state came
    DanceDancer dancers[4];
    u8 drawnScreens; // 0: runs undrawn
    Render3DState *render3d;
    BgConfig *bg;
    DanceDrawn drawn;
    DanceText text;
};

// Tables and timing (dance_rules.cpp).
const DanceMusicRow *DanceRound_GetMusicRow(u32 row);
// The music row and level for the contest; fixed is set in linked
// contests with version-zero players.
void ContestDanceRound_GetMusicAndLevel(const ContestManager *manager, u32 *row, u32 *level, u8 *fixed);
// 0 member, 1 segment beats, 2 gauge tiles, 3 gauge width, 4 slots; other
// selectors give 0.
u32 ContestDanceRound_GetLevelValue(u32 level, u32 selector);
// P, L, intro, outro, ticks factor, tempo, moves and level.
void DanceRound_ComputeTempo(DanceRoundState *state, const DanceMusicRow *music, u32 level);
// The clock frame of turn n's start (counted from the dance music's start).
u32 DanceRound_TurnStart(const DanceRoundState *state, u32 segments, u32 turn);
// The clock the music's ticks give: (ticks x factor + 5,000) / 10,000 + 1.
u32 DanceRound_ExpectedClock(u32 ticks, u32 factor);
// One step of the beat clock with the music's tick count: on time from the
// count's clock to the next tick's, set back to the latter when past it,
// set forward when two frames behind or one behind for 20 steps.
void DanceRound_StepClock(ContestDanceRoundWork *round, u32 ticks);
// The clock's frames are the game's 30 a second: 2 V-blanks each at 60
// game frames a second ("60Fps"), else 1.
u32 DanceRound_VBlanksPerClockFrame();
// One V-blank: the clock steps when a clock frame has passed.
void DanceRound_RunClock(ContestDanceRoundWork *round, u32 ticks);
// The frames the clock has moved forward since the last call (the turn
// task takes them each frame to count its cooldowns in clock frames); a
// step the music sets back moves none.
u32 DanceRound_TakeClockSteps(ContestDanceRoundWork *round);

// Judging.
void DanceMove_NearestSlot(u32 e, u32 beat, u32 *error, u32 *slot);
void DanceMove_Grade(u32 error, const u8 thresholds[4], u8 *judgement, u8 *grade);
void DanceMove_Judge(u32 contestant, u32 button, u32 e, u32 beat, const u8 thresholds[4], DanceMove *move,
    const DanceMove *reference, u32 orderPosition, u32 count, u32 moves, u32 level);
// The move as a peer may send it: a contestant of the sender's own, a kind
// 1-4, judgement and grade that agree, a slot inside the segment and the
// contestant's order position in this turn.
bool DanceMove_IsAcceptable(const ContestDanceRoundWork *round, const DanceMove *move, u32 sender);
// The only operation that changes the scores; every process runs it for
// every move.
void ContestDanceRound_ApplyMove(ContestDanceRoundWork *round, const DanceMove *move);
// The handler of link command 25 (context unused; the running round).
void ContestDanceRound_OnMove(u32 netId, u32 size, const void *data, void *context);

// Computer dancers (seeded: Contest_NextSeededRandom).
void DanceComputer_PlanLead(ContestDanceRoundWork *round, DanceComputerDancer *dancer, u32 segment, u32 beat);
u32 DanceComputer_LeadSpread(u32 rank, u32 skill);
s32 DanceComputer_FollowSpread(u32 rank, u32 type, u32 skill, s32 slot, s32 prevSlot, u32 level, u32 fixed);
s32 DanceComputer_FollowWrongChance(u32 rank, u32 type, u32 skill, s32 slot, s32 prevSlot, u32 kind,
    u32 prevKind, u32 fixed);
// One frame of a computer contestant in state 2 of the turn; judged moves
// go to the relay.
void DanceComputer_Act(ContestDanceRoundWork *round, DanceComputerDancer *dancer, u32 e);

// The standing from the summed round points (visual + dance), best first;
// equal sums keep the lower index ahead.
void DanceRound_SortStanding(const u16 sums[4], u8 order[4]);
// The final tint places: by dance score, equal scores share a place.
void DanceRound_TintPlaces(const u16 scores[4], u8 places[4]);

// Display records (dance_rules.cpp).
void ContestDanceRound_AddGaugeMarker(ContestDanceRoundWork *round, const DanceMove *move);
void ContestDanceRound_ShowJudgement(ContestDanceRoundWork *round, u32 judgement, u32 orderPosition);
// False when the ring is full (the move is not queued).
bool ContestDanceRound_QueueMotion(ContestDanceRoundWork *round, u32 contestant, u32 kind, u32 last, u32 score);
void ContestDanceRound_AddSparkles(ContestDanceRoundWork *round, u32 contestant, u32 judgement, u32 score);
void ContestDanceRound_ReplayTints(ContestDanceRoundWork *round, u32 e);
// One frame of the judgements, motions and sparkles.
void ContestDanceRound_AnimateShown(ContestDanceRoundWork *round);

// The drawn screens (dance_display.cpp). False (nothing kept) without
// archive 45's stage members.
bool ContestDanceRound_SetUpScreens(ContestDanceRoundWork *round);
void ContestDanceRound_FreeScreens(ContestDanceRoundWork *round);
// Archive 46's gauge markers, judgements, beat marker, gauge cursor and
// shadows; false (none
// kept) when one cannot be loaded: the stage is then drawn without them.
bool ContestDanceRound_SetUpSprites(ContestDanceRoundWork *round);
void ContestDanceRound_FreeSprites(ContestDanceRoundWork *round);
// Bank 206's messages in windows 0 (the box) and 1 (the turn message) on
// the text layer; false (nothing kept) without the drawn screens.
bool ContestDanceRound_SetUpMessages(ContestDanceRoundWork *round);
void ContestDanceRound_FreeMessages(ContestDanceRoundWork *round);
// Prints message index 1-7 into window 0 or 1 (clearing the other) with
// the contestant and number for its slots; false when nothing is printed.
bool ContestDanceRound_PrintMessage(ContestDanceRoundWork *round, u32 which, u32 message, u32 contestant,
    u32 number, u32 speed);
bool ContestDanceRound_IsPrinting(const ContestDanceRoundWork *round);
void ContestDanceRound_ClearMessage(ContestDanceRoundWork *round, u32 which);
// The four figures from the photos at their stage positions.
void ContestDanceRound_CreateDancers(ContestDanceRoundWork *round);
// Every dancer's entry at its stage position.
void ContestDanceRound_PlaceDancers(ContestDanceRoundWork *round);
// The rotation's frame of frames: from the positions before, each dancer
// one place on (the leader round the back, position 1 round the front).
void ContestDanceRound_PlaceRotation(ContestDanceRoundWork *round, const u8 before[4], u32 frame, u32 frames);
void ContestDanceRound_DrawFrame(ContestDanceRoundWork *round);
// Archive 61's member 3 in a particle system of the round's own; false
// (none) without the file or the 3D state.
bool ContestDanceRound_SetUpParticles(ContestDanceRoundWork *round);
void ContestDanceRound_FreeParticles(ContestDanceRoundWork *round);
// Emitter n of the round's particles at (x, y, z) (20.12); nothing without
// them or when the file has no emitter n.
void ContestDanceRound_Emit(ContestDanceRoundWork *round, u32 emitter, s32 x, s32 y, s32 z);
// The x of a move's particles at a slot (20.12), by level.
s32 ContestDanceRound_ParticleX(u32 level, u32 slot);
void ContestDanceRound_VBlankUploads(ContestDanceRoundWork *round);

// The panel and input (dance_panel.cpp).
void DancePanel_Init(DancePanel *panel);
void DancePanel_Show(DancePanel *panel, u32 layout, u32 force);
// A button 0-3 or -1; touch first, then the keys of the frame.
s32 DancePanel_Poll(DancePanel *panel);
// The button a touch at (x, y) begins on, or -1.
s32 DancePanel_TouchButton(u32 x, u32 y);
// The button of the frame's new keys, or -1.
s32 DancePanel_KeyButton(u32 newKeys);
bool DancePanel_IsIdle(const DancePanel *panel);
void DancePanel_Animate(DancePanel *panel);
// 1 when no input is taken this frame; button is -1 or 0-3.
u32 DanceInput_Poll(ContestDanceRoundWork *round, DanceInput *input, s32 *button, u32 lock, u32 close);

// The running round, or null.
ContestDanceRoundWork *ContestDanceRound_GetRunning();
// The rows' table and the receive operation.
const ContestChannelRow *ContestDanceRound_GetRows();
// The master's steps: 1 next, 2 jump, 3 end, 0 again next frame.
s32 ContestDanceRound_RunStep(ContestDanceRoundWork *round);
// Whether the own contestant may input at e: in its half, fewer than N
// moves made, until a quarter beat before its half ends.
bool DanceTurn_InputOpen(bool leads, u32 e, u32 segment, u32 beat, u32 made, u32 moves);
// The clock frames since the segment start (0 before).
u32 DanceRound_Elapsed(const ContestDanceRoundWork *round);
// Hands a judged move to the contestant's relay (applied here unlinked or
// for a computer contestant, else sent as command 25).
void DanceRound_Relay(ContestDanceRoundWork *round, const DanceMove *move);
