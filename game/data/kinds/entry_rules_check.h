#pragma once
// Whether creatures, a chosen selection or a whole party meet a set of
// entry rules, reading heights and weights through the index data.
//
// Rule flags: kind 4 evolved creatures allowed, 11 restricted species
// allowed, 10 two of one species allowed, 9 two with one held item allowed.
// Height limits are in decimetres, weight limits in kilograms (the index's
// weights are in tenths of one); a positive limit is a minimum, a negative
// one a maximum, 0 none.
//
// Bounds: null rules pass everything; a selection entry of 0 ends the
// selection, an entry naming no creature of the party fails with 5; a null
// party or index data fails every creature.
//
// Sources: entry_rules_check.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct EntryRules;
struct IndexData;
struct Party;

enum EntryRulesCheckResult : u32 {
    ENTRY_RULES_FIT = 0,
    ENTRY_RULES_LEVEL_SUM_EXCEEDED = 1,
    ENTRY_RULES_SAME_KIND = 2,
    ENTRY_RULES_SAME_ITEM = 3,
    ENTRY_RULES_TOO_FEW_ELIGIBLE = 4,
    ENTRY_RULES_CREATURE_REFUSED = 5,
};

inline constexpr u32 ENTRY_RULES_SELECTION_LENGTH = 6;

// 1 when the creature may enter, else 0.
u32 EntryRules_CheckCreature(const EntryRules *rules, const CreatureRecord *creature, const IndexData *indexData);
// The selection is six slot + 1 bytes; results as EntryRulesCheckResult,
// 4 for a count other than the rules' party size.
u32 EntryRules_CheckSelection(const EntryRules *rules, const Party *party, const IndexData *indexData,
    const u8 *selection);

// The index data the party check reads, loaded on the heap; null when the
// heap has no room.
struct EntryRulesSizeTable {
    IndexData *indexData;
};
EntryRulesSizeTable *EntryRules_NewSizeTable(u32 heapId);
void EntryRules_FreeSizeTable(EntryRulesSizeTable *table);
// 0 fits, 4 fewer eligible creatures than the party size, 1 no choice of
// that many keeps the level total within the limit.
u32 EntryRules_CheckParty(const EntryRules *rules, const Party *party, const EntryRulesSizeTable *table);
