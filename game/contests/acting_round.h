#pragma once
// The acting round (ContestActingRound in contest.h): four turns in which
// each contestant performs one of its creature's moves before one of three
// judges. The owner of the sequence (unlinked the player, linked the host)
// collects the choices, lets the computer contestants choose by their rule
// table, judges every performance (appeal, the move's contest effect, the
// bonus carried from the last turn, the judge's voltage) and the end of
// each turn, and posts each result as a numbered command over the round's
// channel; after the fourth turn each slot's total becomes its
// actingScore.
//
// The judging block, turn state and payload travel between machines, so
// their layouts are pinned below. Contest effects above 23 count as effect
// 0 and categories above 4 match nothing; a creature that has no
// selectable move may repeat its last one, and one with no move at all
// performs move 0. Without archive 45 or 46 (or the 3D state) the round
// runs undrawn and still judges.
//
// Sources: acting_round.cpp (application, sequence, commands),
// acting_judging.cpp (judging and rule helpers), acting_ai.cpp (computer
// contestants), acting_display.cpp (the stage and score board),
// acting_effects.cpp (the stage's animated effects), acting_panel.cpp
// (the lower screen's choice panel), acting_scenes.cpp (the scene each
// command plays before its reply).
#include "game/contests/contest.h"
#include "game/contests/contest_channel.h"
#include "game/contests/contest_round.h"
#include "game/graphics/bg/window.h"
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

#include <cstddef>

struct BgConfig;
struct CreatureSprite;
struct CreatureSpriteManager;
struct MessageLoader;
struct MoveAnimSystem;
struct PaletteData;
struct String;
struct StringTemplate;
struct Render3DState;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;
struct TextSpriteManager;

inline constexpr u32 CONTEST_ACTING_HEAP = 21;
inline constexpr u32 CONTEST_ACTING_HEAP_SIZE = 0x70000;
inline constexpr u32 CONTEST_ACTING_TURNS = 4;
inline constexpr u32 CONTEST_ACTING_STEPS = 16;
inline constexpr u32 CONTEST_ACTING_COMMANDS = 22;
inline constexpr u32 CONTEST_ACTING_MESSAGE_ROWS = 47;
inline constexpr u32 CONTEST_ACTING_AI_RULES = 165;
inline constexpr u32 CONTEST_ACTING_MAX_VOLTAGE = 50;
inline constexpr u16 CONTEST_MESSAGE_KEEP = 30000;

enum ContestActingCommandId : u32 {
    ACTING_CMD_SYNC = 0,
    ACTING_CMD_FINISH = 1,
    ACTING_CMD_OPENING = 2,
    ACTING_CMD_CLOSING = 3,
    ACTING_CMD_ENTRANCE = 4,
    ACTING_CMD_EXIT = 5,
    ACTING_CMD_JUDGE_CHOSEN = 6,
    ACTING_CMD_PERFORM = 7,
    ACTING_CMD_CHOOSE = 8,
    ACTING_CMD_EMPTY = 9,
    ACTING_CMD_BASE_APPEAL = 10,
    ACTING_CMD_OWN_EFFECT = 11,
    ACTING_CMD_CARRIED_BONUS = 12,
    ACTING_CMD_JUDGE_REACTION = 13,
    ACTING_CMD_TIMING4_EFFECTS = 14,
    ACTING_CMD_TIMING6_EFFECTS = 15,
    ACTING_CMD_JUDGE_SUMMARY = 16,
    ACTING_CMD_TIMING5_EFFECTS = 17,
    ACTING_CMD_TURN_COMMENT = 18,
    ACTING_CMD_TURN_STATE = 19,
    ACTING_CMD_MESSAGE = 20,
    ACTING_CMD_HEARTS_TO_PANELS = 21,
};

// Marks of a judging row (byte 38).
enum ContestJudgingMark : u8 {
    JUDGING_MARK_NO_RAISE = 1 << 1,
    JUDGING_MARK_NO_LOWER = 1 << 2,
    JUDGING_MARK_LOWERED = 1 << 3,
};
enum ContestOrderKind : u32 {
    ORDER_KIND_NONE = 0,
    ORDER_KIND_FIRST = 1,
    ORDER_KIND_LAST = 2,
    ORDER_KIND_SHUFFLED = 3,
};

