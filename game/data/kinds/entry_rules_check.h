#pragma once
// Whether a party meets a set of entry rules, with the species height and
// weight table the check reads. Until the index data arrives the table is
// empty and the check answers the result last set (0, the party fits, at
// start).
// Sources: entry_rules_check.cpp.
#include "zul/types.h"

struct EntryRules;
struct Party;

enum EntryRulesCheckResult : u32 {
    ENTRY_RULES_FIT = 0,
    ENTRY_RULES_LEVEL_SUM_EXCEEDED = 3,
    ENTRY_RULES_TOO_FEW_ELIGIBLE = 4,
};

struct EntryRulesSizeTable {
    u32 count;
};

// Null when the heap has no room.
EntryRulesSizeTable *EntryRules_NewSizeTable(u32 heapId);
void EntryRules_FreeSizeTable(EntryRulesSizeTable *table);
u32 EntryRules_CheckParty(const EntryRules *rules, const Party *party, const EntryRulesSizeTable *table);
void EntryRules_SetStandInCheckResult(u32 result);
