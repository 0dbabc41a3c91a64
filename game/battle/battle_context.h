#pragma once
// The battle engine's context: the controller's position, the values the
// battle scripts and rules routines read and write, each battler's chosen
// action and reply area, and one BattlerRecord per battler. The battle
// system creates it from heap 5 and deletes it at its end.
//
// Two numberings reach it from the cartridge's scripts and must not change:
// battler value ids 0-100 (BattleContext_Get/SetBattlerValue) and context
// value ids 0-14 (BattleContext_Get/SetValue). An id outside them is a
// failed check: the get answers 0 and the set writes nothing; id 100 names
// the id held in scriptParam, and a scriptParam of 100 (or any bad id) is
// refused the same way. Effect ids above 144 give sub-script 0.
//
// Without move data the move table stays zeroed; without item data the item
// table is null and every item parameter reads 0: the battle still runs.
//
// Sources: battle_context.cpp, battle_context_values.cpp,
// battle_party_order.cpp.
#include "game/battle/trainer_ai/trainer_ai_state.h"
#include "game/data/kinds/move_data.h"

struct BattleSystem;
struct BattleTvRecord;
struct CreatureRecord;
struct ItemTable;
struct TrainerInfo;

inline constexpr u32 BATTLE_MAX_BATTLERS = 4;
inline constexpr u32 BATTLE_HEAP = 5;
inline constexpr u32 BATTLE_NO_BATTLER = 255;
inline constexpr u32 BATTLE_REPLY_AREA_SIZE = 256;
inline constexpr u32 BATTLE_SCRIPT_WORDS = 400;
inline constexpr u32 BATTLE_PARTY_SLOTS = 6;
inline constexpr u32 BATTLE_NO_SLOT = 6;
inline constexpr u32 BATTLE_ACTION_NONE = 39;
inline constexpr u32 BATTLE_EFFECT_COUNT = 145;
inline constexpr u32 BATTLE_NAME_CHARS = 11;
inline constexpr u32 BATTLE_TRAINER_NAME_CHARS = 8;
inline constexpr u32 BATTLE_MOVE_ARCHIVE = 9;
inline constexpr u32 BATTLE_ITEM_ARCHIVE = 15;

struct BattleAction {
    s32 handlerStep;
    s32 target;
    s32 choice;
    s32 kind;
};

struct BattlerMoveState {
    u16 flags;
    s32 physicalDamageFrom[BATTLE_MAX_BATTLERS];
    s32 lastPhysicalAttacker;
    u32 physicalAttackers;
    s32 specialDamageFrom[BATTLE_MAX_BATTLERS];
    s32 lastSpecialAttacker;
    u32 specialAttackers;
    s32 lastHitDamage;
    s32 lastHitAttacker;
    s32 scriptValue;
};

struct BattlerHitRecord {
    u32 flags;
    s32 physicalDamage;
    s32 physicalAttacker;
    s32 specialDamage;
    s32 specialAttacker;
    u32 outcomeFlags;
    s32 damageDealt;
};

struct BattlerRecord {
    u16 species;
    u16 attack;
    u16 defense;
    u16 speed;
    u16 spAttack;
    u16 spDefense;
    u16 moves[4];
    u32 individualValues;
    s8 statStages[8];
    u32 weight;
    u8 type1;
    u8 type2;
    u8 formFlags;
    u8 ability;
    u16 entryChecksDone;
    u8 pp[4];
    u8 ppUps[4];
    u8 level;
    u8 friendship;
    u16 nickname[BATTLE_NAME_CHARS];
    s32 hp;
    u32 maxHp;
    u16 trainerName[BATTLE_TRAINER_NAME_CHARS];
    u32 experience;
    u32 personality;
    u32 status;
    u32 volatileStatus;
    u32 trainerId;
    u16 heldItem;
    u8 timesHit;
    u8 scriptByte;
    u8 genderAndOrigin;
    u8 caughtBall;
    u32 battlerEffectFlags;
    u32 battlerEffectFlagsPrev;
    // The switch-in state, cleared whenever the battler enters the field.
    u32 counterWordA;
    u32 counterWordB;
    u32 scriptTurn;
    u32 entryTurn;
    u32 entryTurn2;
    u32 scriptWord;
    u32 shieldHp;
    u32 transformPersonality;
    u16 disabledMove;
    u16 scriptHalfWord;
    u16 forcedMove;
    u16 forcedMoveSlot;
    u16 movesUsed[4];
    u16 itemLockedMove;
    u16 transformGender;
    u32 lastScriptWord;
};