struct ContestMessageParams {
    u8 contestantA;
    u8 contestantB;
    u16 move;
    u8 number;
    u8 judge;
};
static_assert(sizeof(ContestMessageParams) == 6);

struct ContestJudgingRow {
    u16 move;
    u8 effect;
    u8 judge;
    u8 baseAppeal;
    u8 reserved5[3];
    s8 fullVoltageBonus;
    u8 sameJudgeCount;
    u8 reserved10[2];
    ContestMessageParams params;
    u8 messageEffect;
    u8 messageNumber;
    u8 applied;
    u8 reserved21[3];
    s16 score;
    s16 stepStartScore;
    s16 scoreBeforeTiming6;
    s16 effectBonus;
    s16 secondBonus;
    u8 reserved34[4];
    u8 marks;
    u8 startMarks; // bits 0-1 order kind, 2-3 place, when the performance began
    u8 carriedEffect;
    u8 reserved41[3];
};
static_assert(sizeof(ContestJudgingRow) == 44);
static_assert(offsetof(ContestJudgingRow, params) == 12);
static_assert(offsetof(ContestJudgingRow, score) == 24);
static_assert(offsetof(ContestJudgingRow, marks) == 38);

struct ContestJudgingSlot {
    s16 repeatMove;    // may be used again next turn (0 none)
    u8 carriedApplied; // the carried effect applied in this turn
    u8 reserved;
};

struct ContestJudgingBlock {
    ContestJudgingRow rows[CONTEST_SLOTS];
    ContestJudgingSlot slots[CONTEST_SLOTS];
    u8 voltageBefore[CONTEST_JUDGES];
    u8 voltage[CONTEST_JUDGES];
    u8 reserved[2];
};
static_assert(sizeof(ContestJudgingBlock) == 200);
static_assert(offsetof(ContestJudgingBlock, slots) == 176);
static_assert(offsetof(ContestJudgingBlock, voltageBefore) == 192);

struct ContestActingTurnState {
    u8 turn;
    u8 order[CONTEST_SLOTS];
    u8 position;
    u16 moves[CONTEST_SLOTS];
    u8 judges[CONTEST_SLOTS];
    s16 totals[CONTEST_SLOTS];
    s16 lastScores[CONTEST_SLOTS];
    u8 voltages[CONTEST_JUDGES];
    u8 reserved37;
    u16 previousMoves[CONTEST_SLOTS];
    u8 reserved46[2];
    ContestJudgingBlock finalBlock; // as the previous turn ended
};
static_assert(sizeof(ContestActingTurnState) == 248);
static_assert(offsetof(ContestActingTurnState, moves) == 6);
static_assert(offsetof(ContestActingTurnState, totals) == 18);
static_assert(offsetof(ContestActingTurnState, previousMoves) == 38);
static_assert(offsetof(ContestActingTurnState, finalBlock) == 48);

struct ContestActingPayload {
    u8 performer;
    u8 position;
    u8 judge;
    u8 sharedEarlier; // a slot that performed earlier this turn chose the same judge
    u8 reserved4[12];
    ContestJudgingBlock block;
    ContestMessageParams params;
    ContestMessageParams params2; // its number carries the judge bonus in hearts
    u8 messageRow;
    u8 secondRow;
    u8 pauseFrames;
    u8 noPause;
    u8 summaryJudge;
    u8 summarySlots[CONTEST_SLOTS]; // 4 = none
    u8 reserved237[7];
};
static_assert(sizeof(ContestActingPayload) == 244);
static_assert(offsetof(ContestActingPayload, block) == 16);
static_assert(offsetof(ContestActingPayload, params) == 216);
static_assert(offsetof(ContestActingPayload, messageRow) == 228);
static_assert(offsetof(ContestActingPayload, summarySlots) == 233);

struct ContestActingStepState {
    u16 subState;
    u16 jump;
    s32 counter;
};

// What the round shows, kept for its log and its tests.
struct ContestActingShown {
    u16 commands[CONTEST_ACTING_COMMANDS]; // each command carried out
    u8 lastRoundMessage;                   // row of the last round message, 0 none
    u16 roundMessages;
    u16 effectMessages;
    u16 lastEffectEntry;
    u8 lastEffectKind;
    u8 messageRows[16];                    // rows of the first sixteen message commands
    u8 messageCount;
    u8 rowOf[CONTEST_SLOTS]; // the board's row of each slot
    u8 rowPalette[CONTEST_SLOTS];
};

