#pragma once
// Facility D: a streak of battles with three of the player's own creatures
// (two each when linked) at level 50 that keep their damage from battle to
// battle, and a points economy: every fresh start brings 10 points, every
// won battle earns a score from the party's condition, and the screens
// spend them. The challenge lives from command 151 to command 153 as the
// complex's facility state; streak, balance, spent points, ranks and best
// records go to the facility records of the mode, a suspension to the
// save's 116-byte record with every creature's HP, PP, status and item.
//
// A suspended record with a mode past 3, a battle index past 6, an entered
// slot past the save party or a trainer id or set id past its archive is
// not resumed: a fresh challenge of the mode asked for starts, logged.
// Received creature records must pass their checksum and fill at most the
// side's four slots; operands out of range give 0 or do nothing. Balance
// stays within 0-9,999, the streak below 10,000 and the rounds at most 8.
//
// The record ids are the overworld's: port/ registers them at start-up;
// without them the records are neither read nor written (logged).
//
// Sources: facility_d.cpp, facility_d_commands.cpp, facility_d_link.cpp,
// facility_d_screen.cpp, facility_d_windows.cpp, facility_d_opponent_screen.cpp,
// facility_d_opponent_link.cpp.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_opponent_records.h"
#include "game/facilities/records/facility_stamp.h"
#include "zul/types.h"

struct BattleSetup;
struct FacilityAppArgs;
struct FacilityScriptEngine;
struct FacilitySystem;
struct Party;
struct ProcessTemplate;

inline constexpr u32 FACILITY_D_SIDE = 4;
inline constexpr u32 FACILITY_D_ENTRANTS = 3;
inline constexpr u32 FACILITY_D_BATTLES = 7;
inline constexpr u32 FACILITY_D_TRAINER_IDS = 14;
inline constexpr u32 FACILITY_D_SCREEN_RESULTS = 6;
inline constexpr u32 FACILITY_D_SEND_SIZE = 40;
inline constexpr u32 FACILITY_D_PARTY_MESSAGE_SIZE = 512;
inline constexpr u32 FACILITY_D_CREATURE_SIZE = 236;
inline constexpr u16 FACILITY_D_COUNT_MAX = 9'999;
inline constexpr u16 FACILITY_D_START_BONUS = 10;
inline constexpr u16 FACILITY_D_DECISION_CHARGE = 50;
inline constexpr u16 FACILITY_D_LINK_CONTINUE_VAR = 0x4064;
inline constexpr u32 FACILITY_D_FRIEND_FLAG = 108;
inline constexpr u32 FACILITY_D_POINTS_RECORD = 65;
inline constexpr u32 FACILITY_D_FIRST_LINK_ENTRY = 20;
inline constexpr u32 FACILITY_D_RANKS = 3;

struct FacilityDChallenge {
    FacilityChallengeSave owner; // first: the stamp reads the save from it
    u32 heapId;
    FacilityDSavedChallenge *saved;
    BattleSetup *setup;
    u8 mode;
    u8 battleIndex;
    u8 faintedFlag;
    u8 onceFlag;
    u16 streak;
    u16 rounds;
    s32 lastWon;
    u16 startPoints;
    u16 pointsBackup;
    u8 slots[FACILITY_D_ENTRANTS];
    u8 continueFlag;
    Party *party;
    Party *opponents;
    u16 trainerIds[FACILITY_D_TRAINER_IDS];
    FacilityOpponent opponentBlocks[2];
    u16 sets[FACILITY_D_SIDE];
    u8 ivs[FACILITY_D_SIDE];
    u32 personalities[FACILITY_D_SIDE];
    FacilityCreature creatures[FACILITY_D_SIDE];
    u16 heldItems[FACILITY_D_ENTRANTS];
    u8 arrays[4][FACILITY_D_SIDE]; // A-D; B marks opponents the score rewards
    u16 screenResults[FACILITY_D_SCREEN_RESULTS];
    u16 startPp[FACILITY_D_SIDE][4];
    u8 sendBuffer[FACILITY_D_SEND_SIZE];
    u8 partySend[FACILITY_D_PARTY_MESSAGE_SIZE];
    u8 partyReceive[2][FACILITY_D_PARTY_MESSAGE_SIZE];
    u8 partnerA;
    u8 partnerB;
    u16 partnerRounds;
    u16 partnerStreak;
    u8 ownChoice;
    u8 partnerChoice;
    u8 receiveCount;
    u8 decision; // 6 or more: the child's choice + 6
    u16 partnerPoints;
    // The variable 0xEEDD closes a menu through: its id and, for a
    // thread's own variable, the thread that owns it.
    u16 resultVarId;
    FacilitySystem *resultHost;
    void *resultThread;
};