// The trainer AI's record beside the move table every command reads and the
// item table behind the item parameters.
struct BattleAiArea {
    TrainerAIState state;
    MoveData moveTable[MOVE_COUNT];
    ItemTable *itemTable;
};

// A message the scripts' message commands fill: its id, the kind of its
// arguments (bit 7 and bit 6 are the sender's flags) and the arguments.
struct BattleMessage {
    u8 tag;
    u8 kind;
    u16 id;
    s32 args[8];
};

inline constexpr u32 BATTLE_CALL_DEPTH = 4;
inline constexpr u32 BATTLE_PENDING_SLOTS = 16;

struct BattleContext {
    u8 inputState[BATTLE_MAX_BATTLERS];
    u8 inputResumeState[BATTLE_MAX_BATTLERS];
    s32 controllerStep;
    s32 returnStep;
    s32 attacker;
    s32 defender;
    s32 faintingBattler;
    s32 switchingBattler;
    s32 effectSource;
    s32 effectId;
    u32 effectFlags;
    s32 effectTarget;
    s32 fieldEffectState;
    s32 battlerEffectState;
    s32 delayedEffectState;
    s32 preTurnState;
    s32 afterMoveState;
    s32 hitCheckMode;
    s32 hitCheckState;
    s32 afterHitState;
    s32 moveCheckState;
    s32 targetCheckState;
    s32 canActState;
    s32 moveScriptCheckIndex;
    s32 msgMove;
    s32 msgItem;
    s32 scriptParam;
    s32 turnCount;
    u32 faintCount[BATTLE_MAX_BATTLERS];
    u32 hpLostTotal[BATTLE_MAX_BATTLERS];
    s32 turnNumber;
    u32 fieldConditions;
    u32 sideConditions[2];
    u64 sideCounters[2];
    BattlerMoveState moveStates[BATTLE_MAX_BATTLERS];
    BattlerHitRecord hitRecords[BATTLE_MAX_BATTLERS];
    BattleAiArea aiArea;
    const void *aiProgram;
    u32 aiPosition; // the AI program's position, a word index
    u32 battleFlags;
    u32 battleFlags2;
    s32 damage;
    s32 critStage;
    s32 critMultiplier;
    s32 powerOverride;
    s32 powerFactor;
    s32 typeOverride;
    s32 scratch58;
    s32 prizeMultiplier;
    u32 moveResultFlags;
    u32 effectRequest[3];
    u8 hitsLeft;
    u8 hitsTotal;
    u8 spreadTargetIndex;
    s32 multiHitActive;
    u32 skipChecks;
    u32 savedSkipChecks;
    u8 partySlot[BATTLE_MAX_BATTLERS];
    u8 switchSlot[BATTLE_MAX_BATTLERS];
    u8 pendingSlot[BATTLE_MAX_BATTLERS];
    BattleAction actions[BATTLE_MAX_BATTLERS];
    u8 actionOrder[BATTLE_MAX_BATTLERS];
    u8 replyArea[BATTLE_MAX_BATTLERS][BATTLE_REPLY_AREA_SIZE];
    // Set by every reply delivered: an item whose number is a multiple of
    // 256 starts its reply with a 0 byte.
    u8 replyPresent[BATTLE_MAX_BATTLERS];
    u32 scriptBuffer[BATTLE_SCRIPT_WORDS];
    // The script machine, the turn controller and the command input
    // (game/battle/engine/).
    s32 scriptArchive;
    s32 scriptMember;
    s32 scriptPos;
    s32 scriptWords;
    s32 callDepth;
    s32 callArchive[BATTLE_CALL_DEPTH];
    s32 callMember[BATTLE_CALL_DEPTH];
    s32 callPos[BATTLE_CALL_DEPTH];
    u8 scriptYield;
    u8 endHandled;
    u8 pendingCommands[BATTLE_MAX_BATTLERS][BATTLE_MAX_BATTLERS][BATTLE_PENDING_SLOTS];
    s32 pendingWaitFrames;
    s32 scriptWaitFrames;
    BattleMessage message;
    s32 abilityBattler;
    s32 selectedBattler;
    s32 msgBattler;
    s32 msgBattler2;
    s32 msgAbility;
    s32 msgNumber;
    u32 scratchValue;
    s32 scriptWord23;
    s32 scriptWord29;
    s32 scriptWord56;
    s32 scriptWord63;
    s32 scriptWord64;
    s32 damageTaken[BATTLE_MAX_BATTLERS];
    s32 hpChange;
    s32 hpChangeApplied;
    s32 currentMove;
    s32 startedMove;
    s32 weatherTurns;
    u32 turnOrderIndex;
    s32 thrownItemHpChange;
    s32 thrownItemScript;
    u32 lockedMove[BATTLE_MAX_BATTLERS];
    s32 orderIndex;
    s32 actingCount;
    u8 speedOrder[BATTLE_MAX_BATTLERS];
    s32 preTurnIndex;
    u32 volatileClearMask[BATTLE_MAX_BATTLERS];
    u32 battlerTurnFlags[BATTLE_MAX_BATTLERS];
    u8 inputRecordFlags[BATTLE_MAX_BATTLERS];
    u16 chosenMove[BATTLE_MAX_BATTLERS];
    u16 chosenSlot[BATTLE_MAX_BATTLERS];
    u16 lastMoveHitBy[BATTLE_MAX_BATTLERS];
    u16 lastDamagingMoveHitBy[BATTLE_MAX_BATTLERS];
    void *runningTask;
    BattlerRecord battlers[BATTLE_MAX_BATTLERS];
    u16 lastAttackerOf[BATTLE_MAX_BATTLERS];
    u8 absentMask;
    u8 levelUpSlots;
    u16 battlerRandom[BATTLE_MAX_BATTLERS];
    u8 catchStage;
    u8 scriptStage;
    u8 randomPowerLevel;
    u16 enemyStartHp;
    u8 partyOrder[BATTLE_MAX_BATTLERS][BATTLE_PARTY_SLOTS];
    // The experience participants, the turn's move-failure bits and the
    // move memory that switches and resets clear (engine/battler_changes).
    u32 expParticipants[2];
    u32 moveFailFlags[BATTLE_MAX_BATTLERS];
    u16 lastMoveUsed[BATTLE_MAX_BATTLERS];
    u16 lastTypeHitBy[BATTLE_MAX_BATTLERS];
    u16 lastMoveStarted[BATTLE_MAX_BATTLERS];
    u16 lastMoveAgainst[BATTLE_MAX_BATTLERS];
    u16 lastMoveByPair[BATTLE_MAX_BATTLERS][BATTLE_MAX_BATTLERS]; // [target][user]
    u16 lastStartedMove[BATTLE_MAX_BATTLERS];
    u16 lastDamagingAttackerOf[BATTLE_MAX_BATTLERS];
    u16 lastDamagingTypeHitBy[BATTLE_MAX_BATTLERS];
    u16 repeatMove[BATTLE_MAX_BATTLERS];
    // What command 39 shares out to each participant and each holder of
    // the experience-sharing item, for the experience task.
    s32 expPerParticipant;
    s32 expPerHolder;
    // The turn order's worked-out speeds and the escape rules' count.
    u32 effectiveSpeed[BATTLE_MAX_BATTLERS];
    u8 escapeAttempts;
    // The end-of-turn steps, the entry checks and the hit reactions
    // (engine/end_of_turn.cpp, entry_checks.cpp, hit_reactions.cpp).
    s32 fieldEffectIndex;
    s32 battlerEffectIndex;
    s32 delayedEffectIndex;
    s32 entryCheckState;
    s32 statusEndIndex;
    u8 fieldMessageShown;
    u8 delayedAttackTurns[BATTLE_MAX_BATTLERS];
    u8 delayedHealTurns[BATTLE_MAX_BATTLERS];
    u8 delayedHealSlot[BATTLE_MAX_BATTLERS];
    u16 delayedAttackMove[BATTLE_MAX_BATTLERS];
    s32 delayedAttackUser[BATTLE_MAX_BATTLERS];
    s32 delayedAttackDamage[BATTLE_MAX_BATTLERS];
    // Sleepers the end-of-turn waking entry has already woken in its pass.
    u8 wokenMask;
    // The move steps and checks: the user a turned move goes back to, the
    // after-move and after-hit indexes, the move kept by the memory and
    // each battler's last attacker.
    s32 savedAttacker;
    s32 afterMoveIndex;
    s32 afterHitIndex;
    s32 startedMoveKept;
    s32 lastAttacker[BATTLE_MAX_BATTLERS];
    // Events the entry checks have answered in their current pass: a
    // sub-script that never makes its change cannot hold the pass for ever.
    u16 entryCheckEvents;
    // Sub-scripts the checks at the end of the current action started: one
    // that never makes its change (damaged data) cannot repeat for ever.
    u16 endActionEvents;
    // The battlers the last replacement sub-script was started for: still
    // the same set when it comes back means it sent nobody in (damaged data).
    u8 replacementsAsked;
    // The experience task: set once the wild battle's victory music started.
    u8 victoryMusicPlayed;
    // The item each battler last used up, for a move that brings it back.
    u16 consumedItem[BATTLE_MAX_BATTLERS];
    // The party strike's next slot to strike from (command 124).
    u8 partyStrikeSlot;
    // The trainer AI: the program's length in words and the fault of the
    // command running; each battler's last move of the protect kind and
    // each side's hazard layers (bits 0-1 and 2-3), which the rules of
    // those moves record. A peek past the program marks the fault through
    // a context it only reads.
    u32 aiProgramWords;
    mutable u8 aiFault;
    u16 protectMove[BATTLE_MAX_BATTLERS];
    u8 hazardLayers[2];
    // The damage estimates of the AI's evaluation under way.
    TrainerAIEstimateMemo aiEstimates;
};