struct ContestActingDisplay {
    ContestManager *manager;
    BgConfig *bg;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    TextSpriteManager *textSprites;
    MoveAnimSystem *moveAnim;
    CreatureSpriteManager *pictureManager;
    CreatureSprite *pictures[CONTEST_SLOTS]; // hidden until a performer enters
    // Each contestant's picture as 10 x 10 object tiles, and a spare the
    // move animation draws its copies from (tiles null without the heap).
    BattleCreaturePicture pictureBuffers[CONTEST_SLOTS];
    BattleCreaturePicture spareBuffer;
    u32 textureKey;
    u32 paletteKey;
    SpriteHandle *judgeFigures[CONTEST_JUDGES];
    SpriteHandle *judgeStands[CONTEST_JUDGES];
    SpriteHandle *headJudgeMarker;
    ContestLabel nicknameLabels[CONTEST_SLOTS];
    ContestLabel trainerLabels[CONTEST_SLOTS];
    MessageLoader *roundMessages;  // bank 204
    MessageLoader *effectMessages; // bank 211
    StringTemplate *words;
    String *output;
    Window window; // the message window on BG1
    u8 labelsMade;
    u8 printerId; // 255: none running
    // The effects' sprites, following their object records each frame.
    SpriteHandle *hearts[CONTEST_SLOTS][6];
    SpriteHandle *points[CONTEST_JUDGES][5];
    SpriteHandle *stars[CONTEST_JUDGES][5];
    SpriteHandle *roundMarks[CONTEST_SLOTS];
    SpriteHandle *reaction;
    u8 effectKinds; // bit per kind whose resources loaded
    u8 labelObjMode; // the name labels' object mode as last set
    PaletteData *palette; // the main BG colours the cheer and flashes blend
};

struct ContestActingRoundData;
struct ContestPanel;

// A stage sprite as the effects move it (hearts, voltage points, stars, the
// reaction marker, round marks). Undrawn the record alone moves.
struct ContestActingObject {
    s16 x;
    s16 y;
    u8 exists;
    u8 visible;
    u8 anim;   // animation sequence (a heart's layer)
    u8 affine; // 0 off, 1 normal, 2 double size
    u8 pops;   // pops started on it
    u8 popping;
    u16 frame; // animation frames advanced
    float scale;
    s32 rotation;
};

struct ContestRowFlash {
    SysTask *task;
    ContestActingRoundData *data;
    u8 slot;
    u8 active;
    u8 fraction; // the last one shown, in sixteenths
    s32 amount;  // 8.8
};

inline constexpr u32 CONTEST_ACTING_HEARTS = 6;
inline constexpr u32 CONTEST_ACTING_POINTS = 5;
inline constexpr u32 CONTEST_ACTING_SOUND_LOG = 96;

struct ContestActingEffects {
    ContestActingObject hearts[CONTEST_SLOTS][CONTEST_ACTING_HEARTS];
    ContestActingObject points[CONTEST_JUDGES][CONTEST_ACTING_POINTS];
    ContestActingObject stars[CONTEST_JUDGES][CONTEST_ACTING_POINTS];
    ContestActingObject reaction;
    ContestActingObject roundMarks[CONTEST_SLOTS];
    s32 judgeX[CONTEST_JUDGES]; // pixels
    s32 judgeY[CONTEST_JUDGES]; // 1/256 pixel
    u8 judgeHopping[CONTEST_JUDGES];
    u8 stageMember; // BG3's tilemap: 2 the stage, 0 the cheer's other
    u8 tint;        // the cheer's blend toward yellow, sixteenths
    u8 boardShown;
    u8 boardSpritesVisible;
    u8 boardSpritesSemi;
    u16 blendA; // the board fade's weights, 1/256
    u16 blendB;
    u8 cheers;
    u8 moveAnims; // animations started by performances
    u16 lastAnimMove;
    u16 lastAnimVariant;
    u16 sounds[CONTEST_ACTING_SOUND_LOG];
    u16 soundCount;
    s32 lastPitch;
    s32 lastVolume;
    u8 twinkles;
    u8 paletteChanged; // the blended colours wait for the next V-blank
};

