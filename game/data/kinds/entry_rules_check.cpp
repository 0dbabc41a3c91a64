/*
 * Checks creatures against a set of entry rules, at two stages. EntryRules_CheckParty asks whether
 * a party has enough eligible creatures and whether the cheapest choice keeps to the level total;
 * EntryRules_CheckSelection judges the creatures actually picked. Both use
 * EntryRules_CheckCreature for single creatures and return the first failure as a result code.
 * Heights and weights come from a size table that must be created beforehand and freed afterwards.
 * Null rules accept everything.
 */
#include "game/data/kinds/entry_rules_check.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/first_stages.h"
#include "game/data/kinds/index_data.h"
#include "game/data/storage/party.h"
#include "game/system/memory/heap.h"
#include "game/system/records/entry_rules.h"

#include <algorithm>

namespace {

constexpr u32 kPartySlots = 6;

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

// A positive limit is a minimum, a negative one a maximum.
bool WithinLimit(u32 value, s32 limit, u32 scale)
{
    // A limit of 50 with scale 10 needs a value of at least 500; -20 with scale 1 allows at most
    // 20. A limit of 0 sets no bound.
    if (limit > 0) {
        return value >= static_cast<u32>(limit) * scale;
    }
    if (limit < 0) {
        return value <= static_cast<u32>(-limit) * scale;
    }
    return true;
}

// The chosen creatures in order; a zero entry ends the selection, an
// entry naming no creature gives null in its place.
u32 Chosen(const Party *party, const u8 *selection, const CreatureRecord **out)
{
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    u32 n = 0;
    for (u32 i = 0; i < ENTRY_RULES_SELECTION_LENGTH && selection[i] != 0; ++i) {
        // Entries are slot numbers plus one: 3, 1, 0 picks slots 2 and 0 and returns 2.
        const u32 slot = selection[i] - 1u;
        // The null keeps its place in the count; EntryRules_CheckCreature then refuses it.
        out[n++] = slot < count ? Party_GetCreature(party, slot) : nullptr;
    }
    return n;
}

} // namespace

u32 EntryRules_CheckCreature(const EntryRules *rules, const CreatureRecord *creature, const IndexData *indexData)
{
    if (rules == nullptr) {
        return 1;
    }
    // Without index data the size limits cannot be checked, so every creature is refused.
    if (creature == nullptr || indexData == nullptr || Value(creature, CREATURE_VALUE_IS_EGG) != 0) {
        return 0;
    }
    const u32 species = Value(creature, CREATURE_VALUE_SPECIES);
    // Range-checked before the species is used for the lookups below.
    if (species == 0 || species > SPECIES_COUNT) {
        return 0;
    }
    if (Value(creature, CREATURE_VALUE_LEVEL) > static_cast<u32>(EntryRules_GetValue(rules, ENTRY_RULES_MAX_LEVEL))) {
        return 0;
    }
    // Unless this rule bit is set, only a species that is its own egg species passes.
    if (EntryRules_GetValue(rules, ENTRY_RULES_RULE_BIT_0) == 0 && Species_GetEggSpecies(species) != species) {
        return 0;
    }
    // The weight limit is multiplied by 10 before it is compared with the index data's value; the
    // height limit is compared as it is.
    if (!WithinLimit(IndexData_GetHeight(indexData, species), EntryRules_GetValue(rules, ENTRY_RULES_HEIGHT), 1)
        || !WithinLimit(IndexData_GetWeight(indexData, species), EntryRules_GetValue(rules, ENTRY_RULES_WEIGHT), 10)) {
        return 0;
    }
    if (Species_IsRestricted(species) && EntryRules_GetValue(rules, ENTRY_RULES_RULE_BIT_1) == 0) {
        return 0;
    }
    return 1;
}

