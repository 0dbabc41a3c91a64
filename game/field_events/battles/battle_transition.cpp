/*
 * Reduces a BattleSetup to one row of kRows, which gives the transition effect and the music of
 * the battle. BattleSetup_GetTransitionIndex splits on the trainer bit: wild battles look up the
 * species of the opposing lead, trainer battles the class of trainer 1, and the battle type bits
 * may then replace the row. The effect and music getters each work out the row anew through RowOf,
 * so the setup must not change between them if the two are to match.
 */
#include "game/field_events/battles/battle_transition.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field_events/tasks/party_helpers.h"
#include "game/system/frame/debug_assert.h"

namespace {

// Marks a row without an effect of its own; BattleSetup_GetTransitionEffect then asks for the
// standard one. The fixed effects in the table start at 12, above the standard 0 to 11.
constexpr u16 kByTerrain = 0xFFFF;
constexpr u32 kRowNone = 34;
constexpr u32 kRowWildDouble = 30;
constexpr u32 kMapLegendsPlain = 251;

struct TransitionRow {
    u16 effect;
    u16 music;
};

// Indexed by the row numbers that kClassRows, kSpeciesRows and BattleSetup_GetTransitionIndex
// spell out, so a row moved here must be renumbered there.
constexpr TransitionRow kRows[BATTLE_TRANSITION_ROWS] = {
    { 12, 1117 }, { 13, 1117 }, { 14, 1117 }, { 15, 1117 }, { 16, 1117 }, { 17, 1117 }, { 18, 1117 },
    { 19, 1117 }, { 20, 1136 }, { 21, 1136 }, { 22, 1136 }, { 23, 1136 }, { 24, 1122 },
    { kByTerrain, 1124 }, { 25, 1116 }, { 26, 1121 }, { 26, 1118 }, { kByTerrain, 1118 }, { 26, 1125 },
    { 25, 1126 }, { kByTerrain, 1116 }, { kByTerrain, 1126 }, { 25, 1201 }, { 25, 1204 }, { 27, 1123 },
    { 28, 1134 }, { 28, 1120 }, { 29, 1119 }, { 29, 1119 }, { 30, 1119 }, { 30, 1116 }, { 29, 1202 },
    { 30, 1117 }, { kByTerrain, 1119 }, { kByTerrain, 1116 },
};

struct KeyRow {
    u16 key;
    u8 row;
};

constexpr KeyRow kClassRows[] = {
    { 62, 0 }, { 63, 13 }, { 64, 6 }, { 65, 8 }, { 66, 9 }, { 67, 10 }, { 68, 11 }, { 69, 12 },
    { 72, 25 }, { 87, 25 }, { 88, 25 }, { 73, 24 }, { 89, 24 }, { 74, 1 }, { 75, 2 }, { 76, 3 },
    { 77, 4 }, { 78, 5 }, { 79, 7 }, { 86, 26 }, { 97, 31 }, { 99, 31 }, { 100, 31 }, { 101, 31 },
    { 102, 31 },
};
constexpr u32 kClassRowOther = 33;

constexpr KeyRow kSpeciesRows[] = {
    { 144, 21 }, { 145, 21 }, { 146, 21 }, { 377, 23 }, { 378, 23 }, { 379, 23 }, { 479, 19 },
    { 485, 19 }, { 486, 19 }, { 491, 19 }, { 480, 16 }, { 482, 16 }, { 481, 17 }, { 483, 15 },
    { 484, 15 }, { 487, 22 }, { 488, 20 }, { 492, 14 }, { 493, 18 },
};

u32 Lookup(const KeyRow *rows, u32 count, u32 key, u32 other)
{
    for (u32 i = 0; i < count; i++) {
        if (rows[i].key == key) {
            return rows[i].row;
        }
    }
    return other;
}

const CreatureRecord *FirstAble(const BattleSetup *setup, u32 slot)
{
    const Party *party = setup->parties[slot];
    if (party == nullptr || Party_CountAbleToBattle(party) == 0) {
        return nullptr;
    }
    return Party_GetFirstAbleToBattle(const_cast<Party *>(party));
}

u32 LeadLevel(const BattleSetup *setup, u32 slot)
{
    const CreatureRecord *lead = FirstAble(setup, slot);
    return lead != nullptr ? Creature_GetValue(lead, CREATURE_VALUE_LEVEL, nullptr) : 0;
}

u32 SpeciesRow(const BattleSetup *setup)
{
    const CreatureRecord *lead = FirstAble(setup, 1);
    if (lead == nullptr) {
        return kRowNone;
    }
    const u32 species = Creature_GetValue(lead, CREATURE_VALUE_SPECIES, nullptr);
    const u32 row = Lookup(kSpeciesRows, sizeof kSpeciesRows / sizeof kSpeciesRows[0], species, kRowNone);
    // Species 144-146 and 377-379 lose their own row on this map: species 144 gives row 34 here
    // and row 21 elsewhere.
    if ((row == 21 || row == 23) && setup->mapId == kMapLegendsPlain) {
        return kRowNone;
    }
    return row;
}

const TransitionRow &RowOf(const BattleSetup *setup)
{
    u32 row = BattleSetup_GetTransitionIndex(setup);
    if (row >= BATTLE_TRANSITION_ROWS) {
        Debug_AssertFailed();
        row = kRowNone;
    }
    return kRows[row];
}

} // namespace

