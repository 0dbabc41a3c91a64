#pragma once
// Facility C: one entered creature (two in the double mode, one each
// linked) at its own level against an opponent of the type chosen before
// every battle. The challenge lives from command 139 to command 141 as the
// complex's facility state; the streak, the 18 four-bit ranks of a mode,
// the last species and its streak go to the facility records, a suspended
// challenge to the save's 84-byte record.
//
// A suspended record with a mode past 3, a battle index past 9, entered
// slots past the party or trainer and set ids past archives 178 and 180 is
// not restored: the challenge starts fresh with the operands, logged. The
// partner level is kept within 1-100 and a partner creature must pass its
// checksum and hold a species; cells of 18 or more read as cell 17. A
// level root of 0 gives the party level.
//
// The record ids and the TV topic are the overworld's: port/ registers
// them at start-up; without them the records are neither read nor
// written (logged).
//
// Sources: facility_c.cpp, facility_c_commands.cpp, facility_c_screen.cpp,
// facility_c_link.cpp (the type screen's own: facility_c_type_screen.h).
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_opponent_records.h"
#include "game/facilities/records/facility_trainer.h"
#include "zul/types.h"

struct BattleSetup;
struct CreatureRecord;
struct FacilityAppArgs;
struct FacilitySystem;
struct Party;
struct ProcessTemplate;

inline constexpr u32 FACILITY_C_MODES = 4;
inline constexpr u32 FACILITY_C_BATTLES = 10;
inline constexpr u32 FACILITY_C_IDS = 2 * FACILITY_C_BATTLES;
inline constexpr u32 FACILITY_C_TYPE_CELLS = 17;
inline constexpr u8 FACILITY_C_LAST_CELL = 17;
inline constexpr u8 FACILITY_C_BOSS_CELL = 19;
inline constexpr u8 FACILITY_C_RANK_MAX = 10;
inline constexpr u16 FACILITY_C_COUNT_MAX = 9'999;
inline constexpr u16 FACILITY_C_ROUND_MAX = 18;
inline constexpr u32 FACILITY_C_SEND_SIZE = 44;
inline constexpr u32 FACILITY_C_LINK_BLOCK = 512;
inline constexpr u16 FACILITY_C_LINK_CONTINUE_VAR = 0x4064;

struct FacilityCChallenge {
    u32 heapId;
    u8 mode;
    u8 battleIndex;
    u8 continueFlag;
    u8 opponentLevel;
    u16 streak;
    u16 round;
    s32 levelRoot; // 20.12 fixed point
    u32 lastWon;
    u16 trainerIds[FACILITY_C_IDS];
    FacilityOpponent opponents[2];
    u8 enteredSlots[2];
    Party *enteredParty;
    u16 setIds[FACILITY_C_IDS];
    FacilityCreature opponentCreatures[FACILITY_C_IDS];
    u16 screenResult;
    u8 chosenType;
    u8 chosenCell;
    FacilityCSavedChallenge *saved;
    SaveData *save;
    BattleSetup *setup;
    u8 ranks[FACILITY_C_MODES][FACILITY_C_RANK_BYTES];
    u16 heldItems[2];
    u8 sendBlock[FACILITY_C_SEND_SIZE];
    u8 sendCreature[FACILITY_C_LINK_BLOCK];
    u8 receiveBlocks[2][FACILITY_C_LINK_BLOCK];
    u16 partnerLevel;
    u8 partnerValue;
    CreatureRecord *partnerCreature;
    u8 receiveCount;
};

// The record ids of a mode (the type ranks follow the species streak at
// base + 3), the friend slot of an id, the species-record table of a
// mode, and the TV topic of an entered creature.
struct FacilityCRecordCalls {
    u32 (*speciesStreak)(u32 mode);
    u32 (*currentStreak)(u32 mode);
    u32 (*lastSpecies)(u32 mode);
    u32 (*friendSlot)(u32 id);
    u32 (*modeSlot)(u32 mode);
    void (*setTvCreature)(SaveData *save, const CreatureRecord *creature);
};
// Null: none.
void FacilityC_RegisterRecordCalls(const FacilityCRecordCalls *calls);

