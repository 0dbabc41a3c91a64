#pragma once
// The facilities' opponent draws: trainer ids by round for facilities B, D
// and E (bosses in mode 0, no repeats), creature sets of a trainer
// without repeated species or items and away from the other side's, and
// facility F's party draw on its own random source with its fixed items.
//
// Every draw loop is bounded: data that cannot give enough distinct
// trainers, species or items (set count 0, too few sets) first loses its
// exclusion lists, then allows repeats, logged; a trainer without sets
// gives zero records.
//
// Sources: facility_opponents.cpp.
#include "game/facilities/records/facility_trainer.h"

struct SaveData;

inline constexpr u32 FACILITY_TRAINER_DRAWS = 14;
inline constexpr u32 FACILITY_SET_DRAW_MAX = 6;
inline constexpr u32 FACILITY_CLASH_LIMIT = 50;

enum FacilityKind : u8 {
    FACILITY_KIND_B = 0,
    FACILITY_KIND_D = 1,
    FACILITY_KIND_E = 2,
};

// The first two creatures of an F draw, as a challenge save keeps them.
struct FacilityFDrawRecord {
    u32 ownerId;
    u16 setIds[2];
    u32 personalities[2];
};
static_assert(sizeof(FacilityFDrawRecord) == 16);

// Facility F's draw: its random source and the data set of its mode.
struct FacilityFDraw {
    FacilityRandom random;
    u32 trainerArchive;
    u32 setArchive;
};

// Draw index i: 0-6 the first opponents of battles 0-6, 7-13 the second.
u16 Facility_DrawTrainerId(FacilityKind kind, u8 mode, u32 round, int i);
void Facility_DrawTrainerIds(FacilityKind kind, u8 mode, u32 round, u16 *out, u8 n);

inline u16 FacilityB_DrawTrainerId(u8 mode, u32 round, int i)
{
    return Facility_DrawTrainerId(FACILITY_KIND_B, mode, round, i);
}
inline u16 FacilityD_DrawTrainerId(u8 mode, u32 round, int i)
{
    return Facility_DrawTrainerId(FACILITY_KIND_D, mode, round, i);
}
inline u16 FacilityE_DrawTrainerId(u8 mode, u32 round, int i)
{
    return Facility_DrawTrainerId(FACILITY_KIND_E, mode, round, i);
}
inline void FacilityB_DrawTrainerIds(u8 mode, u32 round, u16 *out, u8 n)
{
    Facility_DrawTrainerIds(FACILITY_KIND_B, mode, round, out, n);
}
inline void FacilityD_DrawTrainerIds(u8 mode, u32 round, u16 *out, u8 n)
{
    Facility_DrawTrainerIds(FACILITY_KIND_D, mode, round, out, n);
}
inline void FacilityE_DrawTrainerIds(u8 mode, u32 round, u16 *out, u8 n)
{
    Facility_DrawTrainerIds(FACILITY_KIND_E, mode, round, out, n);
}

// n at most 6 (more is clamped, logged); 1 when 50 exclusion clashes were
// used up and the lists ignored.
u32 FacilityTrainer_DrawSets(const FacilityTrainerData *t, const u16 *exclSpecies, const u16 *exclItems,
    int exclCount, int n, u16 *outSets);

// Facility B's set rows: ids lo..hi of archive 179 (both drawn) with one
// IV; use-next lets the last creatures of a draw come from the row after.
struct FacilityBSetRow {
    u16 bound;
    u16 lo;
    u16 hi;
    u8 iv;
    u8 useNext;
};

// levelMode 0 is level 50, any other the open level. A trainer id past
// every bound takes the last row (logged).
const FacilityBSetRow *FacilityB_GetOpponentSetRange(int trainerId, int levelMode);
const FacilityBSetRow *FacilityB_GetRentalSetRange(int round, int levelMode);
// n at most 6. boost (the swap count) moves the last 1-5 draws to the
// next row by thresholds 6, 13, 20, 27, 34. Returns 0.
u32 FacilityB_DrawSets(const u16 *exclSpecies, const u16 *exclItems, int exclCount, int n, u16 *outSets,
    const FacilityBSetRow *range, u16 boost, u8 *outIvs);
u32 FacilityB_GetBoostedDraws(u16 boost);

// Facilities D and E: n sets of trainer A, or linked n/2 of A and n/2 of
// B away from A's species and items; creatures on heap 11 from 179.
void Facility_GenerateOpponents(u8 n, u16 trainerA, u16 trainerB, u16 *outSets, FacilityCreature *outCreatures,
    u8 *outIvs, u32 *outPersonalities, u8 linked);
// Six rentals of the round's row; with lists (six entries each) they are
// kept away from them.
void FacilityB_GenerateRentals(u16 round, u8 levelMode, u16 *outSets, FacilityCreature *outCreatures, u8 *outIvs,
    u32 *outPersonalities, u16 boost, const u16 *exclSpecies, const u16 *exclItems);
// n sets of the trainer's row away from the knownCount known creatures.
void FacilityB_GenerateOpponentParty(u8 n, u16 trainerId, u8 levelMode, const FacilityCreature *known, u16 *outSets,
    FacilityCreature *outCreatures, u8 *outIvs, u32 *outPersonalities, int knownCount);

inline constexpr u32 FACILITY_F_BUILT_IN_OPPONENTS = 7;

// Built-in opponent n (0-6; a larger n takes 6, logged): its class, extra
// word and phrases, the default name of its class's gender (bank 22) and
// four pool creatures nicknamed by species.
void FacilityF_LoadBuiltInOpponent(FacilityOpponent *out, u8 n, u32 heapId);

// The downloaded opponent n when the save holds downloaded data, else the
// built-in one.
void FacilityF_LoadOpponentBlock(SaveData *save, FacilityOpponent *out, u8 n, u32 heapId);

u32 FacilityF_GetTrainerArchive(bool currentData);
u32 FacilityF_GetCreatureArchive(bool currentData);
u8 FacilityF_GetIvsForTrainer(u16 trainerId);
u32 FacilityF_CreatureFromSet(const FacilityFDraw *draw, FacilityCreature *out, u16 set, u32 trainerId,
    u32 personality, u8 iv, u8 slot, int fixedItem, u32 heapId);
// n at most 4; exclusion lists (n entries each) may be null; the record
// may be null. Returns the give-up flag (fixed items used).
u32 FacilityF_DrawParty(const FacilityFDraw *draw, const FacilityTrainerData *t, u16 trainerId,
    FacilityCreature *out, u8 n, const u16 *exclSpecies, const u16 *exclItems, FacilityFDrawRecord *record,
    u32 heapId);
u32 FacilityF_LoadTrainerAndParty(const FacilityFDraw *draw, FacilityOpponent *block, u16 trainerId, u8 n,
    const u16 *exclSpecies, const u16 *exclItems, FacilityFDrawRecord *record, u32 heapId);
