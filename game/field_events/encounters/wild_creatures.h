#pragma once
// The wild creatures of an encounter: the slot of the working table a
// creature comes from (type attraction first, then the kind's shares), its
// level, the lead's scare-away and the repel, and the creature itself with
// the gender, nature, held item and form the lead and the map give, added
// to a party of the battle setup. Also the chain creatures of the grass
// radar and the creatures of tree and fixed battles.
//
// Bounds: a missing lead (an empty party) has no ability effects; a slot
// species outside 1-493 or a full party adds nothing (result 0); the
// searches for rare personalities are bounded.
//
// Sources: wild_creatures.cpp.
#include "game/field_events/encounters/wild_encounter.h"
#include "zul/types.h"

struct BattleSetup;
struct CreatureRecord;
struct FieldSystem;

inline constexpr u32 WILD_TYPE_ATTRACTION_STEEL = 8;
inline constexpr u32 WILD_TYPE_ATTRACTION_ELECTRIC = 13;
inline constexpr u32 WILD_LETTER_SPECIES = 201;
inline constexpr u32 WILD_FORM_SPECIES_A = 422;
inline constexpr u32 WILD_FORM_SPECIES_B = 423;
inline constexpr u32 WILD_PERSONALITY_TRIES = 4096;

// The first creature of the player's party; null for an empty party.
CreatureRecord *WildEncounter_GetLead(FieldSystem *fieldSystem);
// Params from the lead (null: as an egg) and the encounter data (may be
// null), with the player's trainer id.
void WildEncounterParams_Init(FieldSystem *fieldSystem, const CreatureRecord *lead, const EncounterData *data,
    WildEncounterParams *params);

// True with *slot when the lead's ability attracts the type and a slot of
// it was drawn; false when nothing, or every slot, has the type.
bool WildEncounter_TryTypeAttraction(const EncounterSlot *slots, u32 count, const WildEncounterParams *params,
    u32 ability, u32 type, u32 *slot);
// Type attraction (steel, then electric), else the kind's shares.
u32 WildEncounter_PickSlot(const EncounterSlot *slots, u32 kind, u32 rod, const WildEncounterParams *params);
// The level of a land slot, raised to the best slot of its species by the
// lead's ability half of the time.
u32 WildEncounter_PreferHigherLevel(const EncounterSlot *slots, u32 chosen, const WildEncounterParams *params);
u32 WildEncounterSlot_RollLevel(const EncounterSlot *slot, const WildEncounterParams *params);
bool WildEncounter_IsScaredAway(const WildEncounterParams *params, const CreatureRecord *lead, u32 level);
u32 WildEncounter_RollNature(const CreatureRecord *lead, const WildEncounterParams *params);

// 1 when the creature went into setup party `party`.
u32 WildEncounter_AddWildCreature(u32 species, u32 level, u32 party, const WildEncounterParams *params,
    const CreatureRecord *lead, BattleSetup *setup);
u32 WildEncounter_FinishCreature(u32 party, const WildEncounterParams *params, CreatureRecord *creature,
    BattleSetup *setup);
// Slot, level, scare-away and repel, then the creature: 1 when made.
u32 WildEncounter_MakeWildCreature(const CreatureRecord *lead, u32 rod, const WildEncounterParams *params,
    const EncounterSlot *slots, u32 kind, u32 party, BattleSetup *setup);
u32 WildEncounter_AddChainCreature(u32 species, u32 level, u32 party, u32 rare, u32 trainerId,
    const WildEncounterParams *params, const CreatureRecord *lead, BattleSetup *setup);

// Party 1 of a setup the battle flows made.
u32 WildEncounter_SetupFixedBattle(FieldSystem *fieldSystem, BattleSetup *setup, u32 species, u32 level);
u32 WildEncounter_SetupTreeBattle(FieldSystem *fieldSystem, BattleSetup *setup);