// Null when heap 11 has no room.
FacilityCChallenge *FacilityCChallenge_New(SaveData *save, u8 resume, u8 mode, u8 slot1, u8 slot2);
void FacilityCChallenge_Free(FacilityCChallenge *c);
bool FacilityCChallenge_IsSavedRecordSound(SaveData *save, const FacilityCSavedChallenge *saved);
// Kinds 0 (a cleared round), 1 (ranks reset), 2 (suspended).
void FacilityCChallenge_Save(FacilityCChallenge *c, u32 kind);
void FacilityCChallenge_DrawOpponent(FacilityCChallenge *c);
u8 FacilityCChallenge_CalcOpponentLevel(const FacilityCChallenge *c);
void FacilityCChallenge_StoreLevelRoot(FacilityCChallenge *c);
void FacilityCChallenge_ResetRanks(FacilityCChallenge *c);
void FacilityCChallenge_ResetClearedRanks(FacilityCChallenge *c);
void FacilityCChallenge_ClearRound(FacilityCChallenge *c);
u32 FacilityCChallenge_UpdateSpeciesRecord(FacilityCChallenge *c);
u16 FacilityC_GetRoundAward(const FacilityCChallenge *c);
// 1 at streak 49 and 2 at 169 in mode 0, else 0.
u16 FacilityC_GetBossCue(const FacilityCChallenge *c);
u8 FacilityC_GetRank(const FacilityCChallenge *c, u8 cell);
void FacilityC_SetRank(FacilityCChallenge *c, u8 cell, u8 rank);
u8 FacilityC_GetSavedTypeRank(SaveData *save, u8 mode, u8 cell);
void FacilityC_SetSavedTypeRank(SaveData *save, u8 mode, u8 cell, u8 rank);

// The party creature at entered slot i; null for a slot the party lacks.
CreatureRecord *FacilityC_GetEnteredCreature(const FacilityCChallenge *c, u32 i);
// The larger level of the entered creatures (and the partner linked).
u8 FacilityC_GetPartyLevel(const FacilityCChallenge *c);
// The party level against a boss, else the drawn level.
u8 FacilityC_GetOpponentLevel(const FacilityCChallenge *c);
u16 FacilityC_GetTrainerAiFlags(const FacilityCChallenge *c, u8 rank);
// The TV topic of the creature at entered slot 0 (nothing without the
// registered call).
void FacilityC_RecordTvTopic(FacilityCChallenge *c);
// Null (logged) without the battle calls.
BattleSetup *FacilityC_CreateBattleSetup(FacilityCChallenge *c, const FacilityAppArgs *args);

// The type screen's argument block; the screen writes the result cell
// (0-16 a type, 19 the boss cell, the first type chosen in a boss battle)
// and, linked, the partner level.
struct FacilityCScreenArgs {
    SaveData *save;
    u8 mode;
    u8 cursorCell;
    u16 resultCell;
    u8 *rankRow;
    Party *party;
    FacilityCChallenge *challenge;
    u16 *partnerLevel;
    u16 streak;
};
extern const ProcessTemplate FacilityCScreen_ProcessTemplate;
void FacilityCChallenge_TakeScreenResult(FacilityCChallenge *c, const FacilityCScreenArgs *args);
// The screen's finish step: the result to the challenge, the block freed.
void FacilityCScreenArgs_OnScreenEnd(void *args);
// Fills the entered party and opens the screen as the complex's child;
// false when refused.
bool FacilityC_OpenTypeScreen(FacilitySystem *system, FacilityCChallenge *c);
// True when the cell may be picked: boss cell 19 alone in a boss battle,
// else a type cell below rank 10.
bool FacilityC_IsCellPickable(const u8 *rankRow, u8 cell, bool boss);

// The grid's cursor: cells in rows of four, 17 and 18 the summary button.
// The previous cell follows the cursor off the button and picks where up
// and down leave it.
enum FacilityCCursorMove : u8 {
    FACILITY_C_MOVE_LEFT,
    FACILITY_C_MOVE_RIGHT,
    FACILITY_C_MOVE_UP,
    FACILITY_C_MOVE_DOWN,
};
struct FacilityCCursor {
    u8 cell;
    u8 previous;
};
void FacilityCCursor_Move(FacilityCCursor *cursor, FacilityCCursorMove move);
bool FacilityC_IsSummaryButton(u8 cell);

// Sub-operation 7's reset (the main loop's soft reset unless replaced;
// null restores it).
void FacilityC_SetSoftReset(void (*reset)(u32 parameter));

// Link kinds 0-3 and 7; 1 when queued.
u32 FacilityCChallenge_SendLinkMessage(FacilityCChallenge *c, u16 kind, u16 a);
void FacilityC_RegisterLinkEntries();
// The challenge messages reach (null: none).
void FacilityC_SetLive(FacilityCChallenge *c);
bool FacilityC_IsLive(const void *state);
// A partner level from the link, kept within 1-100.
void FacilityC_SetPartnerLevel(FacilityCChallenge *c, u32 level);
// The partner creature := a received record when it passes its checksum
// and holds a species; false (logged, the creature left empty) otherwise.
bool FacilityC_TakePartnerCreature(FacilityCChallenge *c, const void *record, u32 size);
