#pragma once
// A visit to the migration park: the six creatures of the migrated-creature
// store (save block 32) with their park records (archive 131 member 0, six
// bytes a species 1-493), the order they are caught in, the step countdown
// to the next encounter chance, and the points of the visit (catches, speed,
// variety of types). One visit at a time, held by the program and not
// saved; it stays readable after its end. A species outside 1-493 reads an
// empty record (no area, no points) and is never drawn.
//
// Sources: migration_park.cpp.
#include "zul/types.h"

struct BattleSetup;
struct FieldSystem;

inline constexpr u32 MIGRATION_PARK_ARCHIVE = 131;
inline constexpr u32 MIGRATION_PARK_CREATURES = 6;
inline constexpr u32 MIGRATION_PARK_TIME_LIMIT = 999;

// Fresh state, the six entries, the first step count and the start time.
void MigrationPark_Start(FieldSystem *fieldSystem);
// The time points of the visit, and score event 17.
void MigrationPark_End(FieldSystem *fieldSystem);

// Per step at tile (x, z) of the park: 1 when the countdown ran out and a
// creature of the tile's area was drawn (its slot is the one met).
u32 MigrationPark_CheckEncounter(FieldSystem *fieldSystem, s32 x, s32 z);
// The draw of an encounter chance in area 1-8: 1 and the slot met, or 0
// (area 0, every creature there caught, or the 20-in-(W + 20) miss).
u32 MigrationPark_DrawEncounter(u32 area);
// Grass quadrant q + 1, water q + 5, else 0; q = 2 x (z >= 32) + (x >= 32).
u32 MigrationPark_AreaOf(s32 x, s32 z, u32 behavior);
u32 MigrationPark_GetMetSlot();
// The park's catching battle against a copy of the met creature (heap 11);
// null when there is no room.
BattleSetup *MigrationPark_NewBattleSetup(FieldSystem *fieldSystem);
// Result 4 records the met creature's catch; 5 changes nothing; another
// result is a failed check and changes nothing.
void MigrationPark_OnBattleEnd(FieldSystem *fieldSystem, const BattleSetup *setup);
// 0 for n of 0 or 1; else Random_Next() / (65535 / n + 1).
u32 MigrationPark_RandomBelow(u32 n);
// The entry of slot 0-5 is caught next (a slot caught already, or out of
// range, changes nothing).
void MigrationPark_RecordCatch(u32 slot);
u32 MigrationPark_GetCatchOrder(u32 slot);
u32 MigrationPark_GetStepsLeft();
u32 MigrationPark_GetBallsLeft();
u32 MigrationPark_GetCatchPoints();
u32 MigrationPark_GetTimePoints();
u32 MigrationPark_GetTypePoints();
// The time points of a visit of so many seconds: 0 above 999, else
// (1000 - seconds) x 2.
u32 MigrationPark_TimePointsFor(s64 seconds);