// Zeroed from heap 5, then reset, given its defaults and AI area, the move
// table and the item table. Null when heap 5 has no room.
BattleContext *BattleContext_New(BattleSystem *system);
void BattleContext_Delete(BattleContext *context);
void BattleContext_ResetActionState(BattleContext *context);
void BattleContext_InitDefaults(BattleSystem *system, BattleContext *context);
void BattleContext_InitAi(BattleSystem *system, BattleContext *context);

// Creature values into the battler's record, from the creature in its
// party's slot; an empty slot (a party without a usable creature) loads an
// empty record with HP 0 and marks the battler absent. While battleFlags
// bit 8 is set the stages, condition words and switch-in state stay for
// the switch-out that follows to keep what is passed on.
void BattleContext_LoadBattler(BattleSystem *system, BattleContext *context, u32 battler, u32 partySlot);
void BattleContext_RefreshBattler(BattleSystem *system, BattleContext *context, u32 battler, u32 partySlot);

// Ids 45, 46 (a String) and 49 write to the destination and return 0.
u32 BattleContext_GetBattlerValue(const BattleContext *context, u32 battler, u32 id, void *destination);
void BattleContext_SetBattlerValue(BattleContext *context, u32 battler, u32 id, const void *source);

// A record's packed counters by battler value id 61-86: the width in bits,
// the value, and a write of the value's low bits (an id outside 61-86 has
// width 0, reads 0 and writes nothing).
u32 BattlerRecord_GetCounterWidth(u32 id);
u32 BattlerRecord_GetCounter(const BattlerRecord *record, u32 id);
void BattlerRecord_SetCounter(BattlerRecord *record, u32 id, u32 value);