u32 BattleSetup_GetTransitionIndex(const BattleSetup *setup)
{
    const u32 type = setup->battleType;
    if ((type & BATTLE_TYPE_TRAINER) == 0) {
        const u32 row = SpeciesRow(setup);
        // A double battle changes row 34 alone, to row 30. A species with its own row keeps it:
        // 483 stays on row 15.
        return row > 33 && (type & BATTLE_TYPE_DOUBLE) != 0 ? kRowWildDouble : row;
    }
    const u32 row = Lookup(kClassRows, sizeof kClassRows / sizeof kClassRows[0], setup->trainers[1].data.trainerClass,
        kClassRowOther);
    // The order of these tests decides which one wins. A facility battle keeps row 31 and
    // otherwise ignores the class; rows 24-26 then hold even in double or link battles; double
    // comes before link, so a double link battle gets row 29, not 28.
    if ((type & BATTLE_TYPE_FACILITY) != 0) {
        if (row == 31) {
            return row;
        }
        return (type & BATTLE_TYPE_DOUBLE) != 0 ? 29 : 27;
    }
    if (row >= 24 && row <= 26) {
        return row;
    }
    if ((type & BATTLE_TYPE_DOUBLE) != 0) {
        // Row 7 belongs to class 79, whose double battle takes row 32 and so keeps music 1117
        // instead of 1119.
        return row == 7 ? 32 : 29;
    }
    if ((type & BATTLE_TYPE_LINK) != 0) {
        return 28;
    }
    return row;
}

u32 BattleSetup_GetStandardEncounterEffect(const BattleSetup *setup)
{
    const u32 type = setup->battleType;
    const bool trainer = (type & BATTLE_TYPE_TRAINER) != 0;
    constexpr u32 kWildKinds = BATTLE_TYPE_CATCHING_ZONE | BATTLE_TYPE_ROAMER | BATTLE_TYPE_PARK | BATTLE_TYPE_CATCH_DEMO;
    if (!trainer && type != 0 && (type & kWildKinds) == 0) {
        Debug_AssertFailed();
    }
    u32 effect = trainer ? 6 : 0;
    if (setup->terrain == 5) {
        effect += 4;
    } else if (setup->terrain == 7) {
        effect += 2;
    }
    // A trainer on terrain 7 with a level 20 lead against level 18 gives 6 + 2 + 1 = 9. Equal
    // levels add nothing.
    if (LeadLevel(setup, 1) > LeadLevel(setup, 0)) {
        effect += 1;
    }
    return effect;
}

u32 BattleSetup_GetTransitionEffect(const BattleSetup *setup)
{
    const TransitionRow &row = RowOf(setup);
    return row.effect == kByTerrain ? BattleSetup_GetStandardEncounterEffect(setup) : row.effect;
}

u32 BattleSetup_GetBattleMusic(const BattleSetup *setup)
{
    return RowOf(setup).music;
}