struct ContestActingRoundData {
    ContestManager *manager;
    SysTask *drawTask;
    Render3DState *render3d;
    ContestActingDisplay display;
    ContestActingTurnState turnState;
    ContestActingPayload payload;
    u16 step;
    u8 drawEnabled;
    ContestChannel channel;
    ContestActingStepState stepState;
    u8 ended;
    u8 pictureChanged[CONTEST_SLOTS];
    u8 mainState;
    u8 drawn; // 0: runs undrawn
    ContestActingShown shown;
    ContestActingEffects effects;
    ContestPanel *panel;
    u16 chosenMove; // the local player's last choice
    u8 chosenJudge;
    u8 refusedStates;
};

// Judging (acting_judging.cpp). Each function judges the data block's
// running payload block against its turn state.
void ContestActingRound_MakeMessageParams(const ContestActingRoundData *data, ContestMessageParams *params, u32 slot);
void ContestJudging_SetMessage(ContestJudgingRow *row, u32 effect, u32 number, u32 a, u32 b, u32 move, u32 value);
void ContestJudging_BeginTurn(ContestActingRoundData *data);
void ContestJudging_Announce(ContestActingRoundData *data, u32 slot);
void ContestJudging_BeginPerformance(ContestActingRoundData *data);
void ContestJudging_ApplyBaseAppeal(ContestActingRoundData *data, u32 slot);
void ContestJudging_ApplyOwnEffect(ContestActingRoundData *data, u32 slot, u32 position);
void ContestJudging_ApplyCarriedBonus(ContestActingRoundData *data, u32 slot);
void ContestJudging_ApplyJudgeReaction(ContestActingRoundData *data, u32 slot);
void ContestJudging_EndPerformance(ContestActingRoundData *data, u32 slot);
void ContestJudging_ApplyJudgeChoiceBonus(ContestActingRoundData *data);
// True when the slot's effect has the timing and was applied.
bool ContestJudging_ApplyTiming5Effect(ContestActingRoundData *data, u32 slot, u32 position);
void ContestJudging_SnapshotScores(ContestActingRoundData *data);
bool ContestJudging_ApplyTiming6Effect(ContestActingRoundData *data, u32 slot, u32 position);
void ContestJudging_EndTurn(ContestActingRoundData *data);
// The judges by how many slots chose them, largest first (ties keep the
// lower judge first); counts out.
void ContestJudging_SortJudges(const ContestActingTurnState *state, u8 judges[CONTEST_JUDGES],
    u8 counts[CONTEST_JUDGES]);
// Move data field 10 and 11 as the round reads them: an effect above 23
// counts as 0, a category above 4 as 5 (matches nothing).
u32 ContestActing_GetMoveEffect(u32 move);
u32 ContestActing_GetMoveCategory(u32 move);
// 3, 5 or 6; announced is effects 6 and 9.
u32 ContestEffect_GetTiming(u32 effect);
bool ContestEffect_IsAnnounced(u32 effect);

// Rule helpers (acting_judging.cpp); indexes out of their ranges give 0.
u32 ContestActingRound_GetOpeningMessageRow(u32 type);
u32 ContestActingRound_GetVoltageUpMessageRow(u32 category);
u32 ContestActingRound_GetVoltageDownMessageRow(u32 category);
bool ContestActingRound_IsMoveSelectable(const ContestActingTurnState *state, u32 slot, u32 move);
u32 ContestActingRound_CountSameJudge(const ContestActingTurnState *state, u32 slot);
s32 ContestActingRound_GetJudgeChoiceBonus(u32 count);
s32 ContestActingRound_GetCategoryMatch(u32 type, u32 move);
void ContestActingRound_SortNextOrder(ContestActingTurnState *state);
// The move a contestant performs when it has no selectable choice: its
// first move that is not 0 (the last turn's may then repeat), else 0.
u32 ContestActingRound_GetFallbackMove(const CreatureRecord *creature);
// The player's first selectable move, else the fallback.
u32 ContestActingRound_GetFirstSelectableMove(const ContestActingTurnState *state, u32 slot,
    const CreatureRecord *creature);

// Computer contestants (acting_ai.cpp).
struct ContestAiCandidate {
    u16 move;
    s16 score;
    s16 judgeScores[CONTEST_JUDGES];
    u8 effect;
    u8 category;
};
static_assert(sizeof(ContestAiCandidate) == 12);