u32 BattleContext_GetValue(BattleSystem *system, const BattleContext *context, u32 id, u32 battler);
void BattleContext_SetValue(BattleSystem *system, BattleContext *context, u32 id, u32 battler, u32 value);
// Returns the effect's sub-script number (0 past the table).
u32 BattleContext_SetupEffect(BattleContext *context, u32 sourceKind, u32 request);
u32 BattleContext_GetReplyFirstByte(const BattleContext *context, u32 battler);
// A reply arrived since the area was cleared (its presence byte, or a
// first byte written straight into the area).
bool BattleContext_HasReply(const BattleContext *context, u32 battler);
bool BattleContext_HasNoAction(const BattleContext *context, u32 battler);
bool BattleRules_ShieldTookHit(const BattleContext *context, u32 battler);
u32 BattleRules_GetPendingSlot(BattleSystem *system, u32 battler);
void BattleContext_ClearMoveHistory(BattleContext *context, u32 battler);
void BattleContext_ClearBattlerFlagByte(BattleContext *context, u32 battler);
void BattleContext_ClearBattlerWord(BattleContext *context, u32 battler);

// Party rows 0-5 with each battler's creature moved to its front position.
void BattleContext_InitPartyOrder(BattleSystem *system, BattleContext *context);
void BattleContext_MoveSlotToFront(BattleSystem *system, BattleContext *context, u32 battler, u32 partySlot);

// An item's parameter from the context's item table; 0 without one.
s32 BattleContext_GetItemParam(const BattleContext *context, u32 item, u32 param);

// When the playback has been stopped, the controller goes to its end
// (step 42): true; else false.
bool BattleRules_CheckStopRequest(BattleSystem *system, BattleContext *context);
