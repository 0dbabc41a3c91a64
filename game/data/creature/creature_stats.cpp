/*
 * Derives level, statistics, nature and shininess from a record's stored values. A full
 * recalculation goes from experience to level, stores that level, then computes the six statistics
 * from it together with base data, IVs, effort and nature. Queries on a full record mostly pass
 * its box form to the box version, so both kinds of record share one rule. The statistics step
 * trusts the stored level, so a caller who has changed the experience needs the full
 * recalculation.
 */
#include "game/data/creature/creature_stats.h"

#include "game/data/creature/nature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/growth_table.h"

namespace {

constexpr u32 kStatCount = 6;

u32 OtherStat(u32 base, u32 iv, u32 effort, u32 level, s32 natureEffect)
{
    // Each division truncates, so the order matters. Base 100, IV 31, effort 252 at level 50 gives
    // 294 * 50 / 100 + 5 = 152; a raising nature makes it 167, a lowering one 136.
    u32 stat = (2 * base + iv + effort / 4) * level / 100 + 5;
    if (natureEffect > 0) {
        stat = stat * 110 / 100;
    } else if (natureEffect < 0) {
        stat = stat * 90 / 100;
    }
    return stat;
}

u32 HpAfter(u32 hp, u32 oldMax, u32 newMax)
{
    // An old maximum of 0 marks a record whose statistics were not yet computed. This must precede
    // the test for 0 HP, or a new record would count as fainted.
    if (oldMax == 0) {
        return newMax;
    }
    if (hp == 0) {
        return 0;
    }
    // HP above the old maximum counts as no damage, which also keeps the unsigned subtraction from
    // wrapping. With 60 of 100 HP, a new maximum of 110 gives 70, and one of 30 gives 1.
    u32 damage = oldMax > hp ? oldMax - hp : 0;
    return newMax > damage ? newMax - damage : 1;
}

} // namespace

u32 BoxCreature_CalcLevel(const BoxCreatureRecord *creature)
{
    return Species_GetLevelForExp(BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr),
        BoxCreature_GetValue(creature, CREATURE_VALUE_EXPERIENCE, nullptr));
}

u32 Creature_CalcLevel(const CreatureRecord *creature)
{
    return BoxCreature_CalcLevel(Creature_GetBoxForm(creature));
}

void Creature_CalcStats(CreatureRecord *creature)
{
    u32 decoded = Creature_Decode(creature);
    u32 level = Creature_CalcLevel(creature);
    // The level has to be stored before the next call, which reads it back from the record.
    Creature_SetValue(creature, CREATURE_VALUE_LEVEL, &level);
    Creature_CalcStatValues(creature);
    Creature_Encode(creature, decoded);
}

void Creature_CalcStatValues(CreatureRecord *creature)
{
    u32 decoded = Creature_Decode(creature);
    u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    u32 form = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
    u32 level = Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr);
    u32 nature = Creature_GetNature(creature);
    SpeciesData data;
    SpeciesData_Read(species, form, &data);
    u32 stats[kStatCount];
    for (u32 i = 0; i < kStatCount; i++) {
        // The base, IV, effort and statistic ids are all reached by adding i to their HP id, so
        // the four groups must keep the same order.
        u32 base = SpeciesData_GetValue(&data, SPECIES_VALUE_BASE_HP + i);
        u32 iv = Creature_GetValue(creature, CREATURE_VALUE_IV_HP + i, nullptr);
        u32 effort = Creature_GetValue(creature, CREATURE_VALUE_EFFORT_HP + i, nullptr);
        if (i == 0) {
            // With the same sample numbers as an ordinary statistic, 294 * 50 / 100 + 50 + 10
            // gives 207 HP.
            stats[i] = base == 1 ? 1 : (2 * base + iv + effort / 4) * level / 100 + level + 10;
        } else {
            // Natures count their statistics from Attack, without HP, hence i - 1.
            stats[i] = OtherStat(base, iv, effort, level, Nature_GetStatEffect(nature, i - 1));
        }
    }
    // The old maximum must be read before the loop below overwrites it, or the damage taken would
    // be lost.
    u32 oldMax = Creature_GetValue(creature, CREATURE_VALUE_MAX_HP, nullptr);
    u32 hp = HpAfter(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr), oldMax, stats[0]);
    Creature_SetValue(creature, CREATURE_VALUE_HP, &hp);
    for (u32 i = 0; i < kStatCount; i++) {
        Creature_SetValue(creature, CREATURE_VALUE_MAX_HP + i, &stats[i]);
    }
    Creature_Encode(creature, decoded);
}

u32 Creature_GetExpProgressPercent(const CreatureRecord *creature)
{
    u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    u32 level = Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr);
    if (level >= CREATURE_LEVEL_MAX) {
        return 0;
    }
    u32 start = Species_GetExpForLevel(species, level);
    u32 next = Species_GetExpForLevel(species, level + 1);
    u32 experience = Creature_GetValue(creature, CREATURE_VALUE_EXPERIENCE, nullptr);
    // This guards the division against a zero span and the unsigned subtractions against wrapping.
    if (next <= start || experience <= start) {
        return 0;
    }
    // The product is taken in 64 bits so that it cannot overflow. From 1000 to 1331 with 1200
    // experience, 20000 / 331 gives 60.
    u64 percent = u64 { experience - start } * 100 / (next - start);
    // Experience can already be past the next level while the stored level is old, so the result
    // is capped.
    return percent > 99 ? 99 : static_cast<u32>(percent);
}

u32 BoxCreature_GetNature(const BoxCreatureRecord *creature)
{
    return Nature_FromPersonality(BoxCreature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr));
}

u32 Creature_GetNature(const CreatureRecord *creature)
{
    return BoxCreature_GetNature(Creature_GetBoxForm(creature));
}

bool Personality_IsShiny(u32 ownerId, u32 personality)
{
    // For owner 0x00010002 and personality 0x00030004, 1 ^ 2 ^ 3 ^ 4 is 4, which is below 8 and so
    // shiny.
    return ((ownerId >> 16) ^ (ownerId & 0xFFFF) ^ (personality >> 16) ^ (personality & 0xFFFF)) < 8;
}

bool BoxCreature_IsShiny(const BoxCreatureRecord *creature)
{
    return Personality_IsShiny(BoxCreature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr),
        BoxCreature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr));
}

bool Creature_IsShiny(const CreatureRecord *creature)
{
    return BoxCreature_IsShiny(Creature_GetBoxForm(creature));
}
