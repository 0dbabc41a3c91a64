#pragma once
// Facility B: rounds of seven battles with rented creatures. The
// challenge lives from command 92 to command 94 as the complex's facility
// state; its streak, round and swap counts go to the facility records,
// a suspended round to the save's 88-byte record, and a cleared round
// sets the continue flag a new challenge reads.
//
// A suspended record with a mode past 3, a battle index past 6, a set id
// past archive 179 or a trainer id past archive 178 is not restored: the
// challenge starts a fresh round of the mode and level asked for, logged.
// Saving walks at most four creatures of each party; operands out of
// range (an opponent block past 1, a creature past 3, a move past 3, a
// screen result past 5) give 0 or do nothing. The exclusion lists of a
// drawn opponent hold at most eight creatures.
//
// The record ids are the overworld's: port/ registers them at start-up;
// without them the records are neither read nor written (logged).
//
// Sources: facility_b.cpp, facility_b_commands.cpp, facility_b_link.cpp and
// the screen's facility_b_screen.cpp, facility_b_screen_graphics.cpp,
// facility_b_screen_link.cpp (facility_b_screen_internal.h).
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_opponent_records.h"
#include "zul/types.h"

struct BattleSetup;
struct FacilityAppArgs;
struct FacilityScene;
struct FacilitySystem;
struct Party;
struct SysTask;

inline constexpr u32 FACILITY_B_RENTALS = 6;
inline constexpr u32 FACILITY_B_SIDE = 4;
inline constexpr u32 FACILITY_B_BATTLES = 7;
inline constexpr u32 FACILITY_B_TRAINER_IDS = 14;
inline constexpr u32 FACILITY_B_SEND_SIZE = 60;
inline constexpr u16 FACILITY_B_COUNT_MAX = 9'999;
inline constexpr u16 FACILITY_B_LINK_CONTINUE_VAR = 0x4064;
inline constexpr u8 FACILITY_B_NO_SWAP = 255;

struct FacilityBRentalBlock {
    u16 sets[FACILITY_B_RENTALS];
    u8 ivs[FACILITY_B_RENTALS];
    u32 personalities[FACILITY_B_RENTALS];
    FacilityCreature creatures[FACILITY_B_RENTALS];
};

struct FacilityBOpponentBlock {
    u16 sets[FACILITY_B_SIDE];
    u8 ivs[FACILITY_B_SIDE];
    u32 personalities[FACILITY_B_SIDE];
    FacilityCreature creatures[FACILITY_B_SIDE];
};

struct FacilityBChallenge {
    u32 heapId;
    u8 mode;
    u8 level;
    u8 battleIndex;
    u8 scriptByte;
    u16 swapCount;
    u8 continueFlag;
    u8 onceFlag;
    u16 streak;
    u16 roundCount;
    u32 lastWon;
    u16 trainerIds[FACILITY_B_TRAINER_IDS];
    FacilityOpponent opponents[2];
    FacilityBRentalBlock rentals;
    FacilityBOpponentBlock next;
    Party *playerParty;
    Party *opponentParty;
    u16 screenResults[FACILITY_B_RENTALS];
    u16 partySets[FACILITY_B_RENTALS];
    FacilityBSavedChallenge *saved;
    SaveData *save;
    BattleSetup *setup;
    SysTask *scrollTask;
    FacilitySystem *system; // of the scroll task
    FacilityScene *scrollScene;
    u8 sendBuffer[FACILITY_B_SEND_SIZE];
    u8 partnerA;
    u8 partnerB;
    u16 partnerRounds;
    u16 partnerSwaps;
    u16 partnerStreak;
    FacilityBRentalBlock partner;
    u8 receiveCount;
    u8 freshRound; // the suspended record was refused: 93 draws anew
};

// The four record ids of a mode and level, and the friend slot of an id.
struct FacilityBRecordCalls {
    u32 (*bestStreak)(u32 mode, u32 level);
    u32 (*currentStreak)(u32 mode, u32 level);
    u32 (*countAtBest)(u32 mode, u32 level);
    u32 (*currentCount)(u32 mode, u32 level);
    u32 (*friendSlot)(u32 id);
};
// Null: none.
void FacilityB_RegisterRecordCalls(const FacilityBRecordCalls *calls);