// The record ids of a mode and the friend slot of an id.
struct FacilityDRecordCalls {
    u32 (*bestStreak)(u32 mode);
    u32 (*currentStreak)(u32 mode);
    u32 (*balance)(u32 mode);
    u32 (*pointsSpent)(u32 mode);
    u32 (*bestStreakPoints)(u32 mode);
    u32 (*rank)(u32 mode, u32 k);
    u32 (*friendSlot)(u32 id);
};
// Null: none.
void FacilityD_RegisterRecordCalls(const FacilityDRecordCalls *calls);

// Null when heap 11 has no room or there is no save.
FacilityDChallenge *FacilityDChallenge_New(SaveData *save, u8 resume, u8 mode, u8 slot1, u8 slot2, u8 slot3);
void FacilityDChallenge_Free(FacilityDChallenge *d);
bool FacilityD_IsSavedRecordSound(SaveData *save, const FacilityDSavedChallenge *saved);
void FacilityDChallenge_PrepareFresh(FacilityDChallenge *d);
void FacilityDChallenge_PrepareResumed(FacilityDChallenge *d);
void FacilityDChallenge_PrepareNextOpponents(FacilityDChallenge *d);
void FacilityDChallenge_RebuildOpponents(FacilityDChallenge *d);
// Kinds 0 (a cleared round), 1 (the end), 2 (suspended).
void FacilityDChallenge_Save(FacilityDChallenge *d, u32 kind);
void FacilityDChallenge_ClearRound(FacilityDChallenge *d);
void FacilityDChallenge_End(FacilityDChallenge *d);
void FacilityDChallenge_BeginBattle(FacilityDChallenge *d);
// The party back from the battle, the outcome kept; the set-up freed.
void FacilityDChallenge_TakeBattleResults(FacilityDChallenge *d);
u16 FacilityDChallenge_CalcBattleScore(FacilityDChallenge *d);
void FacilityDChallenge_GiveBackItems(FacilityDChallenge *d);
// The first challenge party slot of the player's own creatures: 2 on the
// child, else 0.
u32 FacilityD_GetOwnFirstSlot();

u8 FacilityD_GetOpponentPartySize(u8 mode, bool wholeSide);
u16 FacilityD_GetEffectiveWins(const FacilityDChallenge *d);
u16 FacilityD_GetTrainerAiFlags(const FacilityDChallenge *d);
u16 FacilityD_GetRoundReward(const FacilityDChallenge *d);
// 1 or 2 at the streaks before the bosses (20, 48) in mode 0, else 0.
u16 FacilityD_GetBossCue(const FacilityDChallenge *d);
void FacilityD_BuildOpponentParty(FacilityDChallenge *d);
void FacilityD_ReviveParty(Party *party);
// Null (logged) without the battle calls.
BattleSetup *FacilityD_CreateBattleSetup(FacilityDChallenge *d, const FacilityAppArgs *args);