struct ContestAiRule {
    u8 position; // 1-4
    u8 condition;
    u8 target; // 240 category = type, 241 appeal of 20 or more, else an effect
    u8 judgeMode;
    s16 changes[4];
};
const ContestAiRule *ContestAi_GetRules();
// A rule whose condition held: its judge mode on the condition's marks
// (0 none, 1 as marked, 2 and 3 the others), then c0 (+ c of the level)
// on the move score and the marked judges' scores of each target.
void ContestAi_ApplyRule(const ContestAiRule *rule, u8 marks[CONTEST_JUDGES], ContestAiCandidate candidates[4],
    u32 level, u32 type);
// Unlinked, a choice that favours no judge avoids the player's judge when
// the draw r (0-255) is below the rank's threshold (230, 128, 51, 0).
bool ContestAi_SteersAway(u32 rank, u32 r);
void ContestAi_BuildCandidates(const ContestActingRoundData *data, ContestAiCandidate candidates[4], u32 slot);
bool ContestAi_Condition(const ContestActingTurnState *state, u32 slot, const ContestAiCandidate candidates[4],
    u8 marks[CONTEST_JUDGES], u32 type, u32 condition);
void ContestAi_ChooseMove(const ContestActingRoundData *data, ContestAiCandidate candidates[4], u32 slot,
    u16 *move, u8 *judge);
void ContestActingRound_ChooseComputerMoves(ContestActingRoundData *data);

// The application (acting_round.cpp).
const ContestChannelRow *ContestActingRound_GetCommands();
ContestActingRoundData *ContestActingRound_GetRunning();
// The 16 steps of the owner's sequence; 0 again, 1 next, 2 jump, 3 end.
s32 ContestActingRound_RunStep(ContestActingRoundData *data);
// The message table: entry of bank 204, template kind, at once.
void ContestActingRound_GetMessageRow(u32 row, u16 *entry, u8 *kind, u8 *atOnce);

// The stage and score board (acting_display.cpp); false (nothing kept)
// when archive 45 or 46 cannot be read. The creature pictures are made
// hidden (mirrored where the species may be flipped) when the picture
// archives are there.
bool ContestActingDisplay_SetUp(ContestActingRoundData *data);
void ContestActingDisplay_Free(ContestActingRoundData *data);
void ContestActingDisplay_CreatePictures(ContestActingRoundData *data);
void ContestActingDisplay_FreePictures(ContestActingRoundData *data);
void ContestActingDisplay_RebuildPicture(ContestActingRoundData *data, u32 slot);
// Rows follow the turn state's order: panel colours and name labels.
void ContestActingDisplay_PaintRowPanels(ContestActingRoundData *data);
void ContestActingDisplay_PlaceNameLabels(ContestActingRoundData *data);
void ContestActingDisplay_DrawFrame(ContestActingRoundData *data);
// The effects' sprites made, moved and deleted as their records say.
void ContestActingDisplay_SyncEffectSprites(ContestActingRoundData *data);
void ContestActingDisplay_VBlank(ContestActingRoundData *data);
// Main BG palette row of a slot's colours (6, 7, 10, 11).
u32 ContestActingDisplay_GetSlotPaletteRow(u32 slot);

// Message printing (acting_display.cpp). Speed 0 when at once, 1 linked,
// else the saved text speed's delay.
u32 ContestActingDisplay_GetPrintSpeed(const ContestManager *manager, u32 atOnce);
// Fills the template's slots for the kind (0-28) from the placeholders
// (kind 1 from the payload's performer, kind 28 from the extra list: a
// judge, then contestants up to the value 4); the number of slots filled.
// A kind above 28, or one of 2 and more without placeholders, fills none.
u32 ContestActingDisplay_FillMessageTemplate(ContestActingRoundData *data, StringTemplate *words, u32 kind,
    const ContestMessageParams *params, const u8 *extra);
// Round message rows 1-46 from bank 204, effect messages from bank 211;
// nothing for row 0, a row above 46 or an effect without the message.
void ContestActingDisplay_PrintRoundMessage(ContestActingRoundData *data, u32 row, const ContestMessageParams *params,
    const u8 *extra);
void ContestActingDisplay_PrintEffectMessage(ContestActingRoundData *data, u32 effect, u32 number,
    const ContestMessageParams *params);
bool ContestActingDisplay_IsPrinting(const ContestActingRoundData *data);

// The round's own tasks (effects and scenes), each with a heap-21 record:
// the exit ends those still running.
SysTask *ContestActingTasks_Start(void (*function)(SysTask *, void *), void *record, u32 priority);
void ContestActingTasks_End(SysTask *task, void *record);
void ContestActingTasks_EndAll();
u32 ContestActingTasks_Count();

