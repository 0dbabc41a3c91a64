#pragma once
// The hall of fame (extra save area 0, 10,928 bytes): 30 record slots of
// six creature entries and a date, the slot the next record goes to and the
// total number of records ever entered, which stops at 9,999. Record n of
// the readers counts back from the newest (0). A record number past the
// records kept, a creature past 5, or a stored next slot above 29 is a
// failed check and reads as an empty record, or is written as slot 0.
// Sources: hall_of_fame.cpp.
#include "rtc/rtc.h"
#include "zul/types.h"

#include <cstddef>

struct Party;
struct String;

inline constexpr u32 HALL_OF_FAME_SLOTS = 30;
inline constexpr u32 HALL_OF_FAME_CREATURES = 6;
inline constexpr u32 HALL_OF_FAME_MAX_ENTRIES = 9'999;
inline constexpr u32 HALL_OF_FAME_NICKNAME_LENGTH = 11;
inline constexpr u32 HALL_OF_FAME_TRAINER_NAME_LENGTH = 8;

struct HallOfFameEntry {
    u16 species; // 0 for an empty entry
    u8 level;
    u8 form;
    u32 personality;
    u32 trainerId;
    u16 nickname[HALL_OF_FAME_NICKNAME_LENGTH];
    u16 trainerName[HALL_OF_FAME_TRAINER_NAME_LENGTH];
    u16 moves[4];
    u8 unused[2];
};
static_assert(sizeof(HallOfFameEntry) == 60);
static_assert(offsetof(HallOfFameEntry, nickname) == 12);
static_assert(offsetof(HallOfFameEntry, trainerName) == 34);
static_assert(offsetof(HallOfFameEntry, moves) == 50);

struct HallOfFameRecord {
    HallOfFameEntry creatures[HALL_OF_FAME_CREATURES];
    u16 year; // 0-99
    u8 month;
    u8 day;
};
static_assert(sizeof(HallOfFameRecord) == 364);

struct HallOfFame {
    HallOfFameRecord records[HALL_OF_FAME_SLOTS];
    u32 nextSlot;
    u32 total;
};
static_assert(sizeof(HallOfFame) == 10'928);
static_assert(offsetof(HallOfFame, nextSlot) == 10'920);

// The strings are the caller's; the names are copied into them.
struct HallOfFameCreature {
    String *nickname;
    String *trainerName;
    u32 personality;
    u32 trainerId;
    u16 species;
    u8 level;
    u8 form;
    u16 moves[4];
};

u32 HallOfFame_GetSize();
void HallOfFame_Init(void *data);
// Does nothing once 9,999 records were entered.
void HallOfFame_AppendParty(HallOfFame *hallOfFame, const Party *party, const RtcDate *date);
void HallOfFame_AddEntry(HallOfFame *hallOfFame, const Party *party, const RtcDate *date);

// The records kept: the total, at most 30.
u32 HallOfFame_GetRecordCount(const HallOfFame *hallOfFame);
// Which 0 gives the records kept; another which is a failed check and 0.
u32 HallOfFame_GetCount(const HallOfFame *hallOfFame, u32 which);
// The total minus n.
u32 HallOfFame_GetEntryNumber(const HallOfFame *hallOfFame, u32 n);
// Creatures before the first empty entry.
u32 HallOfFame_GetCreatureCount(const HallOfFame *hallOfFame, u32 n);
void HallOfFame_GetCreature(const HallOfFame *hallOfFame, u32 n, u32 creature, HallOfFameCreature *out);
// Weekday 0.
void HallOfFame_GetDate(const HallOfFame *hallOfFame, u32 n, RtcDate *out);