// Points of a mode: the balance, earning (capped at 9,999, game record 65
// gains n), spending (not below 0). A mode past 3 reads 0 and changes
// nothing.
u16 FacilityD_GetPoints(SaveData *save, u8 mode);
void FacilityD_EarnPoints(SaveData *save, u8 mode, u16 n);
void FacilityD_Spend(SaveData *save, u8 mode, u16 n);
// Rank records (kind 0 restore, 1 rental, 2 information): 0 and no write
// without the record ids or with a mode past 3 or a kind past 2; values
// are kept within 1-3.
u16 FacilityD_ReadRank(SaveData *save, u8 mode, u8 kind);
void FacilityD_WriteRank(SaveData *save, u8 mode, u8 kind, u16 rank);
// Sub-operation 33: 50 from the decider's balance, or from the partner
// copy (not below 0) when the partner decided.
void FacilityDChallenge_ChargeDecision(FacilityDChallenge *d);
// Sub-operation 44 (mode 3 only).
void FacilityDChallenge_SwapBalance(FacilityDChallenge *d, u8 a);

// The screens' argument block (72 bytes on the handheld).
struct FacilityDScreenArgs {
    SaveData *save;
    u8 mode;
    u8 arrays[4][FACILITY_D_SIDE];
    Party *party;
    Party *opponents;
    u16 result;
    FacilityDChallenge *challenge;
    u16 partnerPoints;
};
enum FacilityDScreenKind : u8 {
    FACILITY_D_SCREEN_PARTY = 0,
    FACILITY_D_SCREEN_OPPONENTS = 1,
    FACILITY_D_SCREEN_NONE = 2, // 164: a template with no steps
};
extern const ProcessTemplate FacilityDPartyScreen_ProcessTemplate;
extern const ProcessTemplate FacilityDOpponentScreen_ProcessTemplate;
extern const ProcessTemplate FacilityDEmptyScreen_ProcessTemplate;
// The exit index the stand-in screens answer with: 3, or 4 when linked.
u16 FacilityD_GetScreenExit(u8 mode);
void FacilityDChallenge_TakeScreenResults(FacilityDChallenge *d, const FacilityDScreenArgs *args);
void FacilityDScreenArgs_OnScreenEnd(void *args);
// False when refused.
bool FacilityD_OpenScreen(FacilitySystem *system, FacilityDChallenge *d, u8 kind);

// Sub-operation 7's reset (the main loop's unless replaced; null restores).
void FacilityD_SetSoftReset(void (*reset)(u32 parameter));

// Link messages 0-6; 1 when queued.
u32 FacilityD_SendLinkData(FacilityDChallenge *d, u16 kind, u16 argument);
void FacilityD_RegisterLinkEntries();
void FacilityD_SetLive(FacilityDChallenge *d);
bool FacilityD_IsLive(const void *state);
// The decision exchange on receipt of kind 2 (word 0 the partner's
// choice, word 1 its decision); own link id given.
void FacilityD_SettleDecision(FacilityDChallenge *d, u32 ownNetId, u16 partnerChoice, u16 partnerDecision);
// What kind 2 carries after the sender's own update.
void FacilityD_PrepareDecision(FacilityDChallenge *d, u32 ownNetId);
// A kind-6 message: creature records that pass their checksum appended
// up to the side's four; the child then swaps 0 with 2 and 1 with 3.
void FacilityD_AppendPartnerCreatures(FacilityDChallenge *d, u32 ownNetId, const void *data, u32 size);
// Writes 0xEEDD to the result variable while its storage lives.
void FacilityDChallenge_CloseMenu(FacilityDChallenge *d);

// The points windows of commands 80-82.
void FacilityD_CreatePointsWindows(FacilityScriptEngine *engine, FacilityDChallenge *d);
void FacilityD_PrintPointsWindows(FacilityScriptEngine *engine, FacilityDChallenge *d);
void FacilityD_RemovePointsWindows(FacilityScriptEngine *engine);
// The scene goes (a battle, a screen): the windows go with its layers and
// the next print makes them anew.
void FacilityD_ReleasePointsWindows(FacilityScriptEngine *engine);
