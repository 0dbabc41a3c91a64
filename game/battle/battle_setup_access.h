#pragma once
// The battle's door back to the overworld, which owns the BattleSetup the
// battle is started with and the BattleTvRecord it lends: the battle reads
// and writes them only through these calls, so it includes no overworld
// header. port/ registers the overworld's calls at start-up.
//
// Bounds: until calls are registered (or after null), the battle reads an
// empty setup and writes nothing back. Main thread only.
//
// Sources: battle_setup_access.cpp.
#include "zul/types.h"

struct BattleSetup;
struct BattleTvRecord;
struct CreatureRecord;
struct Party;

struct BattleSetupAccess {
    // Null for a slot above 3 or an empty one.
    const Party *(*getParty)(const BattleSetup *setup, u32 slot);
    BattleTvRecord *(*getTvRecord)(const BattleSetup *setup);
    void (*writeResult)(BattleSetup *setup, u32 result);
    void (*writeOutcome)(BattleSetup *setup, u32 caughtSlot, u32 ballCount, u32 battleStatB);
    void (*fillTvRecord)(BattleTvRecord *record, const CreatureRecord *creature, u32 battleResult, u32 counter,
        u32 heapId);
};

void Battle_RegisterSetupAccess(const BattleSetupAccess *access);
// Null until registered.
const BattleSetupAccess *Battle_GetSetupAccess();