// Effects (acting_effects.cpp): each runs as a task on the main list and
// signals through a done flag (0 at its start, 1 in its last frame) or a
// counter (one per sprite sent off, less one per arrival).
void ContestActingEffects_Reset(ContestActingRoundData *data);
void ContestActingEffects_PlaySound(ContestActingRoundData *data, u32 sound);
void ContestActingDisplay_SetHearts(ContestActingRoundData *data, u32 slot, u32 row, s32 value);
void ContestActingDisplay_DeleteHearts(ContestActingRoundData *data);
void ContestActingDisplay_SetVoltagePoints(ContestActingRoundData *data, u32 judge, s32 value);
bool ContestActingDisplay_ArePointsShown(const ContestActingRoundData *data, u32 judge);
void ContestActingDisplay_ShowReaction(ContestActingRoundData *data, u32 judge, u32 kind);
void ContestActingDisplay_HideReaction(ContestActingRoundData *data);
void ContestActingDisplay_StartJudgeHop(ContestActingRoundData *data, u32 judge, u32 kind, u8 *done);
void ContestActingDisplay_ShowRoundMark(ContestActingRoundData *data, u32 row, u32 kind);
void ContestActingDisplay_DeleteRoundMarks(ContestActingRoundData *data);
void ContestActingDisplay_StartCheer(ContestActingRoundData *data, s32 value, u32 delay, s32 volume, u32 tinted,
    u8 *done);
void ContestActingDisplay_StartBoardFade(ContestActingRoundData *data, u32 show, u8 *done);
ContestRowFlash *ContestRowFlash_Create(ContestActingRoundData *data, u32 slot);
void ContestRowFlash_Start(ContestRowFlash *flash);
bool ContestRowFlash_IsActive(const ContestRowFlash *flash);
void ContestRowFlash_Delete(ContestRowFlash *flash);
void ContestActingDisplay_StartHeartsToPanel(ContestActingRoundData *data, u32 slot, u32 row, u8 *counter,
    ContestRowFlash *flash);
void ContestActingDisplay_StartPointsToPanel(ContestActingRoundData *data, u32 row, u32 judge, u8 *counter);
SysTask *ContestActingDisplay_StartPointsTwinkle(ContestActingRoundData *data, u32 judge);
void ContestActingDisplay_StopPointsTwinkle(SysTask *twinkle);
// The spiral's start for a heart at (x, y) into the panel centre (cx, cy):
// angle in hundredths of a degree, radius in pixels ((dx^2 + dy^2) / 4).
void ContestActingEffects_SpiralStart(s32 x, s32 y, s32 cx, s32 cy, s32 *angle, s32 *radius);
// The vertical speed (1/256 pixel a frame) of a point flying from (x, y)
// to the panel at x 40: 0 when it is already within 3 pixels (it then
// moves straight onto its target).
s32 ContestActingEffects_PointSpeed(s32 x, s32 y, s32 targetY);

// How a performance animates its move.
struct ContestMoveAnimVariant {
    u32 statusFlags;
    u16 animMove;
    u8 repeats;
    u8 variant;
    u8 value;
};
void ContestActingDisplay_GetMoveAnimVariant(const ContestManager *manager, u32 performer, u32 move,
    ContestMoveAnimVariant *out);
// 0, 40, 70 or 100 by the total / 50; 100 above or below.
s32 ContestActingRound_GetCheerVolume(s32 total);
// Rows 31-35 by the turn's score.
u32 ContestActingRound_GetTurnCommentRow(s32 score);
// A received turn state may be taken: its order a permutation of 0-3,
// its judges 0-2 and its voltages at most 50.
bool ContestActingRound_IsTurnStateSound(const ContestActingTurnState *state);

// The scenes (acting_scenes.cpp): the channel's handlers start them; each
// replies in its last frame.
void ContestActingScenes_Receive(ContestChannel *channel, void *context, const ContestChannelHeader *header,
    const void *body);
void ContestActingScenes_AckChoice(ContestChannel *channel, void *context, const ContestChannelHeader *header,
    const void *const data[CONTEST_CHANNEL_SENDERS], u32 sender);

