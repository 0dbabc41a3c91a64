#include "game/data/kinds/entry_rules_check.h"

#include "game/system/memory/heap.h"

namespace {

u32 sCheckResult = ENTRY_RULES_FIT;

} // namespace

EntryRulesSizeTable *EntryRules_NewSizeTable(u32 heapId)
{
    auto *table = static_cast<EntryRulesSizeTable *>(Heap_AllocFromHead(heapId, sizeof(EntryRulesSizeTable)));
    if (table != nullptr) {
        table->count = 0;
    }
    return table;
}

void EntryRules_FreeSizeTable(EntryRulesSizeTable *table)
{
    if (table != nullptr) {
        Heap_Free(table);
    }
}

u32 EntryRules_CheckParty(const EntryRules *, const Party *, const EntryRulesSizeTable *)
{
    return sCheckResult;
}

void EntryRules_SetStandInCheckResult(u32 result)
{
    sCheckResult = result;
}
