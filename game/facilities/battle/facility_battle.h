#pragma once
// The facilities' battles: the rules every builder consults (battle type
// by mode, party sizes, levels, AI flags by round) and the one build they
// share: a set-up of the facility's type on heap 11 filled from the save,
// the facility's background and terrain, the player's creatures, the
// opponent trainer or trainers with theirs and one AI value in all four
// trainer records. In the linked modes the partner's profile goes to
// trainer profile 2 and the second opponent to slot 3; party 2 is left to
// the link.
//
// The set-up's own calls are the overworld's: port/ registers them at
// start-up. Without them no set-up is built (logged). Party counts past
// what a party holds are cut to it; a trainer id with no member gives a
// trainer of class 0 (logged by the loader).
//
// Sources: facility_battle_setup.cpp, facility_battle_rules.cpp.
#include "zul/types.h"

struct BagCursor;
struct BattleSetup;
struct CreatureRecord;
struct FacilityAppArgs;
struct FacilityTrainer;
struct JournalPage;
struct Party;
struct SaveData;

struct FacilityBattleCalls {
    BattleSetup *(*newSetup)(u32 heapId, u32 battleType);
    void (*freeSetup)(BattleSetup *setup);
    void (*initFromSave)(BattleSetup *setup, SaveData *save, u32 mapId, JournalPage *journalPage,
        BagCursor *bagCursor, void *linkRecord);
    u32 (*addCreature)(BattleSetup *setup, const CreatureRecord *creature, u32 slot);
    void (*setPlayerSideTrainers)(BattleSetup *setup);
    void (*setFacilityTrainer)(BattleSetup *setup, const FacilityTrainer *t, int count, int slot, u32 heapId);
    bool (*isNotLoss)(u32 result);
};
// Null: none.
void FacilityBattle_RegisterCalls(const FacilityBattleCalls *calls);
const FacilityBattleCalls *FacilityBattle_GetCalls();

inline constexpr u32 FACILITY_BATTLE_HEAP = 11;

enum FacilityBattleKind : u8 {
    FACILITY_BATTLE_F = 0,
    FACILITY_BATTLE_B = 1,
    FACILITY_BATTLE_C = 2,
    FACILITY_BATTLE_D = 3,
    FACILITY_BATTLE_E = 4,
};

// Backgrounds (and terrains) 18 (F), 19 (B), 22 (C), 21 (D), 20 (E).
u32 Facility_GetBattleBackground(FacilityBattleKind kind);
// F's modes 0-6, the others' 0-3; modes past the table take 129.
u32 FacilityF_GetBattleType(u8 mode);
u32 Facility_GetBattleType(u8 mode);
inline u32 FacilityB_GetBattleType(u8 mode)
{
    return Facility_GetBattleType(mode);
}
inline u32 FacilityC_GetBattleType(u8 mode)
{
    return Facility_GetBattleType(mode);
}
inline u32 FacilityD_GetBattleType(u8 mode)
{
    return Facility_GetBattleType(mode);
}
inline u32 FacilityE_GetBattleType(u8 mode)
{
    return Facility_GetBattleType(mode);
}

// Modes 2 and 3.
bool Facility_IsLinkMode(u8 mode);
// B: 3, 3, 2, 2 (whole side 3, 3, 4, 4), 0 for modes 4 and above.
u8 FacilityB_GetPartySize(u8 mode);
u8 FacilityB_GetOpponentPartySize(u8 mode, bool wholeSide);
// D and E: as B, and 3 for modes 4 and above (a failed check).
u8 FacilityD_GetPartySize(u8 mode, bool wholeSide);
u8 FacilityE_GetPartySize(u8 mode, bool wholeSide);
// C: 2 in the double battle, else 1.
u8 FacilityC_GetPartySize(u8 mode);
// Level 1 is the open level (100), any other 50.
u8 FacilityB_GetLevel(u8 level);
// The creature level code of FacilityCreature_ToCreature for a level.
u8 Facility_LevelCode(u8 level);

// Own round count, or the partner's when linked and larger.
u16 Facility_GetEffectiveWins(u8 mode, u16 rounds, u16 partnerRounds);
// B, D and E: 7 in mode 0 against a boss; else by the effective round
// count w: 0-1 give 0, 2-3 give 1, more 7.
u16 Facility_GetTrainerAiFlags(FacilityBattleKind kind, u8 mode, u16 firstTrainerId, u16 effectiveWins);

// What one battle is made of.
struct FacilityBattlePlan {
    u32 battleType;
    u32 background;
    Party *players;     // slots playerFirst.. into party 0
    u32 playerFirst;
    u32 playerCount;
    Party *opponents;   // first opponentCount into party 1, the next into party 3 (linked)
    u32 opponentCount;
    u16 trainerIds[2];  // slot 1, slot 3 (linked)
    u16 aiFlags;
    bool linked;
};

// Null (logged) without the calls or room.
BattleSetup *FacilityBattle_Build(const FacilityAppArgs *args, const FacilityBattlePlan *plan);
void FacilityBattle_Free(BattleSetup *setup);
// Outcome words 2 and 3 are losses.
bool FacilityBattle_IsWin(u32 result);
