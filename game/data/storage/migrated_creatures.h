#pragma once
// The migrated-creature store (save block 32, 1,672 bytes): six creatures
// brought over from an older cartridge, each cleared while the slot is
// empty, then 256 bytes that no one reads. A slot above 5 is a failed check:
// the copy out gives a cleared creature.
// Sources: migrated_creatures.cpp.
#include "game/data/creature/creature.h"

struct SaveData;

inline constexpr u32 MIGRATED_CREATURE_COUNT = 6;

struct MigratedCreatures {
    CreatureRecord creatures[MIGRATED_CREATURE_COUNT];
    u8 reserved[256];
};
static_assert(sizeof(MigratedCreatures) == 1'672);

MigratedCreatures *SaveData_GetMigratedCreatures(SaveData *save);
void MigratedCreatures_Clear(MigratedCreatures *store);
// Slots whose creature has a species.
u32 MigratedCreatures_CountFilled(const MigratedCreatures *store);
void MigratedCreatures_Get(const MigratedCreatures *store, u32 slot, CreatureRecord *out);
