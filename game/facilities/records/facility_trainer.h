#pragma once
// The facilities' trainer and creature records and how they are read from
// the data tree: trainer members {u16 class, u16 set count, u16 set
// indexes} of archives 178 (current) and 134 (older), 16-byte creature
// sets of 179, 135 and 180, the 48-byte trainer, the 56-byte creature and
// the 272-byte opponent (a trainer and four creatures) that challenge
// states, link messages and the save keep.
//
// Data is checked where it is read: a trainer member's set count never
// reaches past the member, a missing or short member reads as absent
// (logged), a nature above 24 is taken modulo 25 and a set with no EV flag
// gives no EVs. Names are at most 8 characters; an 8-character name has no
// terminator, and every reader stops at 8.
//
// Sources: facility_trainer.cpp, facility_creature.cpp.
#include "game/data/facilities/facility_opponent_records.h"
#include "zul/types.h"

struct CreatureRecord;

inline constexpr u32 FACILITY_TRAINER_ARCHIVE = 178;
inline constexpr u32 FACILITY_SET_ARCHIVE = 179;
inline constexpr u32 FACILITY_OLD_TRAINER_ARCHIVE = 134;
inline constexpr u32 FACILITY_OLD_SET_ARCHIVE = 135;
inline constexpr u32 FACILITY_C_SET_ARCHIVE = 180;
inline constexpr u32 FACILITY_TRAINER_NAME_BANK = 21;
inline constexpr u32 FACILITY_SET_SIZE = 16;
inline constexpr u8 FACILITY_LEVEL_50 = 120;
inline constexpr u8 FACILITY_LEVEL_100 = 121;

struct FacilityCreatureSet {
    u16 species; // low 11 bits
    u16 moves[4];
    u8 effortFlags;
    u8 nature; // 0-24 once read
    u16 item;
    u16 form; // low 5 bits
};

// A trainer member as loaded: setCount is what the member holds.
struct FacilityTrainerData {
    u16 trainerClass;
    u16 setCount;
    u16 setIndexes[1];
};

// A random source for the draws; a null next is the global generator.
struct FacilityRandom {
    u16 (*next)(void *context);
    void *context;
};

u16 FacilityRandom_Next(const FacilityRandom *random);
// First draw low, second high.
u32 FacilityRandom_Next32(const FacilityRandom *random);

// False (logged) when the archive has no 16-byte member setIndex.
bool FacilitySet_Read(FacilityCreatureSet *out, u32 archive, u32 setIndex);
// The set's species by 11 bits, 0 when the set is absent.
u16 FacilitySet_GetSpecies(u32 archive, u32 setIndex);
bool FacilityTrainer_Exists(u32 trainerId, u32 archive);

// Null (logged, out still filled with id and phrase, class 0) when the
// member is missing or shorter than its 4-byte header; the caller frees
// the member with Heap_Free.
FacilityTrainerData *FacilityTrainer_Load(FacilityTrainer *out, u16 trainerId, u32 heapId, u32 archive);
void FacilityTrainer_Init(FacilityTrainer *out, u16 trainerId, u32 heapId, u32 archive);
// Up to 8 characters into a buffer of capacity + 1, terminated.
void FacilityTrainer_CopyName(const FacilityTrainer *trainer, u16 *out, u32 capacity);

// The personality used; 0 asks for one drawn with the set's nature and not
// shiny for the owner id. fixedItem non-zero replaces the set's item. A
// missing set gives a zero record and returns the personality given.
u32 FacilityCreature_FromSetWith(FacilityCreature *out, u32 setIndex, u32 ownerId, u32 personality, u8 iv,
    u32 heapId, u32 archive, const FacilityRandom *random, u16 fixedItem);
u32 FacilityCreature_FromSet(FacilityCreature *out, u16 setIndex, u32 ownerId, u32 personality, u8 iv, u32 heapId,
    u32 archive);
u32 FacilityCreature_FromSetRandomId(FacilityCreature *out, u16 setIndex, u8 iv, u32 personality, u32 heapId,
    u32 archive);
void FacilityCreature_FromSets(FacilityCreature *out, const u16 *setIndexes, const u8 *ivs,
    const u32 *personalities, u32 *personalitiesOut, int n, u32 heapId, u32 archive);
// Level 120 stands for 50, 121 for 100.
void FacilityCreature_ToCreature(const FacilityCreature *in, CreatureRecord *out, u8 level);
u32 FacilityCreature_GetSpecies(const FacilityCreature *creature);

u8 Facility_GetIvsForTrainer(u16 trainerId);
u16 FacilityTrainer_GetActorGraphics(u8 trainerClass);