// The choice panel on the lower screen (acting_panel.cpp).
enum ContestPanelScreenId : u8 {
    PANEL_SCREEN_TITLE = 0,
    PANEL_SCREEN_WAITING = 1,
    PANEL_SCREEN_MOVES = 2,
    PANEL_SCREEN_JUDGES = 3,
    PANEL_SCREEN_NONE = 255,
};
inline constexpr u8 PANEL_BACK = 3;

inline constexpr u32 CONTEST_PANEL_LABELS = 12;
inline constexpr u32 CONTEST_PANEL_SPRITES = 29;
inline constexpr u32 CONTEST_PANEL_TEXTS = 15;
inline constexpr u32 CONTEST_PANEL_MARK = 4;
inline constexpr u32 CONTEST_PANEL_FIRST_HEART = 5;

struct ContestPanel {
    ContestActingRoundData *data;
    u32 callerValue;
    SysTask *pressTask;
    SysTask *flashTask;
    u8 screen;
    u8 blocked; // 255 none
    u16 moves[4];
    u8 effects[4];
    u8 categories[4];
    u8 hearts[4];  // hearts shown on each move button
    u8 icons[4];   // category icons shown
    u8 headMark;   // shown on the judge screen
    u8 labels;     // labels shown
    u8 greyed[4];  // button rows in grey
    u8 layerMaps[4]; // tilemap index each sub layer shows (255 none)
    u8 characters;   // archive 45 member of the tiles (0 none)
    u16 mapLoads;    // tilemaps copied
    u16 characterLoads;
    u8 moveCell[2];  // column, row
    u8 judgeCell[2];
    u8 keyMode;
    u8 cursorRow;
    u8 cursorColumn;
    u8 keysFlag;
    u8 cursorShown;
    u8 cursorRect[4]; // top, bottom, left, right
    u8 pressValue;
    u8 pressFrame;
    s8 pressOffset; // labels and sprites moved with the pressed button
    u8 flashRow;
    u8 flashLevel;
    u8 flashFrame;
    u16 sounds;     // cursor sounds played
    u16 keyChoices; // choices confirmed with the keys
    u8 drawn;       // sub layers 4-7 set up and the panel's members read
    u16 *maps[5];   // the screens' 2,048-byte tilemaps
    u16 *subPalettes[2]; // 256 colours each
    u16 rowColours[8][16]; // the button rows as last painted, for the flash
    // What the screens draw: labels from their texts, the category icons,
    // the head-judge mark and six hearts per move button, and the cursor's
    // five corner sprites. All stay null without their resources.
    TextSpriteManager *textSprites;
    ContestLabel labelSlots[CONTEST_PANEL_LABELS];
    s16 labelX[CONTEST_PANEL_LABELS]; // as placed (centre when centred)
    s16 labelY[CONTEST_PANEL_LABELS];
    u8 labelCentred[CONTEST_PANEL_LABELS];
    u8 labelButton[CONTEST_PANEL_LABELS]; // the button it moves with, 255 none
    SpriteHandle *sprites[CONTEST_PANEL_SPRITES]; // icons 0-3, mark 4, hearts 5 + 6 slot + n
    s16 spriteX[CONTEST_PANEL_SPRITES];
    s16 spriteY[CONTEST_PANEL_SPRITES];
    String *texts[CONTEST_PANEL_TEXTS]; // per move slot name and two lines, then the judges
    SpriteHandle *cursorSprites[5];
    SysTask *cursorTask;
    u8 resources;  // bit per sprite kind loaded (PanelResource)
    u8 iconChars;  // bit per move slot whose icon characters loaded
    u8 fontLoaded; // font 2 loaded by the panel
    u8 typeRow;    // the contest type's row of member 38 shown (255 none)
};

ContestPanel *ContestPanel_Create(ContestActingRoundData *data);
void ContestPanel_PrepareTexts(ContestPanel *panel, const u16 moves[4]);
void ContestPanel_ShowScreen(ContestPanel *panel, u32 screen, u32 force, u32 callerValue);
s32 ContestPanel_Poll(ContestPanel *panel);
bool ContestPanel_IsIdle(const ContestPanel *panel);
void ContestPanel_Delete(ContestPanel *panel);
// Sub layers 4-7 and the screens' tilemaps and palettes; without them
// (members missing or short) the panel runs undrawn.
void ContestPanel_InitBgLayers(ContestPanel *panel);
void ContestPanel_FreeBgLayers(ContestPanel *panel);