u32 EntryRules_CheckSelection(const EntryRules *rules, const Party *party, const IndexData *indexData,
    const u8 *selection)
{
    if (rules == nullptr) {
        return ENTRY_RULES_FIT;
    }
    const CreatureRecord *chosen[ENTRY_RULES_SELECTION_LENGTH] {};
    const u32 count = selection != nullptr ? Chosen(party, selection, chosen) : 0;
    // The count must match exactly, so picking too many gives this result as well.
    if (count != static_cast<u32>(EntryRules_GetValue(rules, ENTRY_RULES_PARTY_SIZE))) {
        return ENTRY_RULES_TOO_FEW_ELIGIBLE;
    }
    u32 levels = 0;
    for (u32 i = 0; i < count; ++i) {
        if (EntryRules_CheckCreature(rules, chosen[i], indexData) == 0) {
            return ENTRY_RULES_CREATURE_REFUSED;
        }
        // Added only after the check has passed, which also proves the pointer is not null here
        // and in the pair loop below.
        levels += Value(chosen[i], CREATURE_VALUE_LEVEL);
    }
    const u32 maxTotal = static_cast<u32>(EntryRules_GetValue(rules, ENTRY_RULES_MAX_LEVEL_TOTAL));
    // A maximum of 0 means no limit on the total.
    if (maxTotal != 0 && levels > maxTotal) {
        return ENTRY_RULES_LEVEL_SUM_EXCEEDED;
    }
    const bool sameKindAllowed = EntryRules_GetValue(rules, ENTRY_RULES_RULE_BIT_2) != 0;
    const bool sameItemAllowed = EntryRules_GetValue(rules, ENTRY_RULES_RULE_BIT_3) != 0;
    for (u32 i = 0; i < count; ++i) {
        // Starting at i + 1 compares each pair once and never a creature with itself.
        for (u32 j = i + 1; j < count; ++j) {
            if (!sameKindAllowed
                && Value(chosen[i], CREATURE_VALUE_SPECIES) == Value(chosen[j], CREATURE_VALUE_SPECIES)) {
                return ENTRY_RULES_SAME_KIND;
            }
            // Holding nothing (0) is not a shared item, so several empty-handed creatures still
            // fit.
            const u32 item = Value(chosen[i], CREATURE_VALUE_HELD_ITEM);
            if (!sameItemAllowed && item != 0 && item == Value(chosen[j], CREATURE_VALUE_HELD_ITEM)) {
                return ENTRY_RULES_SAME_ITEM;
            }
        }
    }
    return ENTRY_RULES_FIT;
}

EntryRulesSizeTable *EntryRules_NewSizeTable(u32 heapId)
{
    auto *table = static_cast<EntryRulesSizeTable *>(Heap_AllocFromHead(heapId, sizeof(EntryRulesSizeTable)));
    if (table == nullptr) {
        return nullptr;
    }
    table->indexData = IndexData_New(heapId);
    if (table->indexData == nullptr) {
        // The table is not yet handed out, so it must be freed here or the block would leak.
        Heap_Free(table);
        return nullptr;
    }
    IndexData_Load(table->indexData, 0, heapId);
    return table;
}

void EntryRules_FreeSizeTable(EntryRulesSizeTable *table)
{
    if (table == nullptr) {
        return;
    }
    // The index data goes first, because the pointer to it lives in the table.
    if (table->indexData != nullptr) {
        IndexData_Free(table->indexData);
    }
    Heap_Free(table);
}

// Does not compare species or held items, so a party that fits here can still have a selection
// refused for those.
u32 EntryRules_CheckParty(const EntryRules *rules, const Party *party, const EntryRulesSizeTable *table)
{
    if (rules == nullptr) {
        return ENTRY_RULES_FIT;
    }
    const IndexData *indexData = table != nullptr ? table->indexData : nullptr;
    // Capped at the length of the levels array below.
    const u32 count = party != nullptr ? std::min(Party_GetCount(party), kPartySlots) : 0;
    u32 levels[kPartySlots] {};
    u32 eligible = 0;
    for (u32 slot = 0; slot < count; ++slot) {
        const CreatureRecord *creature = Party_GetCreature(party, slot);
        if (EntryRules_CheckCreature(rules, creature, indexData) != 0) {
            // Levels of eligible creatures are packed to the front, so the first "eligible"
            // entries are the ones to sort.
            levels[eligible++] = Value(creature, CREATURE_VALUE_LEVEL);
        }
    }
    const u32 needed = static_cast<u32>(EntryRules_GetValue(rules, ENTRY_RULES_PARTY_SIZE));
    // Past this point needed is at most eligible, which keeps the sum below inside the array.
    if (eligible < needed) {
        return ENTRY_RULES_TOO_FEW_ELIGIBLE;
    }
    // The lowest levels make the smallest total of any choice.
    // An insertion sort of at most six: GCC's -O3 array-bounds check trips
    // on std::sort over a bounded prefix.
    for (u32 i = 1; i < eligible; ++i) {
        for (u32 j = i; j > 0 && levels[j - 1] > levels[j]; --j) {
            std::swap(levels[j - 1], levels[j]);
        }
    }
    u32 total = 0;
    // With eligible levels 50, 20, 30, 40 and 3 needed, the sum is 20 + 30 + 40 = 90. If even that
    // exceeds the maximum, no choice can fit.
    for (u32 i = 0; i < needed; ++i) {
        total += levels[i];
    }
    const u32 maxTotal = static_cast<u32>(EntryRules_GetValue(rules, ENTRY_RULES_MAX_LEVEL_TOTAL));
    return maxTotal != 0 && total > maxTotal ? ENTRY_RULES_LEVEL_SUM_EXCEEDED : ENTRY_RULES_FIT;
}