// The saved script variable 0x4064 is read through the complex's field
// calls. Null when heap 11 has no room.
FacilityBChallenge *FacilityB_CreateChallenge(SaveData *save, u8 resume, u8 mode, u8 level);
void FacilityB_FreeChallenge(FacilityBChallenge *b);
void FacilityB_PrepareRound(FacilityBChallenge *b, u16 restore);
void FacilityB_StartNewRound(FacilityBChallenge *b);
void FacilityB_RestoreRound(FacilityBChallenge *b);
// Kinds 0 (a cleared round), 1 (after a battle), 2 (suspended).
void FacilityB_SaveProgress(FacilityBChallenge *b, u32 kind);
void FacilityB_ClearRound(FacilityBChallenge *b);
void FacilityB_BuildBattleParties(FacilityBChallenge *b);
void FacilityB_DrawNextOpponent(FacilityBChallenge *b);
void FacilityB_ApplySwap(FacilityBChallenge *b);
void FacilityB_RebuildOpponentParty(FacilityBChallenge *b);
void FacilityB_BuildRentalParty(FacilityBChallenge *b);
void FacilityB_AppendPartnerCreatures(FacilityBChallenge *b);
void FacilityB_RebuildNextOpponents(FacilityBChallenge *b);
u16 FacilityB_GetEffectiveWins(const FacilityBChallenge *b);
u16 FacilityB_GetTrainerAiFlags(const FacilityBChallenge *b);
u16 FacilityB_GetRoundAward(const FacilityBChallenge *b);
// 1 or 2 at the streaks before the bosses (20, 48) in mode 0, else 0.
u16 FacilityB_GetBossCue(const FacilityBChallenge *b);
// The type most next opponents share, lowest first on ties; 255 when no
// type is shared.
u16 FacilityB_GetCommonType(const FacilityBChallenge *b);
// Null (logged) without the battle calls.
BattleSetup *FacilityB_CreateBattleSetup(FacilityBChallenge *b, const FacilityAppArgs *args);
bool FacilityB_IsSavedRecordSound(const FacilityBSavedChallenge *saved);

// The screen's argument block. The rental kind writes results 0-2 (0-1
// linked), the chosen rentals in order; the swap kind writes results 0 and
// 1, (own slot, opponent slot) or (255, 255) for no swap; the others keep
// the values they came with. In the linked modes the side whose swap did
// not stand gets the partner's in results 2 (its slot in the shared party,
// 2 or more) and 3 (the creature taken); 102 makes it on both sides.
inline constexpr u32 FACILITY_B_PARTNER_SWAP_RESULT = 2;
enum FacilityBScreenKind : u8 {
    FACILITY_B_SCREEN_RENTAL = 0,
    FACILITY_B_SCREEN_SWAP = 1,
};
struct FacilityBScreenArgs {
    SaveData *save;
    u8 mode;
    u8 level;
    u8 kind;
    Party *playerParty;
    Party *opponentParty;
    u16 results[FACILITY_B_RENTALS];
    FacilityBChallenge *challenge;
};
static_assert(sizeof(FacilityBScreenArgs) <= 64);
struct ProcessTemplate;
extern const ProcessTemplate FacilityBScreen_ProcessTemplate;
// Index past 5: 0 (a failed check).
u16 FacilityBScreenArgs_GetResult(const FacilityBScreenArgs *args, u32 index);
void FacilityB_StoreScreenResults(FacilityBChallenge *b, const FacilityBScreenArgs *args);
// The screen's finish step: results to the challenge, the block freed.
void FacilityB_OnScreenEnd(void *args);
// Opens the screen as the complex's child; false when refused.
bool FacilityB_OpenScreen(FacilitySystem *system, FacilityBChallenge *b, u8 kind);

// Sub-operation 7's reset (the main loop's soft reset unless replaced;
// null restores it).
void FacilityB_SetSoftReset(void (*reset)(u32 parameter));

// Link messages 0-6; 1 when queued.
u32 FacilityB_SendLinkData(FacilityBChallenge *b, u16 kind, u16 argument);
void FacilityB_RegisterLinkEntries();
// The challenge messages reach (null: none).
void FacilityB_SetLive(FacilityBChallenge *b);
// True when state is the live challenge.
bool FacilityB_IsLive(const void *state);
